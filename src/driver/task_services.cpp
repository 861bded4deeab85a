/*
 * Builds output paths and bounds the number of threads TBB may use between InitScheduler and
 * TerminateScheduler.
 */
#include "driver/task_services.hpp"

#include <memory>

#include <tbb/global_control.h>
#include <tbb/info.h>

namespace zelvanor {

std::string OutputDirectory(const std::string& outputPath) {
    // An empty path stays empty, because a lone "/" would send the files to the root directory.
    return outputPath.empty() ? outputPath : outputPath + "/";
}

std::string LogPath(const std::string& outputPath, const std::string& logOption) {
    return logOption.empty() ? std::string() : OutputDirectory(outputPath) + logOption;
}

namespace {
std::unique_ptr<tbb::global_control>& SchedulerLimit() {
    static std::unique_ptr<tbb::global_control> limit;
    return limit;
}
}  // namespace

void InitScheduler(int threads) {
    // A non-positive count (the default -1, or an unreadable "Threads:" value 0) leaves the
    // choice to the scheduler.
    const int count = threads > 0 ? threads : tbb::info::default_concurrency();
    // The limit holds only while its control object lives, hence the static owner. A second call
    // replaces the earlier limit.
    SchedulerLimit() = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                             static_cast<std::size_t>(count));
}

void TerminateScheduler() { SchedulerLimit().reset(); }

}  // namespace zelvanor
