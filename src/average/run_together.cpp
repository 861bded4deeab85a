/*
 * Parks each task's exception by index while the tasks run in parallel, then rethrows the
 * lowest-numbered one.
 */
#include "average/run_together.hpp"

#include <cstddef>
#include <exception>

#include "base/parallel_for.hpp"

namespace zelvanor {

void RunTogether(const std::vector<std::function<void()>>& tasks) {
    std::vector<std::exception_ptr> failures(tasks.size());
    ParallelFor(0, tasks.size(), [&](std::size_t i) {
        try {
            tasks[i]();
        } catch (...) {
            // Caught here, a failure cannot cancel the remaining tasks; each task writes only its
            // own slot.
            failures[i] = std::current_exception();
        }
    });
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

}  // namespace zelvanor
