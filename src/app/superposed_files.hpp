#pragma once

#include <string>
#include <vector>

#include "base/geometry.hpp"
#include "model/rna_structure.hpp"

namespace zelvanor {

// One structure of the --superposed folder and how it is placed onto the reference.
struct tPlacedStructure {
    std::string label;  // the input as given ("x.pdb", "x.pdb#2")
    std::string path;   // the file it was read from (its format is kept)
    const cRNAStructure* structure = nullptr;
    tMatrix3 rotation = IdentityMatrix();
    t3DCoords translation;
};

// Writes into folder: the reference as read ("<stem>.pdb" or ".cif"), every model moved onto it
// ("<stem>_superposed.pdb" or ".cif"; a model k >= 2 of a file "<stem>_model<k>_superposed"),
// every selected chain and atom with its own chain names and residue numbers, and
// "<reference stem>.pml" and "<reference stem>.cxc", which load them all from that folder.
// File names that would clash get "_" and their position among the inputs. Returns the
// files written, the scripts last. Throws cMessageError naming a file it cannot write.
std::vector<std::string> WriteSuperposedFolder(const std::string& folder, const tPlacedStructure& reference,
                                               const std::vector<tPlacedStructure>& models);

}  // namespace zelvanor
