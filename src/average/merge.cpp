#include "average/merge.hpp"

#include <array>
#include <utility>
#include <vector>

#include "average/merge_residues.hpp"
#include "average/run_together.hpp"
#include "compare/compare_structures.hpp"
#include "base/parallel_for.hpp"

namespace zelvanor {

namespace {

// The working record of one merge.
struct tMergeResult {
    const tComparisonJob* job = nullptr;
    const tBuilderSettings* settings = nullptr;
    double gssuDistanceLevel = 0.0;
    cBuildObserver* observer = nullptr;
    std::vector<cRNAStructure> aPieces;      // one per GSSU of A
    std::vector<cRNAStructure> aSideCopies;  // one per GSSU pair
    std::vector<cRNAStructure> bSideCopies;  // one per GSSU pair, moved onto A
    std::vector<cRNAStructure> mergedPieces; // one per GSSU pair
    cRNAStructure merged;
};

double Distance(const cRNAStructure& first, const cRNAStructure& second, const tDravexParameters& parameters) {
    return CompareStructures(first, second, parameters, false).score;
}

// Comparison i of the four of a merged structure with its parents A and B: (merged, A),
// (A, merged), (merged, B), (B, merged).
double ParentDistance(std::size_t i, const cRNAStructure& merged, const cRNAStructure& a, const cRNAStructure& b,
                      const tDravexParameters& parameters) {
    const cRNAStructure& parent = i < 2 ? a : b;
    return i % 2 == 0 ? Distance(merged, parent, parameters) : Distance(parent, merged, parameters);
}

// The four comparisons of a merged piece with its parents, each a task of its own.
std::array<double, 4> ParentDistances(const cRNAStructure& merged, const cRNAStructure& a, const cRNAStructure& b,
                                      const tDravexParameters& parameters) {
    std::array<double, 4> scores{};
    ParallelFor(0, 4, [&](std::size_t i) { scores[i] = ParentDistance(i, merged, a, b, parameters); });
    return scores;
}

class ParallelFullQVect {
public:
    explicit ParallelFullQVect(tMergeResult& result) : result_(result) {}
    void operator()(std::size_t g) const {
        result_.aPieces[g] = MakeGssuPiece(*result_.job->first, static_cast<int>(g));
    }

private:
    tMergeResult& result_;
};

// One GSSU pair k = (a, b): the average of A's GSSU a and B's GSSU b, or A's own GSSU when the
// pair is too distant or its average strays from its parents.
void MergeGssuPair(tMergeResult& result, std::size_t k) {
    const tComparisonJob& job = *result.job;
    const tBuilderSettings& settings = *result.settings;
    const tDravexParameters& parameters = settings.parameters;
    const auto [a, b] = job.chainPairs[k];

    const cRNAStructure aPiece = MakeGssuPiece(*job.first, a);
    const cRNAStructure bPiece = MakeGssuPiece(*job.second, b);
    const tSuperpositionResult pairResult = job.GetPairResult(a, b);
    const double d = pairResult.score;

    result.aSideCopies[k] = aPiece;
    if (d == kNoScore) {
        result.bSideCopies[k] = aPiece;
    } else {
        result.bSideCopies[k] = bPiece;
        MovePiece(result.bSideCopies[k], pairResult.rotation, pairResult.translation);
    }

    if (d > settings.diverMean * result.gssuDistanceLevel) {
        result.mergedPieces[k] = aPiece;
        return;
    }
    if (settings.mergeOrder == PATTERN) result.observer->PatternMergeStarted();
    cRNAStructure merged = MergeResidues(result.aSideCopies[k], result.bSideCopies[k], settings.mergeOrder, a, b);
    const std::array<double, 4> parentScores = ParentDistances(merged, aPiece, bPiece, parameters);
    const double pA = CombineScores(settings.meanKind, parentScores[0], parentScores[1]);
    const double pB = CombineScores(settings.meanKind, parentScores[2], parentScores[3]);
    if (pA + pB > kNoScore - 10 || pA + pB > settings.diverParent * d)
        result.mergedPieces[k] = aPiece;
    else
        result.mergedPieces[k] = std::move(merged);
}

class ParallelMerge {
public:
    explicit ParallelMerge(tMergeResult& result) : result_(result) {}
    void operator()(std::size_t k) const { MergeGssuPair(result_, k); }

private:
    tMergeResult& result_;
};

cRNAStructure MergeGssuByGssu(const tComparisonJob& job, const tBuilderSettings& settings, double gssuDistanceLevel,
                              cBuildObserver& observer) {
    tMergeResult result;
    result.job = &job;
    result.settings = &settings;
    result.gssuDistanceLevel = gssuDistanceLevel;
    result.observer = &observer;
    const int gssuCount = static_cast<int>(job.first->gssus.size());
    const int pairCount = static_cast<int>(job.chainPairs.size());
    result.aPieces.resize(static_cast<std::size_t>(gssuCount));
    result.aSideCopies.resize(static_cast<std::size_t>(pairCount));
    result.bSideCopies.resize(static_cast<std::size_t>(pairCount));
    result.mergedPieces.resize(static_cast<std::size_t>(pairCount));

    // A structure has a handful of GSSUs, of very different sizes: one per task, or a grain
    // larger than their number would leave the other threads idle.
    ParallelFor(0, static_cast<std::size_t>(gssuCount), ParallelFullQVect(result));
    ParallelFor(0, static_cast<std::size_t>(pairCount), ParallelMerge(result));

    bool first = true;
    std::size_t nextPair = 0;
    for (int g = 0; g < gssuCount; ++g) {
        const cRNAStructure* contribution = &result.aPieces[static_cast<std::size_t>(g)];
        if (nextPair < job.chainPairs.size() && job.chainPairs[nextPair].first == g)
            contribution = &result.mergedPieces[nextPair++];
        if (first) {
            result.merged = *contribution;
            first = false;
        } else {
            AppendPiece(result.merged, *contribution);
        }
    }
    return std::move(result.merged);
}

}  // namespace

cRNAStructure MergeCandidate(tComparisonJob& job, const tBuilderSettings& settings, double gssuDistanceLevel,
                             cBuildObserver& observer) {
    if (!job.computed) job.Compute();
    if (job.best.score < 1e-10) {
        observer.IdenticalStructuresMerged();
        return *job.first;
    }
    return MergeGssuByGssu(job, settings, gssuDistanceLevel, observer);
}

cParentCheck::cParentCheck(const cRNAStructure& merged, const tComparisonJob& job, const tBuilderSettings& settings)
    : merged_(merged), job_(job), settings_(settings) {}

void cParentCheck::Compare(std::size_t i) {
    scores_[i] = ParentDistance(i, merged_, *job_.first, *job_.second, settings_.parameters);
}

std::vector<std::function<void()>> cParentCheck::Comparisons() {
    std::vector<std::function<void()>> comparisons;
    for (std::size_t i = 0; i < scores_.size(); ++i) comparisons.emplace_back([this, i] { Compare(i); });
    return comparisons;
}

bool cParentCheck::Stands() const {
    // With ARITHM or GEOM two failed directions combine to infinity, hence the ">=".
    const double dA = CombineScores(settings_.meanKind, scores_[1], scores_[0]);
    const double dB = CombineScores(settings_.meanKind, scores_[3], scores_[2]);
    return !(dA >= kNoScore || dB >= kNoScore);
}

cRNAStructure MergeJob(tComparisonJob& job, const tBuilderSettings& settings, double gssuDistanceLevel, int& mergeCount,
                       double& mergedDistanceSum, cBuildObserver& observer) {
    cRNAStructure merged = MergeCandidate(job, settings, gssuDistanceLevel, observer);
    cParentCheck check(merged, job, settings);
    RunTogether(check.Comparisons());
    if (!check.Stands()) merged = *job.first;
    ++mergeCount;
    mergedDistanceSum += job.best.score;
    return merged;
}

}  // namespace zelvanor
