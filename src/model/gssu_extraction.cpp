/*
 * Cuts the nucleotides of model 0 into GSSUs, each a head and a stem, in one pass over the chains
 * that uses a stack of open entries. A nucleotide is unpaired, opens a pair, or closes one that is
 * on the stack. The first closing after a run of openings fixes the head and starts the stem;
 * later closings lengthen the stem until a new opening or the return to a junction ends the GSSU.
 * The pair list must be filled before the pass and hold each pair in both directions, since a
 * nucleotide counts as paired only when it is the first residue of an entry.
 */
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/rna_structure.hpp"

namespace zelvanor {

namespace {

const PairResiude& Side(const tPair& entry, int side) { return side == 1 ? entry.first : entry.second; }

// Residues are matched by chain character and residue number, not by their indices, and an absent
// end matches nothing.
bool Matches(const tPdbAtom& nucleotide, const PairResiude& residue) {
    return residue.IsPresent() && !residue.chain.empty() && residue.chain[0] == nucleotide.chainId &&
           residue.number == nucleotide.residueNumber;
}

PairResiude ResidueOf(const tPdbAtom& nucleotide, int chainIndex, int residueIndex) {
    PairResiude residue;
    residue.chain = std::string(1, nucleotide.chainId);
    residue.number = nucleotide.residueNumber;
    residue.base = nucleotide.residueName;
    residue.chainIndex = chainIndex;
    residue.residueIndex = residueIndex;
    return residue;
}

// The first '|' pair of the list for each (chain character, residue number) of its first
// residue, so that the pass over the nucleotides does not rescan the whole pair list.
class cFirstPairIndex {
public:
    explicit cFirstPairIndex(const std::vector<tPair>& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const tPair& entry = list[i];
            if (entry.helixMark != '|' || !entry.first.IsPresent() || entry.first.chain.empty()) continue;
            // emplace leaves an existing key alone, so a residue with several '|' pairs keeps the
            // one that stands first in the list.
            index_.emplace(Key(entry.first.chain[0], entry.first.number), static_cast<int>(i));
        }
    }
    int Find(const tPdbAtom& nucleotide) const {
        const auto found = index_.find(Key(nucleotide.chainId, nucleotide.residueNumber));
        return found == index_.end() ? -1 : found->second;
    }

private:
    // The chain is exactly one character, so the joined key cannot be read two ways: chain A,
    // number 12 gives "A12".
    static std::string Key(char chain, std::string_view number) { return std::string(1, chain).append(number); }
    std::unordered_map<std::string, int> index_;
};

}  // namespace

int cRNAStructure::FindPair(const tPdbAtom& nucleotide, const std::vector<tPair>& list, int side) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].helixMark == '|' && Matches(nucleotide, Side(list[i], side))) return static_cast<int>(i);
    return -1;
}

