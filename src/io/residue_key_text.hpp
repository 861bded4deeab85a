#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

namespace zelvanor {

// The residues a PDB model has listed, as one text of keys ";" + number + "-" + chain + ";".
// A key counts as listed when it occurs anywhere in the text. Keys holding ';' can match
// across neighbouring keys, so rather than the keys themselves the index holds every piece
// of the text that could equal a key: starting and ending with ';', of a key's possible
// length (a number has at most four characters, a chain one). That answers in constant time
// exactly what searching the text would.
class cResidueKeyText {
public:
    static constexpr std::size_t kShortestKey = 4;  // ";-A;"
    static constexpr std::size_t kLongestKey = 8;   // ";1234-A;"

    bool Contains(const std::string& key) const {
        if (!IsKeyShaped(key)) return text_.find(key) != std::string::npos;
        return pieces_.count(key) != 0;
    }

    void Append(const std::string& key) {
        for (char c : key) {
            text_.push_back(c);
            if (c != ';') continue;
            const std::string_view all(text_);
            for (std::size_t length = kShortestKey; length <= kLongestKey && length <= all.size(); ++length)
                if (all[all.size() - length] == ';') pieces_.emplace(all.substr(all.size() - length));
        }
    }

private:
    static bool IsKeyShaped(const std::string& key) {
        return key.size() >= kShortestKey && key.size() <= kLongestKey && key.front() == ';' && key.back() == ';';
    }

    std::string text_;
    std::unordered_set<std::string> pieces_;
};

}  // namespace zelvanor
