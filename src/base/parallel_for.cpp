#include "base/parallel_for.hpp"

#include <dlfcn.h>

#include <atomic>
#include <exception>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "base/message_error.hpp"
#include "base/scheduler_plugin.hpp"

namespace zelvanor {

namespace {

namespace fs = std::filesystem;

struct tScheduler {
    tSchedulerRun run = nullptr;
    std::string problem;  // why run is null
};

// The limit asked for, and whether the plugin has it: the plugin is loaded only on the first loop.
struct tLimitState {
    std::mutex mutex;
    int wanted = 0;
    tSchedulerLimit apply = nullptr;  // set once the plugin is loaded
};

tLimitState& LimitState() {
    static tLimitState state;
    return state;
}

// The plugin next to the program; test and benchmark programs, built one folder down, find it
// one folder up.
tScheduler Load() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    const fs::path folder = error ? fs::path() : program.parent_path();
    tScheduler scheduler;
    for (const fs::path& candidate : {folder / scheduler_plugin::kFileName,
                                      folder.parent_path() / scheduler_plugin::kFileName}) {
        if (folder.empty() || !fs::is_regular_file(candidate, error)) continue;
        void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* reason = dlerror();
            scheduler.problem = reason != nullptr ? reason : candidate.string() + " cannot be loaded";
            return scheduler;
        }
        auto run = reinterpret_cast<tSchedulerRun>(dlsym(handle, scheduler_plugin::kRunSymbol));
        auto limit = reinterpret_cast<tSchedulerLimit>(dlsym(handle, scheduler_plugin::kLimitSymbol));
        if (run == nullptr || limit == nullptr) {
            scheduler.problem = candidate.string() + " is not this program's task scheduler";
            return scheduler;
        }
        tLimitState& state = LimitState();
        const std::lock_guard<std::mutex> lock(state.mutex);
        if (limit(state.wanted) != 0) {
            scheduler.problem = candidate.string() + " cannot limit its threads";
            return scheduler;
        }
        state.apply = limit;
        scheduler.run = run;
        return scheduler;
    }
    scheduler.problem = std::string(scheduler_plugin::kFileName) + " is not in the program's folder " +
                        (folder.empty() ? std::string("(unknown)") : folder.string());
    return scheduler;
}

const tScheduler& Scheduler() {
    static const tScheduler scheduler = Load();
    return scheduler;
}

struct tLoop {
    const std::function<void(std::size_t)>* body = nullptr;
    std::atomic<bool> failed{false};
    std::mutex mutex;  // guards failure
    std::exception_ptr failure;
};

// Runs on the scheduler's threads, called from the plugin: nothing may be thrown back into it.
void RunPiece(void* work, std::size_t begin, std::size_t end) noexcept {
    tLoop& loop = *static_cast<tLoop*>(work);
    for (std::size_t i = begin; i != end; ++i) {
        if (loop.failed.load(std::memory_order_relaxed)) return;
        try {
            (*loop.body)(i);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(loop.mutex);
            if (!loop.failure) loop.failure = std::current_exception();
            loop.failed.store(true, std::memory_order_relaxed);
            return;
        }
    }
}

}  // namespace

void ParallelFor(std::size_t first, std::size_t last, const std::function<void(std::size_t)>& body) {
    if (first >= last) return;
    const tScheduler& scheduler = Scheduler();
    if (scheduler.run == nullptr) {
        for (std::size_t i = first; i != last; ++i) body(i);
        return;
    }
    tLoop loop;
    loop.body = &body;
    if (scheduler.run(first, last, RunPiece, &loop) != 0) ThrowFixed("The task scheduler failed to run parallel work.");
    if (loop.failure) std::rethrow_exception(loop.failure);
}

void LimitParallelism(int threads) {
    tLimitState& state = LimitState();
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.wanted = threads;
    if (state.apply != nullptr) state.apply(threads);
}

std::optional<std::string> SchedulerProblem() {
    const tScheduler& scheduler = Scheduler();
    if (scheduler.run != nullptr) return std::nullopt;
    return scheduler.problem;
}

}  // namespace zelvanor
