#pragma once

// Small structures built in memory for the comparison engine's tests.

#include <string>
#include <vector>

#include "structure/rna_structure.hpp"

namespace zelvanor::testing {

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

}  // namespace zelvanor::testing
