#pragma once

#include <vector>

#include "base/geometry.hpp"

namespace zelvanor {

// The d0 of a TM-score normalised by a structure of `length` nucleotides (the RNA table).
double TmScoreD0(int length);

// How widely the superpositions are searched. The default is the search of the TM-score
// program: seed fits on fragments of the aligned residues of length L, L/2, L/4, ..., 4 and 3,
// from every start (about 20 starts per length above 20 aligned residues), each iterated over
// the residues within a distance cut-off. The few best superpositions are then refined by
// weighted fits to the local maximum of the score.
struct tTmSearch {
    std::vector<int> fragmentLengths;  // empty: L, L/2, L/4, ..., 4 and 3
    int startStep = 0;                 // 0: about 20 starts per length
    int iterations = 20;
    int refinements = 200;  // weighted fits at most per refined superposition
};

struct tTmResult {
    double score = 0.0;  // the best sum over the normalising length; 0 with fewer than 3 pairs
    tMatrix3 rotation = IdentityMatrix();  // model -> reference
    t3DCoords translation;
};

// The TM-score of the model's points (already matched one to one with the reference's) over
// the best superposition found, normalised by `length`.
tTmResult SearchTmScore(const std::vector<t3DCoords>& model, const std::vector<t3DCoords>& reference, int length,
                        const tTmSearch& search = {});

}  // namespace zelvanor
