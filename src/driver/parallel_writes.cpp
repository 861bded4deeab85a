/*
 * Collects the exceptions of writers run under TBB, so that list order, not thread timing, decides
 * which one is reported.
 */
#include "driver/parallel_writes.hpp"

#include <cstddef>
#include <exception>

#include <tbb/parallel_for.h>

namespace zelvanor {

void RunWriters(const std::vector<std::function<void()>>& writers) {
    std::vector<std::exception_ptr> failures(writers.size());
    tbb::parallel_for(std::size_t{0}, writers.size(), [&](std::size_t i) {
        try {
            writers[i]();
        } catch (...) {
            // An exception leaving the body would cancel writers not yet started.
            failures[i] = std::current_exception();
        }
    });
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

}  // namespace zelvanor
