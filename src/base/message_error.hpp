#pragma once

#include <stdexcept>
#include <string>

namespace zelvanor {

// Problems travel as exceptions carrying the text shown to the user. The kind tells a
// constant text from one built at run time; the align task prints a different prefix
// for each.
enum class tMessageKind { Fixed, Composed };

class cMessageError : public std::runtime_error {
public:
    cMessageError(tMessageKind kind, const std::string& text) : std::runtime_error(text), kind_(kind) {}
    bool IsFixed() const { return kind_ == tMessageKind::Fixed; }

private:
    tMessageKind kind_;
};

[[noreturn]] inline void ThrowFixed(const std::string& text) { throw cMessageError(tMessageKind::Fixed, text); }
[[noreturn]] inline void ThrowComposed(const std::string& text) { throw cMessageError(tMessageKind::Composed, text); }

}  // namespace zelvanor
