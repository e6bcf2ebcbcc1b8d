#include "platform/WorkerPool.h"

#include <atomic>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Every task runs exactly once, whatever the pool's size against the batch's, batch after batch.
TEST(WorkerPool, RunsEveryTaskOnceAndWaitsForThem) {
    for (int threads : {1, 2, 3, 8}) {
        WorkerPool pool(threads);
        EXPECT_EQ(pool.Size(), threads);
        for (int count : {0, 1, 2, 7, 100, 70000}) { // the last more than one claim word holds
            std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
            pool.Run(count, [&](int i) { runs[std::size_t(i)].fetch_add(1); });
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(runs[std::size_t(i)].load(), 1) << threads << " threads, task " << i;
        }
    }
}

TEST(WorkerPool, NestedRunsAndExceptions) {
    WorkerPool pool(3);
    std::atomic<int> inner{0};
    pool.Run(4, [&](int) { pool.Run(5, [&](int) { inner.fetch_add(1); }); });
    EXPECT_EQ(inner.load(), 20);

    std::atomic<int> ran{0};
    EXPECT_THROW(pool.Run(6,
                          [&](int i) {
                              ran.fetch_add(1);
                              if (i == 2)
                                  throw std::runtime_error("task failed");
                          }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 6); // the other tasks still ran
    pool.Run(3, [&](int) { ran.fetch_add(1); });
    EXPECT_EQ(ran.load(), 9);
}

TEST(WorkerPool, SharedPoolFitsTheMachine) {
    EXPECT_GE(WorkerPool::AvailableCores(), 1);
    EXPECT_EQ(SharedWorkerPool().Size(), WorkerPool::AvailableCores());
}

} // namespace
} // namespace velmora
