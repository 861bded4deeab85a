#pragma once

#include <string>
#include <utility>
#include <vector>

#include "compare/parameters.hpp"
#include "structure/rna_structure.hpp"

namespace zelvanor {

// The nucleotide list of one GSSU as the scoring sees it.
struct tGssuNucleotides {
    std::string structureName;
    int capacity = 0;
    int count = 0;
    std::vector<t3DCoords> points;   // capacity long, first count used
    std::vector<std::string> ntTypes;
    std::string labels;              // five characters per entry
    std::vector<PairResiude> residues;
};

tGssuNucleotides BuildGssuNucleotides(const cRNAStructure& structure, const cHairpin& gssu);

// The first index with the strictly smallest distance among the first n points;
// (-1, kNoScore) when n is 0.
std::pair<int, double> FindNearest(const std::vector<t3DCoords>& points, int n, const t3DCoords& point);

// Superposes and scores one candidate pair of triplets (T1 in the first structure, T2 in
// the second); a pruned candidate keeps the score kNoScore.
tSuperpositionResult EvaluateCandidate(const cRNAStructure& first, const cHairpin& firstGssu,
                                       const cRNAStructure& second, const cHairpin& secondGssu,
                                       const tDravexParameters& parameters, const std::array<PairResiude, 3>& t1,
                                       const std::array<PairResiude, 3>& t2, double bound);

// Best superposition of secondGssu onto firstGssu; candidates whose estimate reaches bound
// are dropped. Sets score, rotation, translation and triplet.
tSuperpositionResult CompareGssuPair(const cRNAStructure& first, const cHairpin& firstGssu,
                                     const cRNAStructure& second, const cHairpin& secondGssu,
                                     const tDravexParameters& parameters, double bound);

}  // namespace zelvanor
