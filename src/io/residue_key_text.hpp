#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

#include "base/short_text.hpp"

namespace zelvanor {

// The residues a PDB model has listed, as one text of keys ";" + number + "-" + chain + ";".
// A key counts as listed when it occurs anywhere in the text; the index answers exactly that in
// constant time, whatever the length of the numbers (a file of 50,000 residues numbered with six
// digits took 27 s when such keys were searched in the text).
//
// The text starts with ';' and every key ends with one. A key without ';' between its outer
// ones therefore occurs exactly where its inside stands between two consecutive ';' of the
// text: the index holds those pieces. Numbers or chains holding ';' make keys that can match
// across neighbouring keys; for them the index of every piece of the text that starts and ends
// with ';' and is no longer than the longest key (a number has at most the 15 characters of an
// atom's text, a chain one) is built when the first such key is asked for, since ordinary files
// never ask, and it holds several pieces per key.
class cResidueKeyText {
public:
    static constexpr std::size_t kShortestKey = 4;                          // ";-A;"
    static constexpr std::size_t kLongestKey = cShortText::kCapacity + 4;  // ";123456789012345-A;"

    bool Contains(const std::string& key) {
        if (!IsKeyShaped(key)) return text_.find(key) != std::string::npos;
        const std::string_view inside = std::string_view(key).substr(1, key.size() - 2);
        if (inside.find(';') == std::string_view::npos) return insides_.count(std::string(inside)) != 0;
        if (!piecesKept_) {
            piecesKept_ = true;
            for (std::size_t end = 1; end <= text_.size(); ++end)
                if (text_[end - 1] == ';') AddPiecesEndingAt(end);
        }
        return pieces_.count(key) != 0;
    }

    void Append(const std::string& key) {
        for (char c : key) {
            text_.push_back(c);
            if (c != ';') continue;
            const std::size_t end = text_.size();
            if (lastSemicolon_ != std::string::npos)
                insides_.emplace(text_, lastSemicolon_ + 1, end - 1 - (lastSemicolon_ + 1));
            lastSemicolon_ = end - 1;
            if (piecesKept_) AddPiecesEndingAt(end);
        }
    }

private:
    static bool IsKeyShaped(const std::string& key) {
        return key.size() >= kShortestKey && key.size() <= kLongestKey && key.front() == ';' && key.back() == ';';
    }

    // The pieces that start with ';' and end with the ';' just before `end`.
    void AddPiecesEndingAt(std::size_t end) {
        const std::string_view all = std::string_view(text_).substr(0, end);
        for (std::size_t length = kShortestKey; length <= kLongestKey && length <= all.size(); ++length)
            if (all[all.size() - length] == ';') pieces_.emplace(all.substr(all.size() - length));
    }

    std::string text_;
    std::size_t lastSemicolon_ = std::string::npos;
    std::unordered_set<std::string> insides_;
    bool piecesKept_ = false;
    std::unordered_set<std::string> pieces_;
};

}  // namespace zelvanor
