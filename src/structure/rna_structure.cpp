/*
 * Moves atoms, counts nucleotides and looks up residues by chain and residue index. The
 * structure's counts and lookups read only the first model, ntResidues[0]. A bad chain index goes
 * to ThrowFixed, whereas a bad residue index prints a message and yields a default atom.
 */
#include "structure/rna_structure.hpp"

#include <iostream>

#include "structure/message_error.hpp"

namespace zelvanor {

void tPdbAtom::Transform(const tMatrix3& rotation, const t3DCoords& translation) {
    // The qualified name is needed: inside the member, plain Transform would find only the member
    // itself.
    coords = zelvanor::Transform(rotation, translation, coords);
}

// A stem entry adds one for each side that is present, a head entry always adds one: two stem
// entries with 2 and 1 sides present and 4 head entries give 7.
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
// Static, so that the reference GetNtCoords returns into this atom stays valid after the call.
const tPdbAtom& OutOfRangeAtom() {
    static const tPdbAtom atom{};
    return atom;
}
}  // namespace

const t3DCoords& cRNAStructure::GetNtCoords(const PairResiude& residue) const {
    // The empty test must come first, since the size test already reads ntResidues[0].
    if (ntResidues.empty() || residue.chainIndex < 0 ||
        residue.chainIndex >= static_cast<int>(ntResidues[0].size()))
        ThrowFixed("Chain index out of bounds.");
    const auto& chain = ntResidues[0][residue.chainIndex];
    if (residue.residueIndex < 0 || residue.residueIndex >= static_cast<int>(chain.size())) {
        std::cout << "Residue index out of bounds." << std::endl;
        return OutOfRangeAtom().coords;
    }
    return chain[residue.residueIndex].coords;
}

tPdbAtom cRNAStructure::GetNtResidue(PairResiude residue) const {
    if (ntResidues.empty() || residue.chainIndex < 0 ||
        residue.chainIndex >= static_cast<int>(ntResidues[0].size()))
        ThrowFixed("Chain index out of bounds.");
    const auto& chain = ntResidues[0][residue.chainIndex];
    if (residue.residueIndex < 0 || residue.residueIndex >= static_cast<int>(chain.size())) {
        std::cout << "Residue index out of bounds." << std::endl;
        return OutOfRangeAtom();
    }
    return chain[residue.residueIndex];
}

}  // namespace zelvanor
