#pragma once

#include <string>
#include <string_view>

namespace zelvanor {

// The built-in annotation of a structure file (PDB or mmCIF, gzipped or not), as
// AnnotateBasePairs gives it; an unreadable file throws cMessageError naming it.
std::string AnnotateBasePairFile(const std::string& pdbPath, std::string_view chains = {});

}  // namespace zelvanor
