#pragma once

#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

#include "base/message_error.hpp"
#include "base/quoted_value.hpp"

namespace zelvanor {

// Copies n bytes by fixed-size moves that may overlap. The texts of atoms and of PDB lines are
// a few characters each, copied for every atom, and a copy of variable length is a call.
inline void CopySmall(char* to, const char* from, std::size_t n) noexcept {
    if (n >= 16) {
        std::memcpy(to, from, n);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

// A text of at most 15 characters held inside the object. An atom carries four such texts
// (names, number, element) and a structure thousands of atoms: as strings they made an atom
// 176 bytes, and reading, copying and freeing them was a large part of a short run.
// Copies are plain byte copies. A longer text is refused with a message: no field of a PDB
// line is that long, the mmCIF reader names the atom record that holds one, and a stored
// average that holds one is refused as damaged.
class cShortText {
public:
    static constexpr std::size_t kCapacity = 15;

    cShortText() noexcept { Clear(); }
    // Implicit, as the strings these texts replaced were built from literals and views.
    cShortText(std::string_view text) { Assign(text); }
    cShortText(const char* text) { Assign(text); }
    cShortText(const std::string& text) { Assign(text); }

    cShortText& operator=(std::string_view text) { return Assign(text); }
    cShortText& operator=(const char* text) { return Assign(text); }
    cShortText& operator=(const std::string& text) { return Assign(text); }

    static bool Fits(std::string_view text) { return text.size() <= kCapacity; }

    std::size_t size() const noexcept { return kCapacity - static_cast<unsigned char>(bytes_[kCapacity]); }
    bool empty() const noexcept { return size() == 0; }
    const char* data() const noexcept { return bytes_; }
    // The bytes after the text are zero, and so is the last when the text fills the rest.
    const char* c_str() const noexcept { return bytes_; }
    const char* begin() const noexcept { return bytes_; }
    const char* end() const noexcept { return bytes_ + size(); }
    char operator[](std::size_t i) const noexcept { return bytes_[i]; }
    char front() const noexcept { return bytes_[0]; }
    char back() const noexcept { return bytes_[size() - 1]; }

    std::string_view view() const noexcept { return {bytes_, size()}; }
    operator std::string_view() const noexcept { return view(); }
    std::string str() const { return std::string(view()); }
    explicit operator std::string() const { return str(); }

    // Byte-wise, as the bytes after the text are always zero.
    friend bool operator==(const cShortText& a, const cShortText& b) noexcept {
        return std::memcmp(a.bytes_, b.bytes_, sizeof a.bytes_) == 0;
    }
    friend bool operator==(const cShortText& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const cShortText& a, const char* b) noexcept { return a.view() == b; }
    friend bool operator==(const cShortText& a, const std::string& b) noexcept { return a.view() == b; }
    friend bool operator<(const cShortText& a, const cShortText& b) noexcept { return a.view() < b.view(); }

    friend std::string operator+(const std::string& a, const cShortText& b) { return a + b.str(); }
    friend std::string operator+(const char* a, const cShortText& b) { return a + b.str(); }
    friend std::string operator+(const cShortText& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const cShortText& a, const char* b) { return a.str() + b; }
    friend std::string operator+(const cShortText& a, char b) { return a.str() + b; }

    friend std::ostream& operator<<(std::ostream& out, const cShortText& text) { return out << text.view(); }

private:
    void Clear() noexcept {
        std::memset(bytes_, 0, sizeof bytes_);
        bytes_[kCapacity] = static_cast<char>(kCapacity);
    }

    cShortText& Assign(std::string_view text) {
        if (!Fits(text))
            ThrowComposed("the text " + text::QuotedValue(text) + " is longer than the " + std::to_string(kCapacity) +
                          " characters an atom's name, number or element may have");
        Clear();
        CopySmall(bytes_, text.data(), text.size());
        bytes_[kCapacity] = static_cast<char>(kCapacity - text.size());
        return *this;
    }

    // The text, then zeros; the last byte holds the room left, which is zero, a terminator,
    // when the text fills the rest.
    char bytes_[kCapacity + 1];
};

}  // namespace zelvanor
