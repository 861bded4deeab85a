#pragma once

#include <cstddef>
#include <functional>

namespace zelvanor {

// Runs body(i) for every i in [first, last), in parallel on the program's OpenMP threads and in
// no particular order; body must write nothing another index writes. A loop started inside
// another runs inline on the thread that started it. The first failure keeps the iterations not
// yet started from starting and is rethrown here once the running ones have ended. A build
// without OpenMP runs the iterations in order on this thread, with the same results.
void ParallelFor(std::size_t first, std::size_t last, const std::function<void(std::size_t)>& body);

// The most threads the parallel loops may use from now on; 0 or less: one per processor the
// process may run on (or OMP_NUM_THREADS when set).
void LimitParallelism(int threads);

// The threads a parallel loop started now would use.
int ParallelismLimit();

}  // namespace zelvanor
