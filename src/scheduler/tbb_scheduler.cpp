// The task scheduler plugin: parallel loops on oneTBB behind C entry points.

#include <memory>

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include "base/scheduler_plugin.hpp"

namespace {

std::unique_ptr<tbb::global_control>& ThreadLimit() {
    static std::unique_ptr<tbb::global_control> limit;
    return limit;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int zelvanor_scheduler_run(std::size_t first, std::size_t last,
                                                                              tSchedulerChunk chunk, void* work) {
    try {
        // One index per piece at the finest: the program's iterations are whole comparisons or
        // structure loads, few and of very different sizes.
        tbb::parallel_for(
            tbb::blocked_range<std::size_t>(first, last, 1),
            [chunk, work](const tbb::blocked_range<std::size_t>& range) { chunk(work, range.begin(), range.end()); },
            tbb::auto_partitioner());
        return 0;
    } catch (...) {
        return 1;
    }
}

extern "C" __attribute__((visibility("default"))) int zelvanor_scheduler_limit(int threads) {
    try {
        if (threads <= 0)
            ThreadLimit().reset();
        else
            ThreadLimit() = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                                  static_cast<std::size_t>(threads));
        return 0;
    } catch (...) {
        return 1;
    }
}
