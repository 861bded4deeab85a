/*
 * Spreads hues evenly round the colour circle, varies saturation and lightness a little with
 * pseudo-random draws, and turns each result into an "[r,g,b]" text. The one-argument form uses a
 * generator held in a function-local static, so its colours depend on how many draws came earlier
 * in the run. Passing an own generator makes a list independent of that.
 */
#include "report/trace_colours.hpp"

#include <algorithm>
#include <cstddef>

namespace zelvanor {

cColourGenerator& RunColourGenerator() {
    static cColourGenerator generator;
    return generator;
}

std::vector<std::string> MakeTraceColours(int n) { return MakeTraceColours(n, RunColourGenerator()); }

std::vector<std::string> MakeTraceColours(int n, cColourGenerator& generator) {
    std::vector<std::string> colours;
    if (n <= 0) return colours;
    // More than 360 inputs would give a step of 0 and a hue loop that never ends.
    const int step = std::max(1, 360 / n);
    // The step is rounded down, so the list can outgrow n: for n = 7 it is 51 and hues 0 to 357
    // give 8 colours.
    for (int hue = 0; hue < 360; hue += step) {
        // Each colour takes two draws, saturation before lightness; another order or count changes
        // this and the later colours.
        const int r1 = generator.Next();
        const int r2 = generator.Next();
        const float saturation = static_cast<float>(static_cast<int>(static_cast<float>(r1) / 32767.0f * 10.0f + 90.0f));
        const float lightness = static_cast<float>(static_cast<int>(static_cast<float>(r2) / 32767.0f * 10.0f + 50.0f));
        colours.push_back(HslToRgbText(static_cast<float>(hue), saturation, lightness));
    }
    // Beyond 360 inputs the hues are used again so that every input has a colour.
    const std::size_t generated = colours.size();
    for (std::size_t i = generated; i < static_cast<std::size_t>(n); ++i) colours.push_back(colours[i % generated]);
    return colours;
}

namespace {

// One channel in percent, truncated toward zero.
float ChannelPercent(float p, float q, float t) {
    // With t in 0 ... 1 the channel climbs from p to q in the first sixth, stays at q up to one
    // half, falls back by two thirds and is p after that.
    if (6.0f * t < 1.0f) return static_cast<float>(static_cast<int>((p + (q - p) * 6.0f * t) * 100.0f));
    if (2.0f * t < 1.0f) return static_cast<float>(static_cast<int>(q * 100.0f));
    if (3.0f * t < 2.0f) return static_cast<float>(static_cast<int>((p + (q - p) * (0.66666 - t) * 6) * 100));
    return static_cast<float>(static_cast<int>(p * 100.0f));
}

int ChannelValue(float percent) { return static_cast<int>(percent / 100.0f * 255.0f); }

}  // namespace

std::string HslToRgbText(float hue, float saturation, float lightness) {
    float red = lightness;
    float green = lightness;
    float blue = lightness;
    // Zero saturation is a grey. Otherwise hue 0, saturation 100, lightness 50 gives q = 1 and p =
    // 0, hence "[255,0,0]".
    if (saturation != 0.0f) {
        const float l = lightness / 100.0f;
        const float s = saturation / 100.0f;
        const float q = l < 0.5f ? (s + 1.0f) * l : s + l - s * l;
        const float p = 2.0f * l - q;
        const float h = hue / 360.0f;
        float tr = h + 0.33333f;
        if (tr > 1.0f) tr -= 1.0f;
        float tb = h - 0.33333f;
        if (tb < 0.0f) tb += 1.0f;
        red = ChannelPercent(p, q, tr);
        green = ChannelPercent(p, q, h);
        blue = ChannelPercent(p, q, tb);
    }
    return "[" + std::to_string(ChannelValue(red)) + "," + std::to_string(ChannelValue(green)) + "," +
           std::to_string(ChannelValue(blue)) + "]";
}

}  // namespace zelvanor
