/*
 * Looks for the run of GSSU pairs that aligns two structures with the lowest score. SearchChains
 * scores each GSSU of the first structure against each of the second, takes the lowest-scoring
 * pairs as seeds and extends every seed along both diagonals of the matrix; the best chain
 * supplies the score and its seed the placement. The plain comparison adds times and an optional
 * refit, the job variant hands out the matrix and pairs, and the symmetric one merges the scores
 * of both directions. kNoScore marks a result that found nothing.
 */
#include "compare/compare_structures.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>


#include "compare/finish_comparison.hpp"
#include "compare/gssu_match.hpp"

namespace zelvanor {

namespace {

struct tCandidate {
    double score;
    int i;
    int j;
};

// The part of a rotation-difference penalty that depends on one cell.
double RotationPenalty(const tMatrix3& reference, const tMatrix3& cell) {
    // Equal rotations give column sums of 0 and the minimum penalty of 1. Identity against a half
    // turn about z leaves the halved difference diag(1, 1, 0), column sums 1, 1, 0 and a penalty
    // of 2 / 3 + 1, about 1.67.
    const tMatrix3 d = MatDiv(MatSub(reference, cell), 2.0);
    double sumOfSquares = 0.0;
    double s[3];
    for (int c = 0; c < 3; ++c) s[c] = d[0][c] + d[1][c] + d[2][c];
    sumOfSquares = s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
    return std::fabs(sumOfSquares / 3.0) + 1.0;
}

// The GSSU pair search and the chain search shared by the plain and the job comparison. matrix
// is nA x nB and receives every computed cell; chainPairs, when given, receives the pair list
// of every improving chain.
tSuperpositionResult SearchChains(const cRNAStructure& first, const cRNAStructure& second,
                                  const tDravexParameters& parameters, tPairResultMatrix& matrix,
                                  std::vector<std::pair<int, int>>* chainPairs) {
    tSuperpositionResult result;
    const int nA = static_cast<int>(first.gssus.size());
    const int nB = static_cast<int>(second.gssus.size());
    const int k = parameters.p_top_k_gssu;

    std::vector<tCandidate> candidates;
    candidates.reserve(static_cast<std::size_t>(nA) * static_cast<std::size_t>(nB));
    auto byScore = [](const tCandidate& a, const tCandidate& b) { return a.score < b.score; };
    double bound = kNoScore;
    for (int i = 0; i < nA; ++i) {
        for (int j = 0; j < nB; ++j) {
            // bound stays kNoScore until k candidates exist, then holds the k-th lowest score so
            // far. A cell can therefore end up as kNoScore merely because its triplets were pruned
            // against bound.
            matrix[i][j] = CompareGssuPair(first, first.gssus[i], second, second.gssus[j], parameters, bound);
            const double score = matrix[i][j].score;
            candidates.push_back({score, i, j});
            const int c = static_cast<int>(candidates.size());
            // Re-sort only when the new score enters the top k; equal scores keep their order.
            if (k >= 1 && (c == k || (c > k && candidates[k - 1].score > score))) {
                // With k = 2 and scores 5, 3, 4, the second score sorts the list to 3, 5 and sets
                // bound to 5; then 4 beats 5, which gives 3, 4, 5 and bound 4.
                std::stable_sort(candidates.begin(), candidates.end(), byScore);
                bound = candidates[k - 1].score;
            }
        }
    }

    std::vector<std::pair<int, int>> pairList;
    std::vector<double> scoreList;
    std::vector<double> penaltyList;
    // With fewer than k candidates no sort has run, and all of them become seeds in matrix order.
    // A k of zero or less gives no seeds, so the initial result is returned.
    const int seeds = std::min<long long>(std::max(k, 0), static_cast<long long>(candidates.size()));
    for (int t = 0; t < seeds; ++t) {
        const int seedI = candidates[t].i;
        const int seedJ = candidates[t].j;
        pairList.clear();
        scoreList.clear();
        penaltyList.clear();
        for (int pass = 0; pass < 2; ++pass) {
            int V = 1;
            double S = matrix[seedI][seedJ].score;
            pairList.emplace_back(seedI, seedJ);
            scoreList.push_back(S);
            int refI = seedI;
            int refJ = seedJ;
            for (const int d : {+1, -1}) {
                // Pass 0 pairs both structures in the same order, pass 1 in opposite order. From
                // seed (2, 2) in a 5 x 5 matrix, pass 0 visits (3, 3), (4, 4), (1, 1), (0, 0) and
                // pass 1 visits (3, 1), (4, 0), (1, 3), (0, 4).
                const int stepJ = pass == 0 ? d : -d;
                for (int a = seedI + d, b = seedJ + stepJ; a >= 0 && a < nA && b >= 0 && b < nB;
                     a += d, b += stepJ) {
                    tSuperpositionResult& cell = matrix[a][b];
                    // The cell may have been pruned against the seed bound, so it is searched
                    // again without one. The reference writes the outcome back to matrix, where
                    // later seeds reuse it.
                    if (cell.score == kNoScore)
                        cell = CompareGssuPair(first, first.gssus[a], second, second.gssus[b], parameters, kNoScore);
                    const double penalty = RotationPenalty(matrix[refI][refJ].rotation, cell.rotation);
                    // A cell that still has no score is passed over without ending the walk.
                    if (cell.score != kNoScore) {
                        penaltyList.push_back(penalty);
                        S += cell.score;
                        pairList.emplace_back(a, b);
                        scoreList.push_back(cell.score);
                        ++V;
                        refI = a;
                        refJ = b;
                    }
                }
            }
            const double P = static_cast<double>(penaltyList.size());
            double sigma = 0.0;
            for (const double penalty : penaltyList) sigma += penalty;
            // nA + nB - 2V counts the GSSUs left unpaired in both structures, so longer chains
            // score lower. In pass 0 with nA = 3, nB = 4, V = 2, S = 6, one penalty of 1 and a
            // weight of 1, Y is 2 / 2 * 6 / 2 * 4 * 2 = 24.
            const double Y = (1.0 + parameters.p_rotation_penalty * sigma) / (P + 1.0) * S / static_cast<double>(V) *
                             static_cast<double>(nA + nB - 2 * V + 1) * 2.0;
            // The strict comparison keeps the earlier chain on ties. The placement is the seed
            // cell's own, not a fit over the whole chain.
            if (result.score > Y) {
                const tSuperpositionResult& seedCell = matrix[seedI][seedJ];
                result.score = Y;
                result.rotation = seedCell.rotation;
                result.translation = seedCell.translation;
                result.triplet = seedCell.triplet;
                result.alignedGssus = pairList;
                result.gssuPairScores = scoreList;
                result.rotationPenalties = penaltyList;
                if (chainPairs != nullptr) *chainPairs = pairList;
            }
        }
    }
    return result;
}

tPairResultMatrix MakeMatrix(int nA, int nB) {
    return tPairResultMatrix(static_cast<std::size_t>(nA), std::vector<tSuperpositionResult>(static_cast<std::size_t>(nB)));
}

}  // namespace

tSuperpositionResult CompareStructures(const cRNAStructure& first, const cRNAStructure& second,
                                       const tDravexParameters& parameters,
                                       bool extraSuperposition) {
    const tTimestamp start = std::chrono::system_clock::now();
    tPairResultMatrix matrix = MakeMatrix(static_cast<int>(first.gssus.size()), static_cast<int>(second.gssus.size()));
    tSuperpositionResult result = SearchChains(first, second, parameters, matrix, nullptr);
    // Without a score there is no placement to refit.
    if (result.score != kNoScore && extraSuperposition) RefitOverMutualNeighbours(first, second, result);
    // Set after the search, because SearchChains returns a fresh result that would overwrite them.
    result.startTime = start;
    result.endTime = std::chrono::system_clock::now();
    return result;
}

tSuperpositionResult CompareStructuresForJob(const cRNAStructure& first, const cRNAStructure& second,
                                             const tDravexParameters& parameters, tPairResultMatrix& matrix,
                                             std::vector<std::pair<int, int>>& chainPairs) {
    // Working directly in the caller's matrix copies every computed cell to it; a matrix of the
    // wrong shape is brought to nA x nB first so no cell lies outside it.
    const std::size_t nA = first.gssus.size();
    const std::size_t nB = second.gssus.size();
    // Growing is enough: rows and cells beyond nA and nB are not read by the search.
    if (matrix.size() < nA) matrix.resize(nA);
    for (std::size_t i = 0; i < nA; ++i)
        if (matrix[i].size() < nB) matrix[i].resize(nB);
    return SearchChains(first, second, parameters, matrix, &chainPairs);
}

tSuperpositionResult CompareSymmetric(const cRNAStructure& first, const cRNAStructure& second,
                                      const tDravexParameters& parameters, tMeanKind meanKind) {
    tSuperpositionResult forward = CompareStructures(first, second, parameters, false);
    const tSuperpositionResult backward = CompareStructures(second, first, parameters, false);
    // Only the score is combined; the placement, pairs and times stay those of the first-to-second
    // run.
    forward.score = CombineScores(meanKind, backward.score, forward.score);
    return forward;
}

// For 2 and 8, ARITHM gives 5, GEOM 4 and MIN 2; an unlisted kind is treated as MIN.
double CombineScores(tMeanKind meanKind, double a, double b) {
    switch (meanKind) {
        case ARITHM:
            return (a + b) * 0.5;
        case GEOM:
            return std::sqrt(a * b);
        case MIN:
        default:
            return std::min(a, b);
    }
}

}  // namespace zelvanor
