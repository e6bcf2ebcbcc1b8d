#pragma once
// A fixed set of worker threads that runs a batch of independent tasks and waits for them:
// the exporters quantise frames on it and the panes render their bands on it. Started once,
// one thread per core the process may run on (the calling thread counts as one of them).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora {

class WorkerPool {
public:
    // `threads` counts the calling thread; 0 means one per core available to the process.
    explicit WorkerPool(int threads = 0);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Threads that take part in a Run, the caller included.
    int Size() const { return static_cast<int>(workers_.size()) + 1; }

    // Calls task(0) .. task(count - 1), spread over the workers and the calling thread, and
    // returns when all have finished. Tasks must be independent of each other. Called from
    // inside a task, or while another thread's batch runs, the caller runs the tasks itself.
    // The first exception a task throws is rethrown here once the batch is done.
    void Run(int count, const std::function<void(int)>& task);

    // The cores this process may run on (its affinity mask where the system has one).
    static int AvailableCores();

private:
    void Work();
    void Drain();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::mutex runMutex_; // one batch at a time
    uint64_t generation_ = 0;
    bool stopping_ = false; // set once, by the destructor
    const std::function<void(int)>* task_ = nullptr;
    int count_ = 0;
    std::atomic<int> next_{0};
    int activeWorkers_ = 0; // workers inside the current batch
    std::exception_ptr error_;
    std::vector<std::jthread> workers_;
};

// The program's pool, started on first use.
WorkerPool& SharedWorkerPool();

} // namespace velmora
