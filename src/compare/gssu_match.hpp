#pragma once

#include <string>
#include <utility>
#include <vector>

#include "compare/parameters.hpp"
#include "model/rna_structure.hpp"

namespace zelvanor {

// The nucleotide list of one GSSU as the scoring sees it.
struct tGssuNucleotides {
    std::string structureName;
    int count = 0;
    std::vector<t3DCoords> points;  // count of them
    std::vector<std::string> ntTypes;
    std::string labels;  // five characters per entry
    std::vector<tResiduePlace> places;
};

tGssuNucleotides BuildGssuNucleotides(const cRNAStructure& structure, const cHairpin& gssu);

// Best superposition of secondGssu onto firstGssu; candidates whose estimate reaches bound
// are dropped. Sets score, rotation, translation and triplet.
tSuperpositionResult CompareGssuPair(const cRNAStructure& first, const cHairpin& firstGssu,
                                     const cRNAStructure& second, const cHairpin& secondGssu,
                                     const tDravexParameters& parameters, double bound);

}  // namespace zelvanor
