#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zelvanor {

// The texts that narrow a structure: ranges "C1-R1:C2-R2;..." and exclusions "C1-R1;...".

std::vector<std::string> SplitOn(std::string_view text, std::string_view separators);

// Digits only, as an integer; no digits give 0, and a run too long for an int saturates.
int DigitsValue(std::string_view text);

struct tInterval {
    int low;
    int high;
};

// Intervals per chain text, in the order given. Throws the fixed "Wrong format ranges
// specification." or "Chains in a range must match.".
std::map<std::string, std::vector<tInterval>> ParseRanges(const std::string& ranges);

}  // namespace zelvanor
