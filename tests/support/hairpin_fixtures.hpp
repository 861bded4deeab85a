#pragma once

// Hand-made GSSUs and structures for the comparison engine's tests.

#include <string>
#include <vector>

#include "structure_builder.hpp"

namespace zelvanor::testing_support {

// A residue given by its place first, as the engine's tests describe them: chain index 0 is
// chain A, numbers count from 1 in each chain.
struct tPlacedResidue {
    t3DCoords coords;
    std::string type = "G";
    int chain = 0;
};

inline cRNAStructure PlacedStructure(const std::vector<tPlacedResidue>& residues, const std::string& name = "test") {
    std::vector<tResidueSpec> described;
    for (const tPlacedResidue& r : residues)
        described.push_back({static_cast<char>('A' + r.chain), "", r.type, r.coords});
    return MakeStructure(described, name);
}

inline cHairpin MakeGssu(std::vector<tPair> stem, std::vector<tPair> head) {
    cHairpin h;
    h.stem.pairs = std::move(stem);
    h.head.pairs = std::move(head);
    return h;
}

// Two hairpins far apart: GSSU 0 (residues 0-4: c a h h b) and GSSU 1 (residues 5-10:
// c a h h h b), each with an unpaired 5' nucleotide c. The second structure of a pair moves
// each c by shift0 and shift1 along x and changes its type, so the matching GSSU pairs
// superpose exactly on their triplets and score only through c: 0.5 * (2 * shift) / n / n for
// a GSSU of n nucleotides (0.08 for GSSU 0 moved by 2, 0.0833... for GSSU 1 moved by 3).
inline cRNAStructure TwoHairpins(double shift0, double shift1, bool withSecondGssu = true, bool reversed = false) {
    const std::string cType = shift0 == 0.0 && shift1 == 0.0 ? "A" : "U";
    cRNAStructure s = PlacedStructure({{{shift0, -10, 0}, cType},
                                       {{0, 0, 0}},
                                       {{3, 8, 0}, "C"},
                                       {{7, 8, 1}, "A"},
                                       {{10, 0, 0}, "C"},
                                       {{100 + shift1, -12, 3}, cType},
                                       {{100, 0, 0}, "C"},
                                       {{102, 5, 4}, "U"},
                                       {{106, 6, -3}},
                                       {{109, 3, 2}, "A"},
                                       {{112, 0, 1}}});
    cHairpin g0 =
        MakeGssu({BasePair(s, 1, 4, "cW-W."), UnpairedFirst(s, 0)}, {UnpairedFirst(s, 2), UnpairedFirst(s, 3)});
    cHairpin g1 = MakeGssu({BasePair(s, 6, 10, "cW-W."), UnpairedFirst(s, 5)},
                           {UnpairedFirst(s, 7), UnpairedFirst(s, 8), UnpairedFirst(s, 9)});
    if (!withSecondGssu)
        s.gssus = {g0};
    else if (reversed)
        s.gssus = {g1, g0};
    else
        s.gssus = {g0, g1};
    return s;
}

}  // namespace zelvanor::testing_support
