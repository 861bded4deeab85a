/*
 * Words the complaint about a bad coordinate, quoting the file's own text or, without it, the
 * number read.
 */
#include "base/coordinate_limits.hpp"

#include <charconv>
#include <cmath>

#include "base/quoted_value.hpp"

namespace zelvanor {

std::string UnusableCoordinateText(int axis, double value, std::string_view written) {
    std::string shown(written);
    if (shown.empty()) {
        // The shortest text that reads back as the value.
        char number[32];
        // to_chars writes no terminator, hence the end pointer; the longest double takes 24
        // characters, so 32 are enough.
        const auto end = std::to_chars(number, number + sizeof number, value).ptr;
        shown.assign(number, end);
    }
    const char* const names[3] = {"x", "y", "z"};
    return std::string("the ") + names[axis] + " coordinate (" + text::QuotedValue(shown) + ") " +
           (std::isfinite(value) ? "is beyond 100000 Å" : "is not a finite number");
}

}  // namespace zelvanor
