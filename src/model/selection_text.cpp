/*
 * Cuts selection texts at their separators and turns range items into numeric intervals grouped by
 * chain text.
 */
#include "model/selection_text.hpp"

#include <algorithm>
#include <climits>

#include "base/message_error.hpp"
#include "base/text_fields.hpp"

namespace zelvanor {

std::vector<std::string> SplitOn(std::string_view text, std::string_view separators) {
    // Starting with one empty part gives one part more than there are separators: "A;;B" becomes
    // "A", "" and "B".
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (separators.find(c) != std::string_view::npos)
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    return parts;
}

int DigitsValue(std::string_view text) {
    long long value = 0;
    for (char c : text) {
        if (!text::IsDigit(c)) continue;
        // Capping at each step keeps the next multiplication within long long, however many digits
        // follow.
        value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
    }
    return static_cast<int>(value);
}

std::map<std::string, std::vector<tInterval>> ParseRanges(const std::string& ranges) {
    std::map<std::string, std::vector<tInterval>> intervals;
    for (const std::string& item : SplitOn(ranges, ";")) {
        const std::vector<std::string> parts = SplitOn(item, "-:");
        // "A-10:A-20" splits into A, 10, A, 20. An empty item has one part and throws, so neither
        // an empty text nor a trailing ";" is accepted.
        if (parts.size() != 4) ThrowFixed("Wrong format ranges specification.");
        if (parts[0] != parts[2]) ThrowFixed("Chains in a range must match.");
        intervals[parts[0]].push_back({DigitsValue(parts[1]), DigitsValue(parts[3])});
    }
    return intervals;
}

}  // namespace zelvanor
