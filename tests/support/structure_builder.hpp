#pragma once

// Small structures built in memory: one model in which every residue has a representative
// " C4'" atom and a " P  " atom one angstrom above it, and the pair records that name them.

#include <map>
#include <string>
#include <vector>

#include "model/rna_structure.hpp"

namespace zelvanor::testing_support {

struct tResidueSpec {
    char chain = 'A';
    std::string number;  // empty: the next number of its chain, counted from 1
    std::string base = "G";
    t3DCoords c4;
    char insertion = ' ';
};

inline tPdbAtom MakeAtom(const tResidueSpec& described, const std::string& atomName, const t3DCoords& coords) {
    tPdbAtom atom;
    atom.coords = coords;
    atom.atomName = atomName;
    atom.residueName = described.base;
    atom.chainId = described.chain;
    atom.element = atomName == " P  " ? "P" : "C";
    atom.residueNumber = described.number;
    atom.insertionCode = described.insertion;
    atom.occupancy = 1.0;
    return atom;
}

// Chains in ascending chain-identifier order; residues in the given order within their chain.
inline cRNAStructure MakeStructure(const std::vector<tResidueSpec>& residues, const std::string& name = "test") {
    cRNAStructure s;
    s.name = name;
    std::map<char, std::vector<tResidueSpec>> byChain;
    for (tResidueSpec r : residues) {
        std::vector<tResidueSpec>& chain = byChain[r.chain];
        if (r.number.empty()) r.number = std::to_string(chain.size() + 1);
        chain.push_back(r);
    }
    s.models.assign(1, {});
    s.ntResidues.assign(1, {});
    for (const auto& [chain, list] : byChain) {
        std::vector<tPdbAtom> atoms, representatives;
        std::vector<std::string> names;
        for (const auto& r : list) {
            atoms.push_back(MakeAtom(r, " P  ", r.c4 + t3DCoords{0.0, 0.0, 1.0}));
            atoms.push_back(MakeAtom(r, " C4'", r.c4));
            representatives.push_back(atoms.back());
            names.push_back(r.base);
        }
        s.models[0].push_back(atoms);
        s.ntResidues[0].push_back(representatives);
        s.chainResidueNames.push_back(names);
    }
    return s;
}

// The residue record of residue index r of chain index c of model 0 (either negative: absent).
inline PairResiude Residue(const cRNAStructure& s, int c, int r) {
    PairResiude res;
    if (c < 0 || r < 0) return res;
    const tPdbAtom& atom = s.ntResidues[0][c][r];
    res.chain = std::string(1, atom.chainId);
    res.number = atom.residueNumber;
    res.base = atom.residueName;
    res.chainIndex = c;
    res.residueIndex = r;
    return res;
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

// A stem or head entry of chain-0 residue indices (-1: absent): a pair when both are given.
inline tPair Entry(const cRNAStructure& s, int first, int second = -1) {
    if (first >= 0 && second >= 0) return BasePair(s, first, second);
    tPair entry;
    entry.first = Residue(s, first < 0 ? -1 : 0, first);
    entry.second = Residue(s, second < 0 ? -1 : 0, second);
    return entry;
}

}  // namespace zelvanor::testing_support
