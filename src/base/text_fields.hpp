#pragma once

// Column access and number conversion for fixed-column text records (PDB, 3DNA).
// Columns are counted from 1; a column beyond the end of the line reads as a blank, so
// a truncated record never makes us read past its line.

#include <charconv>
#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>

namespace zelvanor::text {

inline bool StartsWith(std::string_view line, std::string_view prefix) {
    return line.size() >= prefix.size() && line.compare(0, prefix.size(), prefix) == 0;
}

// Character of column `column`; a blank when the line is shorter.
inline char Column(std::string_view line, std::size_t column) {
    return column >= 1 && column <= line.size() ? line[column - 1] : ' ';
}

// Columns first..last, padded with blanks where the line is shorter.
inline std::string Columns(std::string_view line, std::size_t first, std::size_t last) {
    std::string field(last - first + 1, ' ');
    for (std::size_t c = first; c <= last && c <= line.size(); ++c) field[c - first] = line[c - 1];
    return field;
}

// The lines of a text in memory, as std::getline gives them from a stream: split at '\n',
// which is dropped, with a last line that need not end in one; nothing is copied.
class cLineCursor {
public:
    explicit cLineCursor(std::string_view text) : rest_(text) {}

    // The next line into `line`; false once the text is used up.
    bool Next(std::string_view& line) {
        if (rest_.empty()) return false;
        const std::size_t end = rest_.find('\n');
        line = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        return true;
    }

private:
    std::string_view rest_;
};

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

inline std::string_view TrimView(std::string_view s) {
    std::size_t begin = 0, end = s.size();
    while (begin < end && IsBlank(s[begin])) ++begin;
    while (end > begin && IsBlank(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

inline std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

inline std::string WithoutChar(std::string_view s, char removed) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != removed) out.push_back(c);
    return out;
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// ASCII upper case; independent of the process locale.
inline char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline std::string Upper(std::string s) {
    for (char& c : s) c = Upper(c);
    return s;
}

// A field of eight characters as "%8.3f" writes it: blanks, an optional minus, at most three
// digits, a point and three digits. Gives the value of the general reading (the same mantissa
// divided by 1000) and true; false for any other text. ToDouble tries it first.
inline bool ReadThousandths(std::string_view field, double& value) {
    if (field.size() != 8 || field[4] != '.') return false;
    const unsigned tenths = static_cast<unsigned>(static_cast<unsigned char>(field[5])) - unsigned{'0'};
    const unsigned hundredths = static_cast<unsigned>(static_cast<unsigned char>(field[6])) - unsigned{'0'};
    const unsigned thousandths = static_cast<unsigned>(static_cast<unsigned char>(field[7])) - unsigned{'0'};
    if (tenths > 9 || hundredths > 9 || thousandths > 9) return false;
    std::size_t i = 0;
    while (i < 4 && field[i] == ' ') ++i;
    const bool negative = i < 4 && field[i] == '-';
    if (negative) ++i;
    unsigned long long whole = 0;
    for (; i < 4; ++i) {
        const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(field[i])) - unsigned{'0'};
        if (digit > 9) return false;
        whole = whole * 10 + digit;
    }
    const double magnitude = static_cast<double>(whole * 1000 + tenths * 100 + hundredths * 10 + thousandths) / 1e3;
    value = negative ? -magnitude : magnitude;
    return true;
}

// Decimal number at the start of the text after leading white space; stops at the first
// character that cannot continue the number; 0 when there is none. Only plain decimal
// notation (sign, digits, point, exponent) is accepted, so "nan" or "inf" in a damaged file
// read as 0 rather than poisoning every later computation.
inline double ToDouble(std::string_view text) {
    // The number is mantissa / 10^k with both factors exact doubles, so the one correctly
    // rounded division gives the correctly rounded value, as from_chars does, at a fraction
    // of its cost (coordinates are most of a structure file).
    static constexpr double kPowers[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Most numbers of a PDB file are coordinates in eight columns.
    if (double value; ReadThousandths(text, value)) return value;
    {
        // A field as structure files write it, blanks and a number that ends with the field, in
        // one pass; the same value as the general reading below.
        const char* p = text.data();
        const char* const end = p + text.size();
        while (p != end && *p == ' ') ++p;
        const bool negative = p != end && *p == '-';
        if (negative) ++p;
        unsigned long long mantissa = 0;
        int digits = 0;
        int point = -1;  // digits before the point
        for (; p != end; ++p) {
            const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - unsigned{'0'};
            if (digit < 10) {
                mantissa = mantissa * 10 + digit;
                ++digits;
            } else if (*p == '.' && point < 0) {
                point = digits;
            } else {
                break;
            }
        }
        if (p == end && digits > 0 && digits <= 15) {
            const double value = static_cast<double>(mantissa) / kPowers[point < 0 ? 0 : digits - point];
            return negative ? -value : value;
        }
    }
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    const std::size_t start = i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    std::size_t fractionDigits = 0;
    unsigned long long mantissa = 0;  // exact while digits <= 15
    while (i < text.size() && IsDigit(text[i])) mantissa = mantissa * 10 + (text[i++] - '0'), ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) mantissa = mantissa * 10 + (text[i++] - '0'), ++digits, ++fractionDigits;
    }
    if (digits == 0) return 0.0;
    bool exponent = false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            i = j;
            exponent = true;
        }
    }
    if (!exponent && digits <= 15) {
        const double value = static_cast<double>(mantissa) / kPowers[fractionDigits];
        return negative ? -value : value;
    }
    const char* first = text.data() + start;
    const char* last = text.data() + i;
    if (*first == '+') ++first;  // from_chars takes no plus sign
    double value = 0.0;
    if (std::from_chars(first, last, value).ec == std::errc()) return value;
    // Out of range: strtod gives the infinity or the underflowed value the text asks for.
    const std::string number(text.substr(start, i - start));
    return std::strtod(number.c_str(), nullptr);
}

// Like strtol with base 10 on the text, clamped to the int range; 0 when there is no number.
inline int ToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<int>(value);
}

}  // namespace zelvanor::text
