/*
 * Collects base pairs from 3DNA text in a single forward pass. One cursor serves both the search
 * for a block header and the reading of the block, so after a block ends the search resumes on the
 * line below it. Chains and numbers are cut out between marker characters, while names, bases and
 * the helix mark come from fixed columns.
 */
#include "io/base_pair_lines.hpp"

#include <string>

#include "base/text_fields.hpp"
#include "io/structure_file.hpp"

namespace zelvanor {

namespace {

using text::Column;
using text::Columns;

// A residue number from a 3DNA line: dots and underscores pad the field; none of them, and
// no blank, belongs to the number.
std::string CleanNumber(std::string_view text) {
    // A sign or insertion letter is kept: "..-12A_" gives "-12A".
    std::string number;
    for (char c : text)
        if (c != '.' && c != '_' && c != ' ') number.push_back(c);
    return number;
}

bool IsBlockEnd(std::string_view line) {
    // The empty test comes first, so line[0] always exists.
    return line.empty() || line == "\r" || line == "\n" || line == "\r\n" || line[0] == '*';
}

// In ">A:..12_:[..G]...:..27_:B<" the first two colons enclose number 12 and the last two 27. All
// marker checks precede the first write, so a rejected line leaves pair unchanged.
bool ParsePairLine(std::string_view line, tPair& pair) {
    const std::size_t open = line.find('>');
    const std::size_t colon1 = line.find(':');
    if (open == std::string_view::npos || colon1 == std::string_view::npos || colon1 < open) return false;
    const std::size_t colon2 = line.find(':', colon1 + 1);
    const std::size_t lastColon = line.rfind(':');
    if (colon2 == std::string_view::npos || lastColon == 0) return false;
    const std::size_t colon3 = line.rfind(':', lastColon - 1);
    // With only three colons, colon3 equals colon2 and the line is refused.
    if (colon3 == std::string_view::npos || colon3 <= colon2) return false;
    const std::size_t bracket = line.find(']');
    const std::size_t close = line.rfind('<');
    if (bracket == std::string_view::npos || close == std::string_view::npos || close < lastColon) return false;

    pair = tPair{};
    pair.first.chain = line.substr(open + 1, colon1 - open - 1);
    pair.first.number = CleanNumber(line.substr(colon1 + 1, colon2 - colon1 - 1));
    pair.first.name = Columns(line, 30, 32);
    pair.first.base = std::string(1, Column(line, 34));
    // Columns are 1-based: the symbol starts two characters after the ']'.
    pair.pairType = Columns(line, bracket + 3, bracket + 7);
    pair.second.base = std::string(1, Column(line, 40));
    pair.second.name = Columns(line, 42, 44);
    pair.second.number = CleanNumber(line.substr(colon3 + 1, lastColon - colon3 - 1));
    pair.second.chain = line.substr(lastColon + 1, close - lastColon - 1);
    pair.helixMark = Column(line, 72);
    return true;
}

}  // namespace

std::vector<tPair> ParseBasePairLines(std::string_view text) {
    std::vector<tPair> pairs;
    text::cLineCursor lines(text);
    std::string_view line;
    while (lines.Next(line)) {
        if (!structure_file::IsPairBlockHeader(line)) continue;
        // The line that ends the block is consumed here.
        while (lines.Next(line) && !IsBlockEnd(line)) {
            tPair pair;
            if (ParsePairLine(line, pair)) pairs.push_back(std::move(pair));
        }
    }
    return pairs;
}

}  // namespace zelvanor
