#pragma once

#include <vector>

#include "base/geometry.hpp"
#include "base/short_text.hpp"
#include "model/rna_structure.hpp"

namespace zelvanor {

// A heavy atom of a nucleotide, under its name as the file writes it (columns 13-16).
struct tMetricAtom {
    cShortText name;
    t3DCoords coords;
};

// One nucleotide as the assessment metrics see it: its heavy atoms of the first model, the first
// alternate location of each (the reader keeps only that one), one atom per name.
struct tMetricResidue {
    char chainId = 'A';
    cShortText number;
    char insertionCode = ' ';
    cShortText name;
    int chainOrder = 0;  // the chain's position among the structure's selected chains
    std::vector<tMetricAtom> atoms;
    int c3Prime = -1;  // index of the C3' atom in atoms; -1 when it has none

    // Index in atoms of the atom of that name; -1 when the residue lacks it.
    int AtomIndex(const cShortText& atomName) const;
};

// The nucleotides of a structure in the order of its chains and residues (model 0 of ntResidues),
// with the position of each chain's first nucleotide, so that a base pair's (chainIndex,
// residueIndex) finds its residue.
struct tMetricStructure {
    std::vector<tMetricResidue> residues;
    std::vector<int> chainStarts;  // one per chain of ntResidues[0], then the total

    // The residue of a located pair end; -1 for one outside the structure.
    int ResidueOf(int chainIndex, int residueIndex) const;
};

tMetricStructure MetricStructureOf(const cRNAStructure& structure);

// Whether an atom counts as a heavy atom: by its element, or by its name when the line has no
// element (hydrogen and deuterium names start with H or D after any digits).
bool IsHeavyAtom(const tPdbAtom& atom);

}  // namespace zelvanor
