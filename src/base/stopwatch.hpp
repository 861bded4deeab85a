/*
 * Measures the time since construction on the steady clock, which changes to the system time do
 * not move.
 */
#pragma once

#include <chrono>

namespace zelvanor {

// A millisecond wall clock.
class cStopwatch {
public:
    cStopwatch() : start_(Now()) {}
    long long ElapsedMilliseconds() const { return Now() - start_; }
    // Milliseconds / 1000 as a single-precision number.
    float ElapsedSeconds() const { return static_cast<float>(ElapsedMilliseconds()) / 1000.0f; }

private:
    // Whole milliseconds, rounded down: readings at 10.9 and 11.0 ms differ by 1.
    static long long Now() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    long long start_;
};

}  // namespace zelvanor
