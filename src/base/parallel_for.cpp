#include "base/parallel_for.hpp"

#include <atomic>
#include <exception>
#include <mutex>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace zelvanor {

namespace {

std::atomic<int> gLimit{0};

}  // namespace

void ParallelFor(std::size_t first, std::size_t last, const std::function<void(std::size_t)>& body) {
    if (first >= last) return;
    const int threads = ParallelismLimit();
#ifdef _OPENMP
    const bool inline_run = threads <= 1 || last - first == 1 || omp_in_parallel();
#else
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
