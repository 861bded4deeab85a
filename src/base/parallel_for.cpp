#include "base/parallel_for.hpp"

#include <atomic>
#include <exception>
#include <mutex>

#ifdef _OPENMP
#include <omp.h>

#include <cstdlib>
#endif

namespace zelvanor {

namespace {

std::atomic<int> gLimit{0};

#ifdef _OPENMP
// OpenMP's threads keep spinning for a while after each loop by default. The builders run many
// short loops one after another, and on a machine shared with other jobs the spinning threads
// take the processors the work needs (the average of the ten solutions cost twice the CPU time on
// two threads, and ran slower than on one). Waiting threads sleep instead, unless the user chose
// otherwise. This must run before the OpenMP run time reads its settings, itself at start-up: the
// run time is linked into the program, and a constructor of this priority runs before its own.
__attribute__((constructor(101))) void PreferSleepingThreads() { setenv("OMP_WAIT_POLICY", "passive", 0); }
#endif

}  // namespace

void ParallelFor(std::size_t first, std::size_t last, const std::function<void(std::size_t)>& body) {
    if (first >= last) return;
#ifdef _OPENMP
    const int threads = ParallelismLimit();
    const bool inline_run = threads <= 1 || last - first == 1 || omp_in_parallel();
#else
    // Without OpenMP (the fuzz build) the loops run in order on the calling thread.
    const bool inline_run = true;
#endif
    if (inline_run) {
        for (std::size_t i = first; i != last; ++i) body(i);
        return;
    }
    std::atomic<bool> failed{false};
    std::mutex mutex;  // guards failure
    std::exception_ptr failure;
    const auto count = static_cast<long long>(last - first);
    // One index at a time: the iterations are whole comparisons, loads or merges of very
    // different sizes. Nothing may be thrown out of the parallel region.
#ifdef _OPENMP
#pragma omp parallel for schedule(dynamic, 1) num_threads(threads)
#endif
    for (long long k = 0; k < count; ++k) {
        if (failed.load(std::memory_order_relaxed)) continue;
        try {
            body(first + static_cast<std::size_t>(k));
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mutex);
            if (!failure) failure = std::current_exception();
            failed.store(true, std::memory_order_relaxed);
        }
    }
    if (failure) std::rethrow_exception(failure);
}

void LimitParallelism(int threads) { gLimit.store(threads > 0 ? threads : 0, std::memory_order_relaxed); }

int ParallelismLimit() {
    const int limit = gLimit.load(std::memory_order_relaxed);
    if (limit > 0) return limit;
#ifdef _OPENMP
    return omp_get_max_threads();
#else
    return 1;
#endif
}

}  // namespace zelvanor
