#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <ostream>
#include <string>

namespace zelvanor {

// True when standard error is a terminal, or when the user asked for progress anyway.
bool ProgressWanted(bool requested);
bool StandardOutputIsTerminal();

// One updating line on a stream (standard error): "<what>: done/total, rate/s, about Ns left".
// Advance may be called from parallel workers; the line is redrawn at most every 200 ms by
// whichever worker gets there, so the workers never wait for each other. A disabled meter
// writes nothing.
class cProgress {
public:
    cProgress(std::ostream& out, std::string what, long total, bool enabled);
    ~cProgress();  // ends the line when Finish was not called (a task that failed midway)
    cProgress(const cProgress&) = delete;
    cProgress& operator=(const cProgress&) = delete;

    void Advance();
    // Draws the final count and ends the line.
    void Finish();
    // Blanks the line so that other text can start at the beginning of the line; the next
    // Advance draws it again.
    void Interrupt();

    // The text of the line for a state, without "\r": exposed for the tests.
    static std::string LineText(const std::string& what, long done, long total, double seconds);

private:
    using tClock = std::chrono::steady_clock;
    void Draw(long done);

    std::ostream& out_;
    const std::string what_;
    const long total_;
    const bool enabled_;
    const tClock::time_point start_;
    std::atomic<long> done_{0};
    std::atomic<long long> nextDrawMs_{0};
    std::mutex drawing_;
    std::size_t lastWidth_ = 0;
    bool finished_ = false;
};

}  // namespace zelvanor
