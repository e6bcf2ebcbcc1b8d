#pragma once
// A fixed set of worker threads that runs a batch of independent tasks and waits for them:
// the exporters quantise frames on it and the panes render their bands on it. Started once,
// one thread per core the process may run on (the calling thread counts as one of them).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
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
    struct Slot;
    void Work(std::size_t index);
    // Runs tasks of batch `generation` until none is left to take.
    void Drain(uint32_t generation);
    void RunBatch(int first, int count, const std::function<void(int)>& task);

    // The batch's tasks are taken through one word: its generation, its task count and the
    // next index. A thread late for a batch finds another generation there and takes nothing,
    // so the task and count it reads always belong to the batch it took a task of.
    std::atomic<uint64_t> claim_{0};
    std::atomic<int> done_{0};                       // tasks of the current batch finished
    const std::function<void(int)>* task_ = nullptr; // written before the batch is published
    int first_ = 0;
    uint32_t generation_ = 0; // the caller's count of batches

    // Each worker sleeps on a slot of its own, so that a batch wakes them side by side rather
    // than one after another through a shared lock. The caller wakes two and each worker two
    // more, so that the wakes spread like a tree.
    struct Slot {
        std::mutex mutex;
        std::condition_variable wake;
        uint32_t generation = 0;
        std::size_t wakeLimit = 0; // slots below it take part in the batch
        bool stop = false;
    };
    void Wake(std::size_t slot, uint32_t generation, std::size_t wakeLimit);
    std::vector<std::unique_ptr<Slot>> slots_;
    std::mutex doneMutex_;
    std::condition_variable finished_;

    std::mutex runMutex_; // one batch at a time
    std::mutex errorMutex_;
    std::exception_ptr error_;
    std::vector<std::jthread> workers_;
};

// The program's pool, started on first use.
WorkerPool& SharedWorkerPool();

} // namespace velmora
