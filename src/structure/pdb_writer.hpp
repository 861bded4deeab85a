#pragma once

#include <string>

#include "compare/parameters.hpp"
#include "structure/rna_structure.hpp"

namespace zelvanor {

// Both writers print every atom of models[0][0] with the given chain letter, then a TER line.
// They report nothing themselves: when the file cannot be created or written they throw a
// composed cMessageError "Cannot write <path>: <reason>" and leave no file behind.
void WritePdb(const cRNAStructure& structure, const std::string& path, char chainLetter);
void WriteSuperposedPdb(const cRNAStructure& structure, const tSuperpositionResult& result, const std::string& path,
                        char chainLetter);

}  // namespace zelvanor
