#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace zelvanor {

// Runs body(i) for every i in [first, last), in parallel on the task scheduler's threads and in
// no particular order; body must write nothing another index writes. The first failure keeps
// the iterations not yet started from starting and is rethrown here once the running ones have
// ended. Without the scheduler (see SchedulerProblem) the iterations run in order on this thread,
// with the same results.
void ParallelFor(std::size_t first, std::size_t last, const std::function<void(std::size_t)>& body);

// The most threads the parallel loops may use from now on; 0 or less leaves it to the scheduler.
// Setting a limit does not load the scheduler: the first parallel loop does.
void LimitParallelism(int threads);

// Loads the task scheduler if it is not loaded yet, and says why it cannot be if it cannot.
std::optional<std::string> SchedulerProblem();

}  // namespace zelvanor
