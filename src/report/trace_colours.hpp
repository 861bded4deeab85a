#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zelvanor {

// The run's pseudo-random generator for the trace colours: a linear congruential generator
// whose state starts at 1 and is never reseeded, so every run colours its models alike.
class cColourGenerator {
public:
    // The next value in 0 ... 32767.
    int Next() {
        state_ = state_ * 214013u + 2531011u;  // modulo 2^32 by unsigned wrap-around
        return static_cast<int>((state_ >> 16) & 0x7fffu);
    }

private:
    std::uint32_t state_ = 1;
};

// The generator shared by the whole run.
cColourGenerator& RunColourGenerator();

// "[r,g,b]" texts for the Jmol script, one per hue step of 360 / n degrees (at least 1 degree).
// The list may hold more than n entries; it holds at least n (the hues repeat for more than
// 360 inputs). The first form draws from the run's generator.
std::vector<std::string> MakeTraceColours(int n);
std::vector<std::string> MakeTraceColours(int n, cColourGenerator& generator);

// Hue in degrees, saturation and lightness in percent.
std::string HslToRgbText(float hue, float saturation, float lightness);

}  // namespace zelvanor
