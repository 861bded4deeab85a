#pragma once

#include <map>
#include <string>
#include <vector>

#include "model/pdb_records.hpp"
#include "model/rna_structure.hpp"

namespace zelvanor {

// Finds what is legal in a structure's specification but almost certainly not meant: a chain
// without nucleotides, a range or exclusion that names no residue, a 3DNA file whose pairs do
// not name residues of the PDB file. Each finding is a warning text that names the file and
// says what to check.
class cSelectionChecks {
public:
    // Notes the nucleotide residues (those with a P or C4' atom) of model 0 as read; the
    // messages name chains by their real names.
    cSelectionChecks(const std::string& pdbPath, const tModels& models, const cChainNames& chainNames);

    // The line that follows the "No nucleotide residues found" error: the chains that hold
    // nucleotides.
    std::string AvailableChainsLine() const;

    void CheckChains(const std::string& chains, std::vector<std::string>& warnings) const;
    void CheckRanges(const std::string& chains, const std::string& ranges, std::vector<std::string>& warnings) const;
    void CheckExclusions(const std::string& chains, const std::string& exclusions,
                         std::vector<std::string>& warnings) const;
    // The pairs as read, one orientation each, located among the selected residues.
    void CheckPairs(const std::string& dnaPath, const std::string& chains, const std::vector<tPair>& pairs,
                    std::vector<std::string>& warnings) const;

private:
    bool HasResidue(char chain, const std::string& number) const;
    std::string ChainList() const;
    // The ids the chains text selects; empty for all chains.
    std::string SelectedIds(const std::string& chains) const;

    std::string pdbPath_;
    cChainNames chainNames_;
    std::map<char, std::vector<std::string>> residues_;  // residue numbers per chain, file order
};

}  // namespace zelvanor
