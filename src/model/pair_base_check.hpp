#pragma once

#include <string>
#include <vector>

#include "model/chain_names.hpp"
#include "model/pdb_records.hpp"
#include "model/rna_structure.hpp"

namespace zelvanor {

// Whether the residue names that a 3DNA file writes for both ends of its base pairs are the
// names of the residues they locate in the PDB file. 3DNA copies them from the file it read, so
// the 3DNA output of the structure agrees everywhere; residue numbers that happen to exist in
// both while the bases differ are the 3DNA output of another structure. Adds one warning naming
// dnaPath when more than kBaseDisagreementsAllowed pairs, and more than a tenth of the pairs
// compared, disagree. Pairs are compared where an end is located in ntResidues (model 0).
inline constexpr int kBaseDisagreementsAllowed = 3;
void CheckPairBases(const std::string& dnaPath, const std::string& pdbPath, const tModels& ntResidues,
                    const cChainNames& chainNames, const std::vector<tPair>& pairs, std::vector<std::string>& warnings);

}  // namespace zelvanor
