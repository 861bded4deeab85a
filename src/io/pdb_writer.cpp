#include "io/pdb_writer.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/output_file.hpp"
#include "base/short_text.hpp"
#include "base/text_fields.hpp"

namespace zelvanor {

namespace {

// What "%s" prints of a field: the text trimmed, up to a NUL it may carry.
std::string_view Shown(std::string_view value) {
    const std::string_view trimmed = text::TrimView(value);
    std::size_t length = 0;
    while (length < trimmed.size() && trimmed[length] != '\0') ++length;
    return trimmed.substr(0, length);
}

// Right-aligned in `width` columns at `at`; a longer text widens the line, as "%*s" does.
// Returns the characters written.
template <std::size_t width>
std::size_t PutRight(char* at, std::string_view shown) {
    if (shown.size() > width) {
        CopySmall(at, shown.data(), shown.size());
        return shown.size();
    }
    std::memset(at, ' ', width);
    CopySmall(at + width - shown.size(), shown.data(), shown.size());
    return width;
}

template <std::size_t n>
std::size_t Put(char* at, const char (&text)[n]) {
    std::memcpy(at, text, n - 1);
    return n - 1;
}

// Longest "%8.3f" text of a double: 309 digits, sign, point and three decimals.
constexpr std::size_t kLongestCoordinate = 320;

// Writes "%8.3f" of value at `at` and returns its length. The thousandths are found by rounding
// value * 1000; that product is within 1e-7 of the exact one below 1e6, so only a fraction
// within 1e-6 of one half could round differently from the exact decimal rounding printf does.
// Those, and large or non-finite values, go to to_chars, which rounds exactly as printf does;
// writing coordinates dominated a whole pairwise run.
std::size_t FormatCoordinate(char* at, double value) {
    const double magnitude = std::fabs(value);
    const double scaled = magnitude * 1000.0;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (magnitude < 1e6 && std::fabs(fraction - 0.5) > 1e-6) {
        long long thousandths = static_cast<long long>(whole) + (fraction > 0.5 ? 1 : 0);
        if (thousandths < 10000000) {
            // At most four digits before the point: the usual text, placed in eight columns with
            // 32-bit arithmetic, unless the sign makes it nine.
            const auto t = static_cast<std::uint32_t>(thousandths);
            const std::uint32_t before = t / 1000;
            const std::uint32_t after = t - before * 1000;
            const int digits = before < 10 ? 1 : before < 100 ? 2 : before < 1000 ? 3 : 4;
            const bool negative = std::signbit(value);
            if (digits + 4 + (negative ? 1 : 0) <= 8) {
                char text[8];
                std::memset(text, ' ', sizeof text);
                text[7] = static_cast<char>('0' + after % 10);
                text[6] = static_cast<char>('0' + after / 10 % 10);
                text[5] = static_cast<char>('0' + after / 100);
                text[4] = '.';
                std::uint32_t rest = before;
                for (int d = 0; d < digits; ++d, rest /= 10) text[3 - d] = static_cast<char>('0' + rest % 10);
                if (negative) text[3 - digits] = '-';
                std::memcpy(at, text, sizeof text);
                return sizeof text;
            }
        }
        // Written backwards into the end of a buffer whose last 16 characters are blank, so that
        // a text of at most 8 characters goes out as one 8-character copy.
        char buffer[32];
        std::memset(buffer + 16, ' ', 16);
        char* first = buffer + sizeof buffer;
        for (int d = 0; d < 3; ++d, thousandths /= 10) *--first = static_cast<char>('0' + thousandths % 10);
        *--first = '.';
        do {
            *--first = static_cast<char>('0' + thousandths % 10);
            thousandths /= 10;
        } while (thousandths > 0);
        if (std::signbit(value)) *--first = '-';
        const std::size_t length = static_cast<std::size_t>(buffer + sizeof buffer - first);
        if (length <= 8) {
            std::memcpy(at, buffer + sizeof buffer - 8, 8);
            return 8;
        }
        std::memcpy(at, first, length);
        return length;
    }
    char buffer[kLongestCoordinate];
    const char* last = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3).ptr;
    const std::size_t length = static_cast<std::size_t>(last - buffer);
    const std::size_t padding = length < 8 ? 8 - length : 0;
    std::memset(at, ' ', padding);
    std::memcpy(at + padding, buffer, length);
    return padding + length;
}

// The longest atom line: the fixed columns take fewer than 64 characters, each of the four
// texts at most 15 and each coordinate at most kLongestCoordinate.
constexpr std::size_t kLongestAtomLine = 64 + 4 * cShortText::kCapacity + 3 * kLongestCoordinate;

// Writes the atom line at `line`, which has room for kLongestAtomLine characters, and returns
// its length.
std::size_t PutAtomLine(char* line, int serial, const tPdbAtom& atom, const t3DCoords& position, char chainLetter) {
    std::size_t at = Put(line, "ATOM  ");
    char serialText[16];
    const std::to_chars_result end = std::to_chars(serialText, serialText + sizeof serialText, serial);
    at += PutRight<5>(line + at, std::string_view(serialText, static_cast<std::size_t>(end.ptr - serialText)));
    line[at++] = ' ';
    at += PutRight<4>(line + at, Shown(atom.atomName));
    line[at++] = ' ';
    at += PutRight<3>(line + at, Shown(atom.residueName));
    line[at++] = ' ';
    line[at++] = chainLetter;
    at += PutRight<4>(line + at, Shown(atom.residueNumber));
    at += Put(line + at, "    ");
    // The three coordinates, then the occupancy, temperature factor and blank columns.
    at += FormatCoordinate(line + at, position.x);
    at += FormatCoordinate(line + at, position.y);
    at += FormatCoordinate(line + at, position.z);
    at += Put(line + at, "  1.00  0.00          ");
    const std::string_view element(atom.element.c_str());
    CopySmall(line + at, element.data(), element.size());
    at += element.size();
    at += Put(line + at, "  \n");
    return at;
}

template <class tPlace>
void Write(const cRNAStructure& structure, const std::string& path, char chainLetter, tPlace place) {
    static const std::vector<tPdbAtom> noAtoms;
    const std::vector<tPdbAtom>& atoms =
        !structure.models.empty() && !structure.models[0].empty() ? structure.models[0][0] : noAtoms;

    // Written in pieces through one buffer: a buffer for the whole file is fresh memory, and
    // taking it from the system cost more than formatting the lines. Lines are formatted in
    // place, with room for the longest after every piece.
    constexpr std::size_t kPiece = 1 << 15;
    cOutputFile file(path);
    const auto buffer = std::make_unique_for_overwrite<char[]>(kPiece + kLongestAtomLine);
    char* const out = buffer.get();
    std::size_t used = 0;
    for (std::size_t n = 0; n < atoms.size(); ++n) {
        used += PutAtomLine(out + used, static_cast<int>(n + 1), atoms[n], place(atoms[n].coords), chainLetter);
        if (used >= kPiece) {
            file.Write(std::string_view(out, used));
            used = 0;
        }
    }
    char terminator[32];
    const int length = std::snprintf(terminator, sizeof terminator, "TER   %5d          %c\n",
                                     static_cast<int>(atoms.size() + 1), chainLetter);
    file.Write(std::string_view(out, used));
    file.Close(std::string_view(terminator, static_cast<std::size_t>(length)));
}

}  // namespace

void WritePdb(const cRNAStructure& structure, const std::string& path, char chainLetter) {
    Write(structure, path, chainLetter, [](const t3DCoords& c) { return c; });
}

void WriteSuperposedPdb(const cRNAStructure& structure, const tMatrix3& rotation, const t3DCoords& translation,
                        const std::string& path, char chainLetter) {
    Write(structure, path, chainLetter, [&](const t3DCoords& c) { return PlacedAsWritten(rotation, translation, c); });
}

t3DCoords PlacedAsWritten(const tMatrix3& r, const t3DCoords& t, const t3DCoords& c) {
    // The translation leads the sum; another order can change the last printed digit.
    t3DCoords moved;
    moved.x = t.x + r[0][0] * c.x + r[0][1] * c.y + r[0][2] * c.z;
    moved.y = t.y + r[1][0] * c.x + r[1][1] * c.y + r[1][2] * c.z;
    moved.z = t.z + r[2][0] * c.x + r[2][1] * c.y + r[2][2] * c.z;
    return moved;
}

}  // namespace zelvanor
