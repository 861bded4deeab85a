#pragma once

// Small structures built in memory for the comparison engine's tests.

#include <string>
#include <vector>

#include "structure/rna_structure.hpp"

namespace zelvanor::compare_testing {

struct tResidueSpec {
    t3DCoords coords;
    std::string type = "G";
    int chain = 0;
};

// A structure with one model; residues are appended to their chain in the given order.
inline cRNAStructure MakeStructure(const std::vector<tResidueSpec>& residues, const std::string& name = "test") {
    cRNAStructure s;
    s.name = name;
    s.ntResidues.resize(1);
    for (const tResidueSpec& r : residues) {
        if (static_cast<int>(s.ntResidues[0].size()) <= r.chain) s.ntResidues[0].resize(r.chain + 1);
        tPdbAtom atom;
        atom.coords = r.coords;
        atom.atomName = " C4'";
        atom.residueName = r.type;
        atom.chainId = static_cast<char>('A' + r.chain);
        atom.residueNumber = std::to_string(s.ntResidues[0][r.chain].size() + 1);
        s.ntResidues[0][r.chain].push_back(atom);
    }
    return s;
}

inline PairResiude Residue(const cRNAStructure& s, int chain, int index) {
    PairResiude r;
    r.chainIndex = chain;
    r.residueIndex = index;
    const tPdbAtom& atom = s.ntResidues[0][chain][index];
    r.chain = std::string(1, atom.chainId);
    r.number = atom.residueNumber;
    r.base = atom.residueName;
    return r;
}

inline tPair BasePair(const cRNAStructure& s, int i, int j, const std::string& type = "-----", int chain = 0) {
    tPair p;
    p.first = Residue(s, chain, i);
    p.second = Residue(s, chain, j);
    p.pairType = type;
    p.helixMark = '|';
    return p;
}

// An unpaired nucleotide held in first (second absent).
inline tPair UnpairedFirst(const cRNAStructure& s, int i, int chain = 0) {
    tPair p;
    p.first = Residue(s, chain, i);
    return p;
}

// An unpaired nucleotide held in second (first absent).
inline tPair UnpairedSecond(const cRNAStructure& s, int i, int chain = 0) {
    tPair p;
    p.second = Residue(s, chain, i);
    return p;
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
    cRNAStructure s = MakeStructure({{{shift0, -10, 0}, cType},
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
    cHairpin g0 = MakeGssu({BasePair(s, 1, 4, "cW-W."), UnpairedFirst(s, 0)}, {UnpairedFirst(s, 2), UnpairedFirst(s, 3)});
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

}  // namespace zelvanor::compare_testing
