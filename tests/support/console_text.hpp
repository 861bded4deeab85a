#pragma once

// The console text of a run made comparable with that of another run.

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "files.hpp"

namespace zelvanor::testing_support {

// Timing figures ("Comparison time: 0.12s", "Runtime: 3") differ run to run: each becomes T.
inline std::string WithoutTimings(const std::string& out) {
    return std::regex_replace(out, std::regex("(time|Runtime|runtime): [0-9.e+-]+s?"), "$1: T");
}

// Without timings, and with the loading lines (printed by parallel loaders in any order)
// sorted to the end.
inline std::string ComparableConsole(const std::string& out) {
    std::vector<std::string> lines;
    std::vector<std::string> loading;
    for (const std::string& line : SplitLines(WithoutTimings(out)))
        (line.rfind("Parsing ", 0) == 0 || line.rfind("Finished parsing ", 0) == 0 ? loading : lines).push_back(line);
    std::sort(loading.begin(), loading.end());
    std::string text;
    for (const auto* part : {&lines, &loading})
        for (const std::string& line : *part) text += line + "\n";
    return text;
}

}  // namespace zelvanor::testing_support
