#pragma once

#include <string>

#include "base/geometry.hpp"
#include "model/rna_structure.hpp"

namespace zelvanor {

// Both writers print every atom of models[0][0] with the given chain letter, then a TER line.
// They report nothing themselves: when the file cannot be created or written they throw a
// composed cMessageError "Cannot write <path>: <reason>" and leave no file behind.
void WritePdb(const cRNAStructure& structure, const std::string& path, char chainLetter);
// The superposed writer moves every atom x to rotation * x + translation first.
void WriteSuperposedPdb(const cRNAStructure& structure, const tMatrix3& rotation, const t3DCoords& translation,
                        const std::string& path, char chainLetter);
// Where the superposed writer places a point, with its arithmetic (the translation first).
t3DCoords PlacedAsWritten(const tMatrix3& rotation, const t3DCoords& translation, const t3DCoords& point);

}  // namespace zelvanor
