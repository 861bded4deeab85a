#pragma once

#include <utility>
#include <vector>

#include "base/geometry.hpp"
#include "model/pdb_records.hpp"
#include "model/rna_structure.hpp"

namespace zelvanor {

// The agreement of a superposition itself: mutual nearest neighbours of the representative
// atoms and the figures derived from them.
struct tAgreement {
    std::vector<std::pair<int, int>> mutualPairs;
    double rmsd = 0.0;  // over the mutual pairs
    int aligned = 0;    // mutual pairs at most 4 A apart
    int exact = 0;      // of those, the pairs whose residue names agree
    // For each atom of the first list: its nearest atom of the second (-1 when the second is
    // empty) and the distance.
    std::vector<std::pair<int, double>> nearestOfFirst;
};

// a and b are the representative atoms of the two structures, b already superposed. With a
// threshold above 0 a row is appended to collector: for each atom of b, the nearest atom of a
// when closer than the threshold, else -1.
tAgreement MeasureAgreement(const std::vector<tPdbAtom>& a, const std::vector<tPdbAtom>& b,
                            std::vector<std::vector<int>>& collector, double threshold);

// The representative atoms of two structures, the second moved to rotation * x + translation,
// and their agreement.
struct tPlacedAgreement {
    std::vector<tPdbAtom> atoms1;
    std::vector<tPdbAtom> atoms2;  // placed
    tAgreement agreement;
    int smaller = 0;  // the smaller nucleotide count
};
tPlacedAgreement MeasurePlacedAgreement(const cRNAStructure& first, const cRNAStructure& second,
                                        const tMatrix3& rotation, const t3DCoords& translation);

}  // namespace zelvanor
