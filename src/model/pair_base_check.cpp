#include "model/pair_base_check.hpp"

#include <optional>

namespace zelvanor {

namespace {

// 3DNA writes a residue name in three columns, right-aligned, padded with dots ("..G").
std::string DnaResidueName(const std::string& field) {
    std::string name;
    for (char c : field)
        if (c != '.' && c != ' ') name.push_back(c);
    return name;
}

// The PDB residue name of the located end, when it can be compared with the three columns
// 3DNA has for it; nothing for an end that is not located or whose name is longer.
std::optional<std::string> PdbResidueName(const tModels& ntResidues, const PairResiude& residue) {
    if (ntResidues.empty() || residue.chainIndex < 0 || residue.residueIndex < 0) return std::nullopt;
    const auto& chains = ntResidues[0];
    if (residue.chainIndex >= static_cast<int>(chains.size())) return std::nullopt;
    const auto& chain = chains[static_cast<std::size_t>(residue.chainIndex)];
    if (residue.residueIndex >= static_cast<int>(chain.size())) return std::nullopt;
    const std::string name = chain[static_cast<std::size_t>(residue.residueIndex)].residueName.str();
    if (name.empty() || name.size() > 3) return std::nullopt;
    return name;
}

}  // namespace

void CheckPairBases(const std::string& dnaPath, const std::string& pdbPath, const tModels& ntResidues,
                    const cChainNames& chainNames, const std::vector<tPair>& pairs, std::vector<std::string>& warnings) {
    int compared = 0;
    int disagreeing = 0;
    std::string firstExample;
    for (const tPair& pair : pairs) {
        bool comparedPair = false;
        bool disagrees = false;
        for (const PairResiude* end : {&pair.first, &pair.second}) {
            const std::optional<std::string> pdbName = PdbResidueName(ntResidues, *end);
            if (!pdbName) continue;
            comparedPair = true;
            const std::string dnaName = DnaResidueName(end->name);
            if (dnaName == *pdbName) continue;
            disagrees = true;
            if (firstExample.empty() && !end->chain.empty())
                firstExample = chainNames.RealName(end->chain[0]) + "-" + end->number + " is " + dnaName +
                               " in the 3DNA file but " + *pdbName + " in the PDB file";
        }
        compared += comparedPair ? 1 : 0;
        disagreeing += disagrees ? 1 : 0;
    }
    if (disagreeing <= kBaseDisagreementsAllowed || 10 * disagreeing <= compared) return;
    warnings.push_back(dnaPath + ": " + std::to_string(disagreeing) + " of " + std::to_string(compared) +
                       " base pairs name bases other than those of the same residues in " + pdbPath + " (first: " +
                       firstExample + "); it is probably the 3DNA output of another structure.");
}

}  // namespace zelvanor
