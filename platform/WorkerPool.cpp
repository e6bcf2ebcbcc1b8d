#include "platform/WorkerPool.h"

#include <algorithm>

#if defined(__linux__)
#include <sched.h>
#endif

namespace velmora {

namespace {
// Set while a thread runs tasks of a batch, so that a nested Run does not wait on itself.
thread_local bool insideBatch = false;
} // namespace

int WorkerPool::AvailableCores() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0)
            return n;
    }
#endif
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

WorkerPool::WorkerPool(int threads) {
    const int total = threads > 0 ? threads : AvailableCores();
    workers_.reserve(std::size_t(total - 1));
    for (int i = 1; i < total; ++i)
        workers_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
    // A plain flag under the pool's own mutex rather than the threads' stop tokens: waiting on
    // a stop token hangs now and then with MinGW's threads.
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    workers_.clear(); // joins
}

void WorkerPool::Drain() {
    const std::function<void(int)>& task = *task_;
    for (int i = next_.fetch_add(1); i < count_; i = next_.fetch_add(1)) {
        try {
            task(i);
        } catch (...) {
            const std::lock_guard lock(mutex_);
            if (!error_)
                error_ = std::current_exception();
        }
    }
}

void WorkerPool::Work() {
    uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_)
            return;
        seen = generation_;
        // A worker that wakes after the batch's tasks are all taken stays out of it, so the
        // caller never waits for a thread the system was slow to schedule.
        if (!task_ || next_.load() >= count_)
            continue;
        ++activeWorkers_;
        lock.unlock();
        insideBatch = true;
        Drain();
        insideBatch = false;
        lock.lock();
        if (--activeWorkers_ == 0)
            finished_.notify_one();
    }
}

void WorkerPool::Run(int count, const std::function<void(int)>& task) {
    if (count <= 0)
        return;
    std::unique_lock run(runMutex_, std::defer_lock);
    if (count == 1 || workers_.empty() || insideBatch || !run.try_lock()) {
        for (int i = 0; i < count; ++i)
            task(i);
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        task_ = &task;
        count_ = count;
        next_.store(0);
        error_ = nullptr;
        ++generation_;
    }
    wake_.notify_all();
    insideBatch = true;
    Drain();
    insideBatch = false;
    std::exception_ptr error;
    {
        // Every task has been taken; wait for the workers still running one. No worker joins
        // from here on, and task_ stays valid until the last has left.
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [&] { return activeWorkers_ == 0; });
        task_ = nullptr;
        error = error_;
        error_ = nullptr;
    }
    if (error)
        std::rethrow_exception(error);
}

WorkerPool& SharedWorkerPool() {
    static WorkerPool pool;
    return pool;
}

} // namespace velmora
