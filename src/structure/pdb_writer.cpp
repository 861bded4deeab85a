#include "structure/pdb_writer.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "structure/output_file.hpp"
#include "structure/text_fields.hpp"

namespace zelvanor {

namespace {

// What "%s" prints of a field: the text trimmed, up to a NUL it may carry.
std::string_view Shown(std::string_view value) {
    const std::string_view trimmed = text::TrimView(value);
    return trimmed.substr(0, trimmed.find('\0'));
}

// Right-aligned in `width` columns at `at`; a longer text widens the line, as "%*s" does.
// Returns the characters written.
std::size_t PutRight(char* at, std::string_view shown, std::size_t width) {
    const std::size_t padding = shown.size() < width ? width - shown.size() : 0;
    std::memset(at, ' ', padding);
    std::memcpy(at + padding, shown.data(), shown.size());
    return padding + shown.size();
}

std::size_t Put(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return text.size();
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
        // Written backwards into the end of a buffer whose last 16 characters are blank, so that
        // the usual text, of at most 8 characters, goes out as one 8-character copy.
        char buffer[32];
        std::memset(buffer + 16, ' ', 16);
        char* first = buffer + sizeof buffer;
        long long thousandths = static_cast<long long>(whole) + (fraction > 0.5 ? 1 : 0);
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

// Writes the line at `line`, which has room for it, and returns its length.
std::size_t PutAtomLine(char* line, int serial, std::string_view atomName, std::string_view residueName,
                        char chainLetter, std::string_view residueNumber, std::string_view coordinates,
                        std::string_view element) {
    std::size_t at = Put(line, "ATOM  ");
    char serialText[16];
    const std::to_chars_result end = std::to_chars(serialText, serialText + sizeof serialText, serial);
    at += PutRight(line + at, std::string_view(serialText, static_cast<std::size_t>(end.ptr - serialText)), 5);
    line[at++] = ' ';
    at += PutRight(line + at, atomName, 4);
    line[at++] = ' ';
    at += PutRight(line + at, residueName, 3);
    line[at++] = ' ';
    line[at++] = chainLetter;
    at += PutRight(line + at, residueNumber, 4);
    at += Put(line + at, "    ");
    // The three coordinates, then the occupancy, temperature factor and blank columns.
    at += Put(line + at, coordinates);
    at += Put(line + at, "  1.00  0.00          ");
    at += Put(line + at, element);
    at += Put(line + at, "  \n");
    return at;
}

void AppendAtomLine(std::string& out, int serial, const tPdbAtom& atom, const t3DCoords& position, char chainLetter) {
    char coordinates[3 * kLongestCoordinate];
    std::size_t used = FormatCoordinate(coordinates, position.x);
    used += FormatCoordinate(coordinates + used, position.y);
    used += FormatCoordinate(coordinates + used, position.z);
    const std::string_view atomName = Shown(atom.atomName);
    const std::string_view residueName = Shown(atom.residueName);
    const std::string_view residueNumber = Shown(atom.residueNumber);
    const std::string_view element(atom.element.c_str());
    // Room for the longest line these fields can make: the fixed columns take fewer than 64.
    const std::size_t room = 64 + atomName.size() + residueName.size() + residueNumber.size() + used + element.size();
    char usual[160];
    std::string unusual;
    char* line = usual;
    if (room > sizeof usual) {
        unusual.resize(room);
        line = unusual.data();
    }
    out.append(line, PutAtomLine(line, serial, atomName, residueName, chainLetter, residueNumber,
                                 std::string_view(coordinates, used), element));
}

template <class tPlace>
void Write(const cRNAStructure& structure, const std::string& path, char chainLetter, tPlace place) {
    static const std::vector<tPdbAtom> noAtoms;
    const std::vector<tPdbAtom>& atoms =
        !structure.models.empty() && !structure.models[0].empty() ? structure.models[0][0] : noAtoms;

    // Written in pieces through one buffer: a buffer for the whole file is fresh memory, and
    // taking it from the system cost more than formatting the lines.
    constexpr std::size_t kPiece = 1 << 15;
    cOutputFile file(path);
    std::string out;
    out.reserve(kPiece + 256);
    for (std::size_t n = 0; n < atoms.size(); ++n) {
        AppendAtomLine(out, static_cast<int>(n + 1), atoms[n], place(atoms[n].coords), chainLetter);
        if (out.size() >= kPiece) {
            file.Write(out);
            out.clear();
        }
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "TER   %5d          ", static_cast<int>(atoms.size() + 1));
    out += buffer;
    out += chainLetter;
    out += '\n';
    file.Close(out);
}

}  // namespace

void WritePdb(const cRNAStructure& structure, const std::string& path, char chainLetter) {
    Write(structure, path, chainLetter, [](const t3DCoords& c) { return c; });
}

void WriteSuperposedPdb(const cRNAStructure& structure, const tMatrix3& rotation, const t3DCoords& translation,
                        const std::string& path, char chainLetter) {
    const tMatrix3& r = rotation;
    const t3DCoords& t = translation;
    Write(structure, path, chainLetter, [&](const t3DCoords& c) {
        // The translation leads the sum; another order can change the last printed digit.
        t3DCoords moved;
        moved.x = t.x + r[0][0] * c.x + r[0][1] * c.y + r[0][2] * c.z;
        moved.y = t.y + r[1][0] * c.x + r[1][1] * c.y + r[1][2] * c.z;
        moved.z = t.z + r[2][0] * c.x + r[2][1] * c.y + r[2][2] * c.z;
        return moved;
    });
}

}  // namespace zelvanor
