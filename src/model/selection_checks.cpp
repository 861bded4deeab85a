/*
 * Compares the parts of a structure's specification with the residues the file really has and
 * words a warning for each mismatch. The constructor builds a table of residue numbers per chain,
 * and the checks only read it, so they can run in any order. Each check appends to the caller's
 * list and leaves earlier warnings in place. The range, exclusion and pair checks first turn the
 * chains text into chain ids, so that they judge just the selected chains.
 */
#include "model/selection_checks.hpp"

#include <algorithm>

#include "model/selection_text.hpp"
#include "base/text_fields.hpp"
#include "base/quoted_value.hpp"

namespace zelvanor {

namespace {

// The ids are one character per chain: "AC" selects A and C, while an empty text selects every
// chain.
bool Selected(const std::string& ids, char chain) { return ids.empty() || ids.find(chain) != std::string::npos; }

std::string ChainsText(const std::string& chains) { return chains.empty() ? "all chains" : "chains " + chains; }

}  // namespace

cSelectionChecks::cSelectionChecks(const std::string& pdbPath, const tModels& models, const cChainNames& chainNames)
    : pdbPath_(pdbPath), chainNames_(chainNames) {
    // Without a model the table stays empty, which the messages report as no chain with
    // nucleotides.
    if (models.empty()) return;
    for (const auto& chain : models[0])
        for (const tPdbAtom& atom : chain) {
            // The names are compared with the padding of their four PDB columns, so the blanks
            // matter.
            if (atom.atomName != " P  " && atom.atomName != " C4'") continue;
            std::vector<std::string>& numbers = residues_[atom.chainId];
            // A residue with both atoms is entered once, because its number is then already the
            // last one: P of 5, C4' of 5 and P of 6 give 5, 6. A number that comes back later is
            // entered again, which does not matter to lookups that ask only for presence.
            if (numbers.empty() || numbers.back() != atom.residueNumber) numbers.push_back(atom.residueNumber.str());
        }
}

std::string cSelectionChecks::ChainList() const {
    std::string list;
    // The map yields the chains in ascending order of id, not in file order.
    for (const auto& [chain, numbers] : residues_) {
        if (!list.empty()) list += ", ";
        list += chainNames_.RealName(chain);
    }
    return list;
}

std::string cSelectionChecks::SelectedIds(const std::string& chains) const {
    return chains.empty() ? std::string() : chainNames_.SelectedIds(chains, pdbPath_);
}

std::string cSelectionChecks::AvailableChainsLine() const {
    if (residues_.empty()) return "No chain of " + pdbPath_ + " holds nucleotides (residues with a P or C4' atom).";
    return "Chains with nucleotides in " + pdbPath_ + ": " + ChainList();
}

bool cSelectionChecks::HasResidue(char chain, const std::string& number) const {
    const auto found = residues_.find(chain);
    return found != residues_.end() &&
           std::find(found->second.begin(), found->second.end(), number) != found->second.end();
}

void cSelectionChecks::CheckChains(const std::string& chains, std::vector<std::string>& warnings) const {
    std::string missing;
    int count = 0;
    // With no real names recorded, each character of the text is a chain of its own. If only A has
    // nucleotides, "A,BXB" leaves "BX" with a count of 2: the comma is skipped and the second B is
    // already noted.
    if (chainNames_.empty()) {
        for (char chain : chains) {
            if (chain == ' ' || chain == ',' || chain == ';' || residues_.count(chain)) continue;
            if (missing.find(chain) == std::string::npos) missing += chain;
        }
        count = static_cast<int>(missing.size());
    } else {
        // Longer names cannot run together: they are listed with commas.
        std::vector<std::string> listed;
        for (const std::string& name : chainNames_.ListedNames(chains)) {
            if (name == " " || name == ";") continue;
            const std::string id = chainNames_.IdText(name);
            // A name whose id text is not exactly one character cannot be a key of the table, so
            // it is listed as missing.
            if (id.size() == 1 && residues_.count(id[0])) continue;
            if (std::find(listed.begin(), listed.end(), name) != listed.end()) continue;
            listed.push_back(name);
            missing += (missing.empty() ? "" : ", ") + name;
        }
        count = static_cast<int>(listed.size());
    }
    if (missing.empty()) return;
    warnings.push_back(pdbPath_ + ": no nucleotides in chain" + (count > 1 ? "s " : " ") + missing +
                       " named by the chains text " + text::QuotedValue(chains) + "; chains with nucleotides: " +
                       (residues_.empty() ? std::string("none") : ChainList()) + ". Check the chains text.");
}

// Warns once per interval that no selected chain satisfies. ParseRanges throws on malformed text,
// and that exception passes through to the caller.
void cSelectionChecks::CheckRanges(const std::string& chains, const std::string& ranges,
                                   std::vector<std::string>& warnings) const {
    const std::string ids = SelectedIds(chains);
    for (const auto& [chainText, intervals] : ParseRanges(ranges)) {
        for (const tInterval& interval : intervals) {
            bool found = false;
            for (const auto& [chain, numbers] : residues_) {
                if (!Selected(ids, chain) || chainNames_.SelectionName(chain) != chainText) continue;
                found = std::any_of(numbers.begin(), numbers.end(), [&](const std::string& number) {
                    // Both ends belong to the interval, and only the digits of a residue number
                    // count: "12A" is taken as 12 and lies in 10 to 12. An interval whose low end
                    // exceeds its high end matches nothing and is therefore reported.
                    const int value = DigitsValue(number);
                    return interval.low <= value && value <= interval.high;
                });
                // Stopping here keeps the hit; the next chain with the same selection name would
                // overwrite found.
                if (found) break;
            }
            if (!found)
                warnings.push_back(pdbPath_ + ": the range " + chainText + "-" + std::to_string(interval.low) + ":" +
                                   chainText + "-" + std::to_string(interval.high) + " names no nucleotide of " +
                                   ChainsText(chains) + ". Check the ranges.");
        }
    }
}

void cSelectionChecks::CheckExclusions(const std::string& chains, const std::string& exclusions,
                                       std::vector<std::string>& warnings) const {
    const std::string ids = SelectedIds(chains);
    for (const std::string& item : SplitOn(exclusions, ";")) {
        // A trailing or doubled ";" leaves an empty item, which excludes nothing and earns no
        // warning.
        if (item.empty()) continue;
        bool found = false;
        for (const auto& [chain, numbers] : residues_) {
            if (!Selected(ids, chain)) continue;
            // Unlike a range, an exclusion must match the whole residue number, letters included:
            // number 12 under the selection name A matches "A-12" but not "A-12B". The chain name
            // keeps its case.
            for (const std::string& number : numbers)
                if (chainNames_.SelectionName(chain) + text::Upper("-" + number) == item) found = true;
        }
        if (!found)
            warnings.push_back(pdbPath_ + ": the exclusion " + item + " names no nucleotide of " + ChainsText(chains) +
                               ". Check the exclusion list.");
    }
}

// Counts the pairs with both ends located and the pairs with a foreign end, then gives at most one
// warning. The residue indices must be set beforehand, as an end still at -1 counts as not
// located.
void cSelectionChecks::CheckPairs(const std::string& dnaPath, const std::string& chains,
                                  const std::vector<tPair>& pairs, std::vector<std::string>& warnings) const {
    const std::string ids = SelectedIds(chains);
    std::size_t located = 0;
    std::size_t unknown = 0;
    for (const tPair& pair : pairs) {
        if (pair.first.residueIndex >= 0 && pair.second.residueIndex >= 0) ++located;
        // A residue of a chain left out on purpose is no sign of a wrong file; one that the
        // file's chain does not have is.
        const auto foreign = [&](const PairResiude& residue) {
            if (residue.chain.empty()) return true;
            const char chain = residue.chain[0];
            // A chain without nucleotides makes the residue foreign even if the chains text leaves
            // that chain out.
            if (!residues_.count(chain)) return true;
            return Selected(ids, chain) && !HasResidue(chain, residue.number);
        };
        if (foreign(pair.first) || foreign(pair.second)) ++unknown;
    }
    const std::string question = "; is it the 3DNA output for this structure?";
    // An empty pair list also ends here. With 10 pairs, 6 of them located and 1 foreign, the
    // second message says "1 of 10"; pairs that merely reach into unselected chains cause no
    // warning.
    if (located == 0)
        warnings.push_back(dnaPath + ": no base pair matches a residue of " + pdbPath_ + " (" + ChainsText(chains) +
                           ")" + question);
    else if (unknown > 0)
        warnings.push_back(dnaPath + ": " + std::to_string(unknown) + " of " + std::to_string(pairs.size()) +
                           " base pairs name residues that " + pdbPath_ + " (" + ChainsText(chains) +
                           ") does not have" + question);
}

}  // namespace zelvanor
