/*
 * Translates between the names a file gives its chains and the single characters that stand for
 * them, over one map from character to name. An empty map means that a name is its own character.
 * A chains text is split by ListedNames, each piece is turned into a character by IdText, and
 * SelectedIds joins the results. Once the map holds anything, one-character chains must be added
 * as well, because a name it lacks then has no id.
 */
#include "model/chain_names.hpp"

#include <algorithm>
#include <string_view>

#include "base/message_error.hpp"
#include "base/text_fields.hpp"
#include "base/quoted_value.hpp"

namespace zelvanor {

namespace {

std::string ListOf(const std::map<char, std::string>& names) {
    std::string list;
    for (const auto& [id, name] : names) list += (list.empty() ? "" : ", ") + name;
    return list;
}

}  // namespace

void cChainNames::Add(char id, const std::string& realName) { realNames_[id] = realName; }

std::string cChainNames::RealName(char id) const {
    const auto found = realNames_.find(id);
    return found == realNames_.end() ? std::string(1, id) : found->second;
}

std::optional<char> cChainNames::Find(const std::string& realName) const {
    for (const auto& [id, name] : realNames_)
        if (name == realName) return id;
    // Ids are tried in character order, so of two ids with the same name the smaller one is
    // returned.
    return std::nullopt;
}

std::string cChainNames::IdText(const std::string& realName) const {
    if (realNames_.empty()) return realName;
    const auto id = Find(realName);
    // The name is not returned as it stands here: its character may already stand for another,
    // longer-named chain.
    return id ? std::string(1, *id) : std::string();
}

std::string cChainNames::SelectionName(char id) const {
    const std::string name = RealName(id);
    return name.size() > 1 ? name : std::string(1, text::Upper(id));
}

std::vector<std::string> cChainNames::ListedNames(const std::string& chains) const {
    std::vector<std::string> names;
    if (chains.find(',') == std::string::npos) {
        // With "AB" and chains A and AA on record, 'A' is found, so the text means the characters
        // A and B; with only AA and AB on record it is the one name "AB".
        const bool characters = realNames_.empty() || std::any_of(chains.begin(), chains.end(), [&](char c) {
                                    return Find(std::string(1, c)).has_value();
                                });
        if (characters)
            for (char c : chains) names.emplace_back(1, c);
        else if (!text::Trim(chains).empty())
            names.push_back(text::Trim(chains));
        return names;
    }
    std::size_t start = 0;
    for (;;) {
        // The last item has no comma after it, so npos is cut down to the text's length, which
        // also ends the loop. Empty items are dropped: "AA,,AB," gives AA and AB.
        const std::size_t comma = std::min(chains.find(',', start), chains.size());
        std::string name = text::Trim(std::string_view(chains).substr(start, comma - start));
        if (!name.empty()) names.push_back(std::move(name));
        if (comma == chains.size()) break;
        start = comma + 1;
    }
    return names;
}

std::string cChainNames::SelectedIds(const std::string& chains, const std::string& path) const {
    const bool list = chains.find(',') != std::string::npos;
    std::string ids;
    for (const std::string& name : ListedNames(chains)) {
        const std::string id = IdText(name);
        // Only a longer name in a comma list is an error; an unknown one-character name, or a
        // longer name without commas, adds nothing when names are on record.
        if (list && id.size() != 1 && name.size() > 1) {
            ThrowComposed("The chain " + name + " named in the chains text " + text::QuotedValue(chains) + " is not in " + path +
                          (realNames_.empty() ? std::string(".") : "; its chains are " + ListOf(realNames_) + ".") +
                          " Name chains as the file does.");
        }
        ids += id;
    }
    return ids;
}

}  // namespace zelvanor
