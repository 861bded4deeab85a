#pragma once

#include <vector>

#include "annotate/annotation_input.hpp"
#include "annotate/base_frames.hpp"
#include "base/geometry.hpp"

namespace zelvanor {

// Outcome of testing whether two bases form a pair (lower score = better pair).
struct tPairCheck {
    bool isPair = false;
    int watsonCrick = -1;  // 2 canonical, 1 wobble-like, -1 other
    double score = 0.0;
};

// The analysis program's base-pair test: a geometric window (origin distance, vertical
// separation, angle between the base planes, glycosidic atom distance), no stacking
// overlap of the two base outlines, a base-base O/N contact; the score rewards coplanar
// close bases, canonical geometry and hydrogen bonds.
class cPairTester {
public:
    cPairTester(const std::vector<tAnnotationResidue>& residues, const std::vector<tBaseFrame>& bases);

    // Base i looking at base j (indices into the bases).
    tPairCheck Test(int i, int j) const;

    // Largest origin distance at which two bases can pair.
    static constexpr double kMaxOriginDistance = 15.0;

private:
    double OverlapArea(int i, int j, const t3DCoords& meanNormal) const;
    bool HasBaseContact(int i, int j) const;

    const std::vector<tAnnotationResidue>& residues_;
    const std::vector<tBaseFrame>& bases_;
    std::vector<std::vector<t3DCoords>> outlines_;  // per base; empty when a ring atom is missing
    std::vector<std::vector<int>> contactAtoms_;    // per base: its O/N base atoms
};

}  // namespace zelvanor
