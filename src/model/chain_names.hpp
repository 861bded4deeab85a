#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zelvanor {

// Inside the program every chain is one character (tPdbAtom::chainId). A file may name its
// chains with longer texts (mmCIF: "AA", "A1", "1A"); each such chain gets a character that no
// one-character chain of the file uses, and this record keeps the real names.
class cChainNames {
public:
    void Add(char id, const std::string& realName);

    // The name the file gives the chain with this id.
    std::string RealName(char id) const;
    // The id that stands for a real chain name, as a one-character text. Without longer names
    // every name is its own id; with them, a name the file does not hold gives an empty text,
    // which locates nothing.
    std::string IdText(const std::string& realName) const;

    // The ids a chains text selects, as one text of characters. A text with commas lists real
    // names ("AA,AB"; "A,B" is the same as "AB"). A text without commas is a set of
    // one-character names as always ("AB" is chains A and B); only when none of its characters
    // names a one-character chain of the file may it name one longer chain ("AA").
    // Throws cMessageError naming `path` for a listed name longer than one character that the
    // file does not hold.
    std::string SelectedIds(const std::string& chains, const std::string& path) const;

    // The chain names a chains text lists, by the rules of SelectedIds: each character of a
    // text without commas (or the whole text as one longer name), each item of a list.
    std::vector<std::string> ListedNames(const std::string& chains) const;

    // How ranges and exclusions name the chain with this id: a name longer than one character
    // as the file writes it; a one-character name in upper case, as ranges and exclusions have
    // always named chains.
    std::string SelectionName(char id) const;

    bool empty() const { return realNames_.empty(); }
    bool operator==(const cChainNames&) const = default;

private:
    std::optional<char> Find(const std::string& realName) const;

    // Every chain of a file with longer names, by id; empty when all names are one character.
    std::map<char, std::string> realNames_;
};

}  // namespace zelvanor
