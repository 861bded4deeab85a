/*
 * Cuts single-GSSU pieces out of a structure, averages two superposed pieces residue by residue,
 * and joins pieces into one chain. Cutting and averaging both first index the atoms of each
 * representative residue, then feed the residues they keep to a cPieceBuilder, which copies, moves
 * and renumbers them and hands back records for the new GSSU. A piece therefore counts from index
 * 0 and number 1, and AppendPiece relies on that when it shifts the records by plain offsets.
 * Averaging creates no new atoms: it takes a residue from one side and translates it, so the
 * second piece must already lie on the first.
 */
#include "average/merge_residues.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace zelvanor {

namespace {

// Atoms of model 0 of every representative residue, [chain][residue] as in ntResidues[0].
// A residue's atoms are those with its representative atom's chain identifier, residue
// number and insertion code.
using tResidueAtoms = std::vector<std::vector<std::vector<const tPdbAtom*>>>;

// Joins the three fields that tie an atom to its residue. The variable-length residue number goes
// last, so that it cannot run into the other two.
std::string ResidueKey(const tPdbAtom& atom) {
    std::string key;
    key.reserve(atom.residueNumber.size() + 2);
    key += atom.chainId;
    key += atom.insertionCode;
    key += atom.residueNumber;
    return key;
}

// Registers a slot for each representative residue, then makes one pass over the atoms of model 0
// and files each under its slot. The result holds pointers into structure, which must outlive it
// and keep its atom vectors unchanged.
tResidueAtoms IndexResidueAtoms(const cRNAStructure& structure) {
    tResidueAtoms index;
    if (structure.ntResidues.empty()) return index;
    const auto& reprChains = structure.ntResidues[0];
    index.resize(reprChains.size());
    std::unordered_map<std::string, std::pair<std::size_t, std::size_t>> slots;
    for (std::size_t c = 0; c < reprChains.size(); ++c) {
        index[c].resize(reprChains[c].size());
        // emplace keeps the first entry: when two representatives share a key, all the atoms go to
        // the earlier one and the later one's list stays empty.
        for (std::size_t r = 0; r < reprChains[c].size(); ++r) slots.emplace(ResidueKey(reprChains[c][r]), std::make_pair(c, r));
    }
    if (structure.models.empty()) return index;
    for (const auto& chain : structure.models[0])
        for (const tPdbAtom& atom : chain) {
            // Atoms whose residue has no representative find no slot and are left out, so they do
            // not reach a piece either.
            auto it = slots.find(ResidueKey(atom));
            if (it != slots.end()) index[it->second.first][it->second.second].push_back(&atom);
        }
    return index;
}

// A residue outside the index yields the shared empty list instead of an out-of-range access; the
// caller then simply copies no atoms for it.
const std::vector<const tPdbAtom*>& AtomsOf(const tResidueAtoms& index, const PairResiude& residue) {
    static const std::vector<const tPdbAtom*> none;
    if (residue.chainIndex < 0 || residue.chainIndex >= static_cast<int>(index.size())) return none;
    const auto& chain = index[residue.chainIndex];
    if (residue.residueIndex < 0 || residue.residueIndex >= static_cast<int>(chain.size())) return none;
    return chain[residue.residueIndex];
}

// Reads the leading digits and stops at the first other character: "12A" gives 12. Text that does
// not start with a number, or whose number overflows an int, leaves the 0.
int ParseNumber(std::string_view text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

t3DCoords Scaled(const t3DCoords& v, double factor) { return {v.x * factor, v.y * factor, v.z * factor}; }

// Collects residues into a one-chain structure, numbering them from 1 in the order added.
class cPieceBuilder {
public:
    // Creates model 0 with its chain 0 in every table up front, because Add indexes them without
    // checking.
    cPieceBuilder() {
        out_.chainResidueNames.assign(1, {});
        out_.models.assign(1, std::vector<std::vector<tPdbAtom>>(1));
        out_.ntResidues.assign(1, std::vector<std::vector<tPdbAtom>>(1));
    }

    // Copies residue (its representative atom and atoms) moved by move; returns the residue
    // record re-pointed to its new position.
    PairResiude Add(const cRNAStructure& source, const tResidueAtoms& atoms, const PairResiude& residue,
                    const t3DCoords& move) {
        // The representative is copied, so that the source stays unchanged when its coordinates
        // and number are overwritten below.
        tPdbAtom representative = source.GetNtResidue(residue);
        // Index and number run side by side: the first residue added gets index 0 and number "1".
        // Atoms and representative receive the same number, so ResidueKey still matches them when
        // the piece is indexed again.
        const std::string number = std::to_string(count_ + 1);
        for (const tPdbAtom* atom : AtomsOf(atoms, residue)) {
            tPdbAtom copy = *atom;
            copy.coords = copy.coords + move;
            copy.residueNumber = number;
            out_.models[0][0].push_back(std::move(copy));
        }
        representative.coords = representative.coords + move;
        representative.residueNumber = number;
        out_.chainResidueNames[0].push_back(representative.residueName.str());
        out_.ntResidues[0][0].push_back(std::move(representative));
        PairResiude placed = residue;
        placed.number = number;
        placed.residueIndex = count_;
        placed.chainIndex = 0;
        ++count_;
        return placed;
    }

    cRNAStructure& Structure() { return out_; }

private:
    cRNAStructure out_;
    int count_ = 0;
};

// The GSSU's residue records in chain order.
std::vector<PairResiude*> ChainOrder(cHairpin& gssu) {
    std::vector<PairResiude*> order;
    auto& stem = gssu.stem.pairs;
    for (auto it = stem.rbegin(); it != stem.rend(); ++it) order.push_back(&it->first);
    for (tPair& entry : gssu.head.pairs) order.push_back(&entry.first);
    for (tPair& entry : stem) order.push_back(&entry.second);
    return order;
}

}  // namespace

// For k = 5 and j = 3, v = 0 to 4 gives 0, 0.5, 1, 1.5, 2, hence 0, 1, 1, 2, 2: both ends meet and
// some entries of the shorter part serve twice. The max keeps k = 1 from dividing by zero.
int CounterpartIndex(int v, int k, int j) {
    const double w = static_cast<double>(v) * static_cast<double>(j - 1) / static_cast<double>(std::max(k - 1, 1));
    return static_cast<int>(std::round(w));
}

cRNAStructure MakeGssuPiece(const cRNAStructure& structure, int gssuIndex) {
    const tResidueAtoms atoms = IndexResidueAtoms(structure);
    // Works on a copy of the GSSU, as its records are re-pointed below. An index out of range,
    // negative ones included, makes at() throw.
    cHairpin gssu = structure.gssus.at(static_cast<std::size_t>(gssuIndex));
    cPieceBuilder builder;
    for (PairResiude* residue : ChainOrder(gssu)) {
        // An absent residue gets no number, but its empty record stays in the pair list, so gaps
        // in the stem and head survive the cut.
        if (!residue->IsPresent()) continue;
        *residue = builder.Add(structure, atoms, *residue, t3DCoords{});
    }
    cRNAStructure& piece = builder.Structure();
    piece.gssus.push_back(std::move(gssu));
    piece.name = structure.name + std::to_string(gssuIndex);
    return std::move(piece);
}

// Both tables hold their own coordinates; moving only one would part the atoms from their
// representatives. The GSSU records need no change, as indices and numbers stay the same.
void MovePiece(cRNAStructure& piece, const tMatrix3& rotation, const t3DCoords& translation) {
    for (auto* table : {&piece.models, &piece.ntResidues})
        for (auto& model : *table)
            for (auto& chain : model)
                for (tPdbAtom& atom : chain) atom.Transform(rotation, translation);
}

// Builds the result in chain order in three parts: stem firsts (0), head (1), stem seconds (2). In
// each part the longer side takes role P and is walked entry by entry, with CounterpartIndex
// finding the matching entry of Q. Part 0 leaves one stem entry per position, empty ones included,
// and each step of part 2 uses up one of them to attach the second residue.
cRNAStructure MergeResidues(const cRNAStructure& first, const cRNAStructure& second, tMergeOrder order, int aIndex,
                            int bIndex) {
    if (first.gssus.empty()) return second;
    if (second.gssus.empty()) return first;

    // Roles: 0 is P, 1 is Q; an exchange swaps the copies behind the roles.
    const cRNAStructure* copies[2] = {&first, &second};
    tResidueAtoms atoms[2] = {IndexResidueAtoms(first), IndexResidueAtoms(second)};
    // Maps a role to its atom index. It has to be swapped together with copies, or emit would look
    // up one structure's residues among the other's atoms.
    int atomsOf[2] = {0, 1};

    cPieceBuilder builder;
    cHairpin merged;
    t3DCoords shift;
    int lastSide = 0;

    for (int part = 0; part < 3; ++part) {
        auto entries = [&](int role) -> const std::vector<tPair>& {
            const cHairpin& gssu = copies[role]->gssus[0];
            return part == 1 ? gssu.head.pairs : gssu.stem.pairs;
        };
        int k = static_cast<int>(entries(0).size());
        int j = static_cast<int>(entries(1).size());
        // CounterpartIndex needs k >= j, so the longer side becomes P. The exchange is not undone
        // after the part; the next one starts from the roles as they are.
        const bool exchanged = k < j;
        if (exchanged) {
            std::swap(copies[0], copies[1]);
            std::swap(atomsOf[0], atomsOf[1]);
            std::swap(k, j);
        }
        const std::vector<tPair>& entriesP = entries(0);
        const std::vector<tPair>& entriesQ = entries(1);

        std::size_t stemCursor = 0;  // part 2: the merged stem entry that receives the next second
        auto place = [&](const PairResiude& residue) {
            tPair entry;
            if (part == 0) {
                entry.first = residue;
                // Part 0 walks from the last stem entry to the first, so inserting at the front
                // restores the stored order: positions 2, 1, 0 end up as 0, 1, 2.
                merged.stem.pairs.insert(merged.stem.pairs.begin(), entry);
            } else if (part == 1) {
                entry.first = residue;
                merged.head.pairs.push_back(entry);
            } else if (stemCursor < merged.stem.pairs.size()) {
                merged.stem.pairs[stemCursor++].second = residue;
            } else {
                entry.second = residue;
                merged.stem.pairs.push_back(entry);
                ++stemCursor;
            }
        };
        auto placeNothing = [&]() {
            if (part == 0)
                merged.stem.pairs.insert(merged.stem.pairs.begin(), tPair{});
            else if (part == 1)
                merged.head.pairs.push_back(tPair{});
            else if (stemCursor < merged.stem.pairs.size()) {
                // Neither strand has a residue here, so the entry is dropped. The cursor stays,
                // because the following entry slides into its place.
                if (!merged.stem.pairs[stemCursor].first.IsPresent())
                    merged.stem.pairs.erase(merged.stem.pairs.begin() + static_cast<std::ptrdiff_t>(stemCursor));
                else
                    ++stemCursor;
            }
        };
        // Leaves out a residue that only one side has, yet keeps the stem entries in step with the
        // positions. The head needs no case: its entries count as unpaired, so the calls below do
        // not arise there.
        auto skip = [&]() {
            if (part == 0)
                merged.stem.pairs.insert(merged.stem.pairs.begin(), tPair{});
            else if (part == 2 && stemCursor < merged.stem.pairs.size())
                ++stemCursor;
        };
        auto residueOf = [&](const tPair& entry) -> const PairResiude& { return part == 2 ? entry.second : entry.first; };
        // Head residues have no stem partner: they count as unpaired.
        auto partnerPresent = [&](const tPair& entry) {
            if (part == 0) return entry.second.IsPresent();
            if (part == 2) return entry.first.IsPresent();
            return false;
        };
        auto emit = [&](int role, const PairResiude& residue, const t3DCoords& move) {
            place(builder.Add(*copies[role], atoms[atomsOf[role]], residue, move));
        };

        for (int v = 0; v < k; ++v) {
            const int position = part == 0 ? k - v - 1 : v;
            const tPair& entryL = entriesP[static_cast<std::size_t>(position)];
            const PairResiude& l = residueOf(entryL);
            // Q has no entries in this part, so there is nothing to average: P's residues are
            // copied where they stand. This also keeps j = 0 away from CounterpartIndex.
            if (j == 0) {
                if (l.IsPresent())
                    emit(0, l, t3DCoords{});
                else
                    placeNothing();
                continue;
            }
            const int w = CounterpartIndex(v, k, j);
            // Part 0 mirrors both indices, so that the walk starts at the last entries of both
            // sides. With k = 5 and j = 3, v = 1 gives position 3, w = 1 and counterpart 1.
            const int counterpart = part == 0 ? j - w - 1 : w;
            const tPair& entryM = entriesQ[static_cast<std::size_t>(counterpart)];
            const PairResiude& m = residueOf(entryM);
            const bool odd = position % 2 == 1;

            if (l.IsPresent() && m.IsPresent()) {
                const t3DCoords& lc = copies[0]->GetNtCoords(l);
                const t3DCoords& mc = copies[1]->GetNtCoords(m);
                const t3DCoords centre{(lc.x + mc.x) / 2.0, (lc.y + mc.y) / 2.0, (lc.z + mc.z) / 2.0};
                const bool lPaired = partnerPresent(entryL);
                const bool mPaired = partnerPresent(entryM);
                int chosen;
                // A residue with a stem partner wins over one without. On a tie ALTERNATING goes
                // by the parity of the position, odd taking P and even Q.
                if (lPaired != mPaired)
                    chosen = lPaired ? 0 : 1;
                else if (order == ALTERNATING)
                    chosen = odd ? 0 : 1;
                else
                    chosen = exchanged ? 1 : 0;
                const PairResiude& residue = chosen == 0 ? l : m;
                // Translates the whole residue so that its own reference point lands on the
                // midpoint. With l at x = 2 and m at x = 6 the centre is 4: choosing l shifts by
                // +2, choosing m by -2.
                shift = centre - (chosen == 0 ? lc : mc);
                lastSide = chosen;
                emit(chosen, residue, shift);
            } else if (!l.IsPresent() && !m.IsPresent()) {
                placeNothing();
            } else if (l.IsPresent()) {
                // Only P has a residue. If Q's gap faces a present partner, odd positions follow Q
                // and stay empty while even ones keep P's residue. A kept residue reuses the last
                // shift, negated if that came from the other side, since the two sides move
                // towards the midpoint in opposite directions.
                if (partnerPresent(entryM) && odd)
                    skip();
                else
                    emit(0, l, Scaled(shift, lastSide == 0 ? 1.0 : -1.0));
            } else {
                // The mirror case, with the parity turned round: when P's gap faces a present
                // partner, even positions follow P and stay empty, odd ones keep Q's residue.
                if (partnerPresent(entryL) && !odd)
                    skip();
                else
                    emit(1, m, Scaled(shift, lastSide == 1 ? 1.0 : -1.0));
            }
        }
    }

    cRNAStructure& piece = builder.Structure();
    piece.gssus.push_back(std::move(merged));
    piece.name = first.name + second.name + std::to_string(aIndex) + "_" + std::to_string(bIndex);
    // piece is a reference into the builder, so without the move the whole structure would be
    // copied.
    return std::move(piece);
}

void AppendPiece(cRNAStructure& structure, const cRNAStructure& piece) {
    if (structure.models.empty()) structure.models.assign(1, {});
    if (structure.models[0].empty()) structure.models[0].resize(1);
    if (structure.ntResidues.empty()) structure.ntResidues.assign(1, {});
    if (structure.ntResidues[0].empty()) structure.ntResidues[0].resize(1);
    if (structure.chainResidueNames.empty()) structure.chainResidueNames.resize(1);

    auto& atoms = structure.models[0][0];
    auto& representatives = structure.ntResidues[0][0];
    // Taken before anything is appended, so that atoms and representatives below shift by the same
    // amount and their numbers keep matching.
    const int lastNumber = atoms.empty() ? 0 : ParseNumber(atoms.back().residueNumber);

    // The last present residue, in chain order, of the structure's last GSSU.
    int indexOffset = static_cast<int>(representatives.size());
    int numberOffset = lastNumber;
    if (!structure.gssus.empty()) {
        // Searches ChainOrder backwards: seconds from the last entry, head from its end, firsts
        // from the entry next to the head. The first present residue found ends all three loops.
        const cHairpin& last = structure.gssus.back();
        const PairResiude* z = nullptr;
        for (auto it = last.stem.pairs.rbegin(); !z && it != last.stem.pairs.rend(); ++it)
            if (it->second.IsPresent()) z = &it->second;
        for (auto it = last.head.pairs.rbegin(); !z && it != last.head.pairs.rend(); ++it)
            if (it->first.IsPresent()) z = &it->first;
        for (auto it = last.stem.pairs.begin(); !z && it != last.stem.pairs.end(); ++it)
            if (it->first.IsPresent()) z = &it->first;
        if (z) {
            // If that residue has index 11 and number "12", the piece's first residue, index 0 and
            // number "1", becomes index 12 and number "13". Without such a residue the table size
            // and the last atom's number serve as offsets.
            indexOffset = z->residueIndex + 1;
            numberOffset = ParseNumber(z->number);
        }
    }

    for (const auto& names : piece.chainResidueNames)
        structure.chainResidueNames[0].insert(structure.chainResidueNames[0].end(), names.begin(), names.end());
    // Takes only the first model of the piece and puts all its chains into the one target chain.
    auto appendAtoms = [lastNumber](std::vector<tPdbAtom>& target, const tModels& source) {
        if (source.empty()) return;
        for (const auto& chain : source[0])
            for (tPdbAtom atom : chain) {
                atom.residueNumber = std::to_string(ParseNumber(atom.residueNumber) + lastNumber);
                target.push_back(std::move(atom));
            }
    };
    appendAtoms(atoms, piece.models);
    appendAtoms(representatives, piece.ntResidues);

    for (cHairpin gssu : piece.gssus) {
        auto shift = [&](PairResiude& residue) {
            // Absent records are left as they are; giving them an index and number would disguise
            // the gap.
            if (!residue.IsPresent()) return;
            residue.residueIndex += indexOffset;
            residue.number = std::to_string(ParseNumber(residue.number) + numberOffset);
            residue.chainIndex = 0;
        };
        for (tPair& entry : gssu.stem.pairs) {
            shift(entry.first);
            shift(entry.second);
        }
        for (tPair& entry : gssu.head.pairs) {
            shift(entry.first);
            shift(entry.second);
        }
        structure.gssus.push_back(std::move(gssu));
    }
}

}  // namespace zelvanor
