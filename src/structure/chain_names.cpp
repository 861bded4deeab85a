/*
 * Keeps the real chain names behind one-character ids and translates a user's chain selection into
 * those ids. An empty map means that the ids are themselves the names, and text then passes
 * through unchanged wherever possible. SelectedIds resolves each name through IdText, which relies
 * on Find.
 */
#include "structure/chain_names.hpp"

#include <algorithm>
#include <string_view>

#include "structure/message_error.hpp"
#include "structure/text_fields.hpp"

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

// Searches in id order, so if two ids carry the same name the smaller id is returned.
std::optional<char> cChainNames::Find(const std::string& realName) const {
    for (const auto& [id, name] : realNames_)
        if (name == realName) return id;
    return std::nullopt;
}

// Once names are registered the result is one id, or empty for an unknown name; SelectedIds tests
// for that.
std::string cChainNames::IdText(const std::string& realName) const {
    if (realNames_.empty()) return realName;
    const auto id = Find(realName);
    return id ? std::string(1, *id) : std::string();
}

std::string cChainNames::SelectedIds(const std::string& chains, const std::string& path) const {
    const auto idOf = [&](const std::string& name) { return IdText(name); };

    if (chains.find(',') == std::string::npos) {
        if (realNames_.empty()) return chains;
        // Characters that are one-character chain names keep their meaning; the others,
        // including the ids given to longer names, select nothing.
        std::string ids;
        // With chains "A" and "BB", the latter under id B, the text "AB" selects only A. "BB"
        // matches nothing letter by letter, so the next line tries it as a whole name and gets B.
        for (char c : chains) ids += idOf(std::string(1, c));
        if (ids.empty()) ids = idOf(text::Trim(chains));
        return ids;
    }

    std::string ids;
    std::size_t start = 0;
    for (;;) {
        // The last name has no comma after it; min turns npos into the text's end, which also ends
        // the loop.
        const std::size_t comma = std::min(chains.find(',', start), chains.size());
        const std::string name = text::Trim(std::string_view(chains).substr(start, comma - start));
        if (!name.empty()) {
            const std::string id = idOf(name);
            // Only longer names are refused; an unknown one-character name adds nothing. With an
            // empty map IdText returns the name itself, so its length reveals that it is no id.
            if (id.size() != 1 && name.size() > 1) {
                ThrowComposed("The chain " + name + " named in the chains text \"" + chains + "\" is not in " + path +
                              (realNames_.empty() ? std::string(".") : "; its chains are " + ListOf(realNames_) + ".") +
                              " Name chains as the file does.");
            }
            ids += id;
        }
        if (comma == chains.size()) break;
        start = comma + 1;
    }
    return ids;
}

}  // namespace zelvanor
