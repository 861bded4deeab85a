#pragma once

#include <cstddef>

// The entry points of the task scheduler plugin, libzelvanor_scheduler.so, which runs parallel
// loops on oneTBB. The program loads it on its first parallel loop only: oneTBB needs the shared
// C++ run time, and a run that never works in parallel (a pairwise comparison) then neither loads
// oneTBB nor that run time. Only C types cross this boundary, and no exception does: the
// program's C++ run time and the plugin's may be different copies.
extern "C" {

// Work on the indices [begin, end); must not throw.
typedef void (*tSchedulerChunk)(void* work, std::size_t begin, std::size_t end);

// Runs chunk over [first, last) in pieces on the scheduler's threads, and returns when all have
// run. Gives 0, or non-zero if the scheduler failed to run the loop.
typedef int (*tSchedulerRun)(std::size_t first, std::size_t last, tSchedulerChunk chunk, void* work);

// Limits the threads of the following loops to threads; 0 or less lifts the limit.
typedef int (*tSchedulerLimit)(int threads);
}

namespace zelvanor::scheduler_plugin {

inline constexpr const char* kFileName = "libzelvanor_scheduler.so";
inline constexpr const char* kRunSymbol = "zelvanor_scheduler_run";
inline constexpr const char* kLimitSymbol = "zelvanor_scheduler_limit";

}  // namespace zelvanor::scheduler_plugin
