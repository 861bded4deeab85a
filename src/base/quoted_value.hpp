#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelvanor::text {

// The longest part of an input value that a message quotes; a longer value is cut there and
// "..." marks the cut.
inline constexpr std::size_t kLongestQuotedValue = 48;

// An input value in quotes for a message, as "value", cut to its first kLongestQuotedValue
// bytes and "..." when it is longer: a damaged file can hold a name of a megabyte, and a
// message must stay readable. A cut never splits a UTF-8 character. Every message that quotes
// a value read from an input goes through here.
inline std::string QuotedValue(std::string_view value, char quote = '"') {
    if (value.size() <= kLongestQuotedValue) return quote + std::string(value) + quote;
    std::size_t cut = kLongestQuotedValue;
    // Continuation bytes of UTF-8 are 10xxxxxx: back up to the start of the character.
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
    return quote + std::string(value.substr(0, cut)) + "..." + quote;
}

}  // namespace zelvanor::text
