/*
 * Moves atoms, counts nucleotides and looks up representative atoms by chain and residue index.
 * The structure's counts and lookups read model 0 of ntResidues. Both GetNtResidue overloads and
 * the failing path of GetNtCoords go through one bounds check, so a bad index ends in the same
 * fixed text whichever way it came in.
 */
#include "model/rna_structure.hpp"

#include "base/message_error.hpp"

namespace zelvanor {

void tPdbAtom::Transform(const tMatrix3& rotation, const t3DCoords& translation) {
    // The namespace qualifier is needed: a plain Transform would find this two-argument member and
    // hide the free function.
    coords = zelvanor::Transform(rotation, translation, coords);
}

// Two full stem pairs, one stem entry with a single present end and three head entries give 4 + 1
// + 3 = 8. Head entries count without a look at their ends.
int cHairpin::GetNtCount() const {
    int count = 0;
    for (const tPair& entry : stem.pairs) {
        if (entry.first.IsPresent()) ++count;
        if (entry.second.IsPresent()) ++count;
    }
    return count + static_cast<int>(head.pairs.size());
}

std::vector<tPdbAtom> cRNAStructure::GetAllNtResidues() const {
    std::vector<tPdbAtom> all;
    if (ntResidues.empty()) return all;
    all.reserve(GetNtCount());
    for (const auto& chain : ntResidues[0]) all.insert(all.end(), chain.begin(), chain.end());
    return all;
}

int cRNAStructure::GetNtCount() const {
    if (ntResidues.empty()) return 0;
    int count = 0;
    for (const auto& chain : ntResidues[0]) count += static_cast<int>(chain.size());
    return count;
}

namespace {

// Loaded structures and stored averages hold valid indices only (the archive reader checks
// them), so a bad index is a fault in the caller's structure: it ends the work.
const tPdbAtom& RepresentativeAtom(const tModels& ntResidues, const tResiduePlace& residue) {
    // Emptiness is tested first, since ntResidues[0] does not exist without a model.
    if (ntResidues.empty() || residue.chainIndex < 0 || residue.chainIndex >= static_cast<int>(ntResidues[0].size()))
        ThrowFixed("Chain index out of bounds.");
    const auto& chain = ntResidues[0][residue.chainIndex];
    if (residue.residueIndex < 0 || residue.residueIndex >= static_cast<int>(chain.size()))
        ThrowFixed("Residue index out of bounds.");
    return chain[residue.residueIndex];
}

tResiduePlace PlaceOf(const PairResiude& residue) { return {residue.chainIndex, residue.residueIndex}; }

}  // namespace

const t3DCoords& cRNAStructure::NtCoordsOutOfRange(const PairResiude& residue) const {
    return RepresentativeAtom(ntResidues, PlaceOf(residue)).coords;
}

tPdbAtom cRNAStructure::GetNtResidue(PairResiude residue) const {
    return RepresentativeAtom(ntResidues, PlaceOf(residue));
}

tPdbAtom cRNAStructure::GetNtResidue(const tResiduePlace& place) const { return RepresentativeAtom(ntResidues, place); }

}  // namespace zelvanor
