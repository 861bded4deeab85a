#pragma once

// Small hand-made structures for the average builder's tests: every residue has a " P  " atom
// one angstrom above its representative " C4'" atom.

#include <map>
#include <string>
#include <vector>

#include "structure/rna_structure.hpp"

namespace zelvanor::testing {

struct tResidueSpec {
    char chain;
    std::string number;
    std::string base;
    t3DCoords c4;
};

inline tPdbAtom MakeAtom(const tResidueSpec& described, const std::string& atomName, const t3DCoords& coords) {
    tPdbAtom atom;
    atom.coords = coords;
    atom.atomName = atomName;
    atom.residueName = described.base;
    atom.chainId = described.chain;
    atom.element = atomName == " P  " ? "P" : "C";
    atom.residueNumber = described.number;
    atom.occupancy = 1.0;
    return atom;
}

// One model; chains in ascending chain-identifier order; residues in the given order.
inline cRNAStructure MakeStructure(const std::string& name, const std::vector<tResidueSpec>& residues) {
    cRNAStructure s;
    s.name = name;
    std::map<char, std::vector<tResidueSpec>> byChain;
    for (const auto& r : residues) byChain[r.chain].push_back(r);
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

// The residue record of residue index r of chain index c of model 0.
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

// A stem or head entry of chain-0 residue indices (-1: absent).
inline tPair Entry(const cRNAStructure& s, int first, int second = -1) {
    tPair entry;
    entry.first = Residue(s, first < 0 ? -1 : 0, first);
    entry.second = Residue(s, second < 0 ? -1 : 0, second);
    if (first >= 0 && second >= 0) {
        entry.pairType = "-----";
        entry.helixMark = '|';
    }
    return entry;
}

}  // namespace zelvanor::testing
