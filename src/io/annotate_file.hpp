#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/chain_names.hpp"
#include "model/pdb_records.hpp"

namespace zelvanor {

// The built-in annotation of a structure file (PDB or mmCIF, gzipped or not), as
// AnnotateBasePairs gives it; an unreadable file throws cMessageError naming it.
std::string AnnotateBasePairFile(const std::string& pdbPath, std::string_view chains = {});

// The built-in annotation of one model's atoms as read (chains in order, alternate locations
// blank, A and 1), its lines carrying modelNumber. Throws cMessageError for an atom without a
// residue name.
std::string AnnotateModelAtoms(const std::vector<std::vector<tPdbAtom>>& chains, const cChainNames& names,
                               int modelNumber);

}  // namespace zelvanor
