#pragma once

#include <array>
#include <optional>
#include <vector>

#include "base/geometry.hpp"

namespace zelvanor {

// A base pair as found, with the data the ordering uses (origins and axes rounded to 1e-4 as
// the analysis program stores them).
struct tFoundPair {
    int base1 = -1;  // the base that found its partner
    int base2 = -1;
    int watsonCrick = -1;  // 2 canonical, 1 wobble-like, -1 other
    t3DCoords origin;      // mid-point of the two base origins
    std::array<t3DCoords, 3> axes1;
    std::array<t3DCoords, 3> axes2;
};

// The backbone atoms that link a base's nucleotide to its neighbours.
struct tBaseLinkAtoms {
    std::optional<t3DCoords> o3;
    std::optional<t3DCoords> p;
};

// Output order of the pairs: stacked pairs follow each other as helices, and within a helix
// strand I runs 5' to 3'. marks[k] is the helix mark of position k: 1 isolated pair, 9 last
// pair of a helix, 0 otherwise.
struct tPairOrder {
    std::vector<int> order;     // pair numbers (0-based) in output order
    std::vector<bool> swapped;  // per pair: base2 plays strand I
    std::vector<int> marks;     // per output position
};

tPairOrder OrderPairs(const std::vector<tFoundPair>& pairs, const std::vector<tBaseLinkAtoms>& links);

// Value rounded to 1e-4, half away from zero.
double RoundedToTenThousandths(double value);

}  // namespace zelvanor
