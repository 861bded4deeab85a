#pragma once

#include <string>
#include <vector>

#include "average/builder_settings.hpp"
#include "base/geometry.hpp"
#include "model/rna_structure.hpp"

namespace zelvanor {

// The building blocks of a merge: single-GSSU structures ("pieces"), their residue-wise
// average and their concatenation into one chain.

// Position w in a part of J >= 1 entries that position v of a part of K >= J entries maps to:
// v * (J - 1) / max(K - 1, 1), rounded to the nearest integer with halves away from zero.
int CounterpartIndex(int v, int k, int j);

// One model, one chain: the residues of GSSU gssuIndex in chain order (stem firsts from the
// last entry to the first, head, stem seconds from the first entry to the last), renumbered
// from 1, with all their atoms; the GSSU re-pointed to the new positions is the only GSSU.
cRNAStructure MakeGssuPiece(const cRNAStructure& structure, int gssuIndex);

// Moves every atom and representative atom x of a structure to rotation * x + translation.
void MovePiece(cRNAStructure& piece, const tMatrix3& rotation, const t3DCoords& translation);

// The residue-wise average of two superposed pieces (first: A side, second: B side).
// aIndex and bIndex (the GSSU indices of the pair) only name the result.
cRNAStructure MergeResidues(const cRNAStructure& first, const cRNAStructure& second, tMergeOrder order, int aIndex,
                            int bIndex);

// Appends the piece's residues and its GSSU to the structure's only chain, continuing the
// structure's residue numbering and indices.
void AppendPiece(cRNAStructure& structure, const cRNAStructure& piece);

}  // namespace zelvanor
