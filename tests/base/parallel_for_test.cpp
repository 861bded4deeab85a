#include "base/parallel_for.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "base/message_error.hpp"

namespace zelvanor {
namespace {

// With two threads allowed, two iterations run at once: each waits for the other to start, which
// a loop run on one thread never lets happen (it gives up after five seconds).
TEST(ParallelFor, TwoThreadsRunTwoIterationsAtOnce) {
    LimitParallelism(2);
    std::atomic<int> started{0};
    std::atomic<int> metTheOther{0};
    ParallelFor(0, 2, [&](std::size_t) {
        started.fetch_add(1);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (started.load() < 2 && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
        if (started.load() == 2) metTheOther.fetch_add(1);
    });
    LimitParallelism(0);
    EXPECT_EQ(metTheOther.load(), 2);
}

TEST(ParallelFor, RunsEveryIndexOfTheRangeOnce) {
    for (const auto& [first, last] : std::vector<std::pair<std::size_t, std::size_t>>{{0, 0}, {5, 5}, {0, 1}, {3, 1003}}) {
        const std::size_t size = 1100;
        auto runs = std::make_unique<std::atomic<int>[]>(size);
        ParallelFor(first, last, [&](std::size_t i) { runs[i].fetch_add(1); });
        for (std::size_t i = 0; i < size; ++i)
            EXPECT_EQ(runs[i].load(), i >= first && i < last ? 1 : 0) << "index " << i << " of [" << first << ", " << last << ")";
    }
}

TEST(ParallelFor, LoopsInsideLoopsComplete) {
    std::atomic<long> sum{0};
    ParallelFor(0, 8, [&](std::size_t outer) {
        ParallelFor(0, 100, [&](std::size_t inner) { sum.fetch_add(static_cast<long>(outer * 100 + inner)); });
    });
    EXPECT_EQ(sum.load(), 799L * 800L / 2L);  // 0 + 1 + ... + 799
}

// The failure keeps its type and text, and the loop still returns.
TEST(ParallelFor, AFailureReachesTheCaller) {
    std::atomic<int> started{0};
    try {
        ParallelFor(0, 200, [&](std::size_t i) {
            started.fetch_add(1);
            if (i == 7) ThrowComposed("structure 7 cannot be read");
        });
        FAIL() << "the failure was lost";
    } catch (const cMessageError& e) {
        EXPECT_STREQ(e.what(), "structure 7 cannot be read");
        EXPECT_FALSE(e.IsFixed());
    }
    EXPECT_GE(started.load(), 1);
}

// A limit of one thread runs one iteration at a time; the limit is lifted afterwards.
TEST(ParallelFor, ALimitOfOneThreadRunsOneIterationAtATime) {
    LimitParallelism(1);
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    ParallelFor(0, 32, [&](std::size_t) {
        const int now = running.fetch_add(1) + 1;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        // Long enough for another thread, were there one, to start an iteration meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        running.fetch_sub(1);
    });
    LimitParallelism(0);
    EXPECT_EQ(most.load(), 1);
}

}  // namespace
}  // namespace zelvanor
