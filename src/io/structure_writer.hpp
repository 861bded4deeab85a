#pragma once

#include <string>

#include "base/geometry.hpp"
#include "model/rna_structure.hpp"

namespace zelvanor {

enum class tStructureFormat { Pdb, Mmcif };

// The format a structure file is in, told by content as the readers tell it (gzip looked into).
// A file that cannot be read counts as PDB; reading it reports the problem.
tStructureFormat FileFormatOf(const std::string& path);

// Writes every atom of the chains with the given ids (all chains when empty) of the structure's
// first model, moved to
// rotation * x + translation, with its own chain name, residue number, insertion code,
// alternate location and occupancy: PDB (a TER line after each chain) or mmCIF (an _atom_site
// table with the chains' full names). Throws cMessageError "Cannot write <path>: <reason>".
void WriteMovedStructure(const cPdbStructure& structure, const tMatrix3& rotation, const t3DCoords& translation,
                         const std::string& path, tStructureFormat format, const std::string& chainIds = {});

}  // namespace zelvanor
