#pragma once

#include <string>
#include <vector>

namespace zelvanor {

// "[r,g,b]" texts for the Jmol script, from the run's linear congruential generator.
std::vector<std::string> MakeTraceColours(int n);
std::string HslToRgbText(float hue, float saturation, float lightness);

}  // namespace zelvanor
