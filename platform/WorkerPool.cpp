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

namespace {
// The claim word: generation (32 bits), task count (16), next index (16).
constexpr int MaxBatch = 0xFFFF;
uint64_t ClaimWord(uint32_t generation, int count, int index) {
    return uint64_t(generation) << 32 | uint64_t(count) << 16 | uint64_t(index);
}
uint32_t GenerationOf(uint64_t claim) { return uint32_t(claim >> 32); }
int CountOf(uint64_t claim) { return int((claim >> 16) & 0xFFFF); }
int IndexOf(uint64_t claim) { return int(claim & 0xFFFF); }
} // namespace

WorkerPool::WorkerPool(int threads) {
    const int total = threads > 0 ? threads : AvailableCores();
    slots_.reserve(std::size_t(total - 1));
    workers_.reserve(std::size_t(total - 1));
    for (int i = 1; i < total; ++i) {
        slots_.emplace_back(std::make_unique<Slot>());
        workers_.emplace_back([this, slot = slots_.size() - 1] { Work(slot); });
    }
}

WorkerPool::~WorkerPool() {
    for (auto& slot : slots_) {
        {
            const std::lock_guard lock(slot->mutex);
            slot->stop = true;
        }
        slot->wake.notify_one();
    }
    workers_.clear(); // joins
}

void WorkerPool::Drain(uint32_t generation) {
    uint64_t claim = claim_.load(std::memory_order_acquire);
    for (;;) {
        if (GenerationOf(claim) != generation || IndexOf(claim) >= CountOf(claim))
            return;
        if (!claim_.compare_exchange_weak(claim, claim + 1, std::memory_order_acq_rel,
                                          std::memory_order_acquire))
            continue;
        // Until this task is counted done, its batch cannot end and task_ stays its own.
        try {
            (*task_)(first_ + IndexOf(claim));
        } catch (...) {
            const std::lock_guard lock(errorMutex_);
            if (!error_)
                error_ = std::current_exception();
        }
        if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == CountOf(claim)) {
            // Under the caller's lock, so that the wake cannot fall between its test and its
            // wait.
            const std::lock_guard lock(doneMutex_);
            finished_.notify_one();
        }
        claim = claim_.load(std::memory_order_acquire);
    }
}

void WorkerPool::Wake(std::size_t index, uint32_t generation, std::size_t wakeLimit) {
    if (index >= wakeLimit)
        return;
    Slot& slot = *slots_[index];
    {
        const std::lock_guard lock(slot.mutex);
        // A worker late for an old batch never sets a newer one back.
        if (int32_t(generation - slot.generation) <= 0)
            return;
        slot.generation = generation;
        slot.wakeLimit = wakeLimit;
    }
    slot.wake.notify_one();
}

void WorkerPool::Work(std::size_t index) {
    Slot& slot = *slots_[index];
    uint32_t seen = 0;
    for (;;) {
        std::size_t wakeLimit;
        {
            std::unique_lock lock(slot.mutex);
            slot.wake.wait(lock, [&] { return slot.stop || slot.generation != seen; });
            if (slot.stop)
                return;
            seen = slot.generation;
            wakeLimit = slot.wakeLimit;
        }
        Wake(2 * index + 2, seen, wakeLimit);
        Wake(2 * index + 3, seen, wakeLimit);
        insideBatch = true;
        Drain(seen);
        insideBatch = false;
    }
}

void WorkerPool::RunBatch(int first, int count, const std::function<void(int)>& task) {
    const uint32_t generation = ++generation_;
    task_ = &task;
    first_ = first;
    done_.store(0, std::memory_order_relaxed);
    claim_.store(ClaimWord(generation, count, 0), std::memory_order_release);
    // No more workers are woken than there are tasks besides the caller's first.
    const std::size_t wakeLimit = std::min(slots_.size(), std::size_t(count - 1));
    Wake(0, generation, wakeLimit);
    Wake(1, generation, wakeLimit);
    insideBatch = true;
    Drain(generation);
    insideBatch = false;
    // Every task has been taken; wait for those still running on the workers.
    std::unique_lock lock(doneMutex_);
    finished_.wait(lock, [&] { return done_.load(std::memory_order_acquire) >= count; });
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
    error_ = nullptr;
    for (int first = 0; first < count; first += MaxBatch)
        RunBatch(first, std::min(MaxBatch, count - first), task);
    std::exception_ptr error;
    {
        const std::lock_guard lock(errorMutex_);
        error = error_;
        error_ = nullptr;
    }
    task_ = nullptr;
    if (error)
        std::rethrow_exception(error);
}

WorkerPool& SharedWorkerPool() {
    static WorkerPool pool;
    return pool;
}

} // namespace velmora