void cRNAStructure::ExtractGssus() {
    // Both results are emptied before the early return, so a structure without nucleotides does
    // not keep the GSSUs of an earlier call.
    gssus.clear();
    gssusByChain.clear();
    if (ntResidues.empty()) return;

    const cFirstPairIndex pairIndex(pairs);
    // A stack of what still waits for its closing side: opened pairs, and unpaired nucleotides
    // stored as an entry with only its first end.
    std::vector<tPair> open;
    cHairpin current;
    bool inStem = false;
    // Heights of the open stack at which a junction began, the innermost last.
    std::vector<int> marks;
    int count = 0;

    auto pushCurrent = [&] {
        gssus.push_back(std::move(current));
        // A moved-from object has no guaranteed content, so the next GSSU starts from a fresh one.
        current = cHairpin{};
        ++count;
    };

    const auto& model = ntResidues[0];
    for (std::size_t i = 0; i < model.size(); ++i) {
        for (std::size_t j = 0; j < model[i].size(); ++j) {
            const tPdbAtom& nucleotide = model[i][j];
            const int d = pairIndex.Find(nucleotide);
            const bool paired = d >= 0;
            // A partner still on the stack makes this the closing side. k is -1 for an opening
            // side, and also when the pair has already left the stack, as a crossing pair swept
            // into a head has.
            const int k = paired ? FindPair(nucleotide, open, 2) : -1;

            if (!inStem) {
                if (!paired) {
                    tPair entry;
                    entry.first = ResidueOf(nucleotide, static_cast<int>(i), static_cast<int>(j));
                    entry.gssuIndex = count;
                    open.push_back(std::move(entry));
                } else if (k < 0) {
                    open.push_back(pairs[d]);
                    open.back().gssuIndex = count;
                } else {
                    // With pairs 1-8 and 2-7, residue 7 finds k = 1 in [1-8, 2-7, 3, 4, 5, 6]: the
                    // head takes 3 to 6, the stem takes 2-7, and 1-8 stays open. Residue 8 then
                    // adds 1-8, so the stem runs outward from the head.
                    current.head.pairs.insert(current.head.pairs.begin(), open.begin() + k + 1, open.end());
                    current.stem.pairs.push_back(open[k]);
                    open.erase(open.begin() + k, open.end());
                    inStem = true;
                }
            } else {
                if (!paired) {
                    tPair entry;
                    entry.second = ResidueOf(nucleotide, static_cast<int>(i), static_cast<int>(j));
                    current.stem.pairs.push_back(std::move(entry));
                } else if (k < 0) {
                    pushCurrent();
                    inStem = false;
                    const int openSize = static_cast<int>(open.size());
                    // The height is noted before the new pair goes on. In 1-20 enclosing 2-9 and
                    // 11-18, residue 11 notes height 1 for the open 1-20; a further branch at the
                    // same height adds no second mark.
                    if (marks.empty() || marks.back() < openSize) marks.push_back(openSize);
                    open.push_back(pairs[d]);
                } else {
                    // The branches are closed and the stack is back at the junction, so the
                    // enclosing pair starts a GSSU of its own. In the example above, residue 20
                    // ends the GSSU of 11-18 and 1-20 goes into a new one with an empty head. This
                    // must come before the entries are moved, or they would land in the branch.
                    if (!marks.empty() && static_cast<int>(open.size()) == marks.back()) {
                        pushCurrent();
                        marks.pop_back();
                    }
                    // Runs from the top of the stack down to k inclusive, so unpaired nucleotides
                    // lying above the pair enter the stem before it. Comparing before decrementing
                    // lets the unsigned index stop correctly at k = 0.
                    for (std::size_t m = open.size(); m-- > static_cast<std::size_t>(k);)
                        current.stem.pairs.push_back(open[m]);
                    open.erase(open.begin() + k, open.end());
                }
            }
        }
    }

    // Entries that met no closing side, such as an unpaired start of the chain, go in front of the
    // last stem in their original order. A structure without pairs thus becomes a single GSSU made
    // of stem entries only.
    if (!open.empty()) {
        current.stem.pairs.insert(current.stem.pairs.begin(), open.begin(), open.end());
        open.clear();
    }
    if (!current.head.pairs.empty() || !current.stem.pairs.empty()) pushCurrent();

    // A GSSU that spans two chains is copied into the lists of both; the set keeps it from
    // entering one list twice.
    for (const cHairpin& gssu : gssus) {
        std::set<std::string> chains;
        auto collect = [&chains](const std::vector<tPair>& entries) {
            for (const tPair& entry : entries) {
                if (!entry.first.chain.empty()) chains.insert(entry.first.chain);
                if (!entry.second.chain.empty()) chains.insert(entry.second.chain);
            }
        };
        collect(gssu.head.pairs);
        collect(gssu.stem.pairs);
        for (const std::string& chain : chains) gssusByChain[chain].push_back(gssu);
    }
}

}  // namespace zelvanor
