#include "model/index_check.hpp"

#include <vector>

namespace zelvanor {

namespace {

// -1 marks an absent residue (an unpaired GSSU entry, or one the PDB file lacked); any other
// residue index must point at a representative atom of model 0.
std::string ResidueProblem(const cRNAStructure& structure, const PairResiude& residue) {
    if (residue.residueIndex == -1) return residue.chainIndex < -1 ? "a negative chain index" : "";
    if (residue.residueIndex < 0) return "a negative residue index";
    if (structure.ntResidues.empty()) return "a residue, but the structure has no nucleotides";
    const auto& chains = structure.ntResidues[0];
    if (residue.chainIndex < 0 || residue.chainIndex >= static_cast<int>(chains.size()))
        return "chain index " + std::to_string(residue.chainIndex) + " of " + std::to_string(chains.size()) + " chains";
    const auto& chain = chains[static_cast<std::size_t>(residue.chainIndex)];
    if (residue.residueIndex >= static_cast<int>(chain.size()))
        return "residue index " + std::to_string(residue.residueIndex) + " of a chain of " +
               std::to_string(chain.size()) + " nucleotides";
    return "";
}

// Base pairs and stem entries: both ends are read wherever they are present.
std::string ListProblem(const cRNAStructure& structure, const std::vector<tPair>& list, const std::string& where) {
    for (std::size_t i = 0; i < list.size(); ++i)
        for (const PairResiude* residue : {&list[i].first, &list[i].second}) {
            const std::string problem = ResidueProblem(structure, *residue);
            if (!problem.empty()) return where + " entry " + std::to_string(i + 1) + " names " + problem;
        }
    return "";
}

// Head entries: the comparison takes every head entry's first end as a nucleotide of the GSSU,
// so it must be there. Their second end is read by nothing: where GSSU extraction put a whole
// crossing pair into the head, the merge re-points only the first end, and the second keeps an
// index of the structure it came from. Averages are stored with it as it is.
std::string HeadProblem(const cRNAStructure& structure, const std::vector<tPair>& head, const std::string& where) {
    for (std::size_t i = 0; i < head.size(); ++i) {
        const PairResiude& residue = head[i].first;
        const std::string problem =
            residue.IsPresent() ? ResidueProblem(structure, residue) : std::string("no residue");
        if (!problem.empty()) return where + " entry " + std::to_string(i + 1) + " names " + problem;
    }
    return "";
}

std::string GssusProblem(const cRNAStructure& structure, const std::vector<cHairpin>& gssus, const std::string& where) {
    for (std::size_t g = 0; g < gssus.size(); ++g) {
        const std::string gssu = where + " " + std::to_string(g + 1);
        std::string problem = ListProblem(structure, gssus[g].stem.pairs, gssu + " stem");
        if (problem.empty()) problem = HeadProblem(structure, gssus[g].head.pairs, gssu + " head");
        if (!problem.empty()) return problem;
    }
    return "";
}

}  // namespace

std::string FindIndexProblem(const cRNAStructure& structure) {
    // The comparison counts the nucleotides of model 0 for every GSSU.
    if (structure.ntResidues.empty() && !structure.gssus.empty()) return "GSSUs but no nucleotides";
    std::string problem = ListProblem(structure, structure.pairs, "base pair");
    for (const auto& [chain, list] : structure.pairsByChain)
        if (problem.empty()) problem = ListProblem(structure, list, "base pair of chain " + chain);
    if (problem.empty()) problem = GssusProblem(structure, structure.gssus, "GSSU");
    for (const auto& [chain, gssus] : structure.gssusByChain)
        if (problem.empty()) problem = GssusProblem(structure, gssus, "GSSU of chain " + chain);
    return problem;
}

}  // namespace zelvanor
