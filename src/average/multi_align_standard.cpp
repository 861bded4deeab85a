#include <memory>

#include "average/merge.hpp"
#include "average/multi_align.hpp"
#include "base/message_error.hpp"

namespace zelvanor {

MAResult MultiAlignImpl0::Run() {
    if (input_->count < 2) ThrowComposed(kTooFewStructures);

    const std::unique_ptr<cDistanceMatrix> working = StartMerges();
    cDistanceMatrix& matrix = *working;
    cNJMatrix nj(matrix);
    auto& d = nj.Values();

    while (matrix.N() > 2) {
        const auto snapshot = d;
        const auto [p, q] = SelectPair(d);
        tComparisonJob job = OrientedJob(matrix, p, q);
        const std::string name = MergeName(job);
        try {
            observer_.MergeStarted(name);
            auto merged =
                std::make_unique<cRNAStructure>(MergeCandidate(job, settings_, matrix.GssuDistanceLevel(), observer_));
            // The parents leave the matrix but are kept for the check of the merged structure,
            // which runs together with the comparisons of the merged structure with the rest:
            // one parallel step instead of two, each of too few comparisons to keep every
            // thread busy. Should the merged structure not stand for its parents, the first
            // parent takes its place, as MergeJob decides.
            const std::unique_ptr<cRNAStructure> parent = matrix.RemoveStructure(p);
            RemoveRowAndColumn(d, p);
            const int second = p < q ? q - 1 : q;
            const std::unique_ptr<cRNAStructure> otherParent = matrix.RemoveStructure(second);
            RemoveRowAndColumn(d, second);
            cParentCheck check(*merged, job, settings_);
            matrix.AddStructure(std::move(merged), name, false, check.Comparisons());
            if (!check.Stands()) {
                matrix.RemoveStructure(matrix.N() - 1);
                matrix.AddStructure(std::make_unique<cRNAStructure>(*job.first), name, false);
            }
            ++mergeCount_;
            mergedDistanceSum_ += job.best.score;
            observer_.MergeStepDone(mergeCount_);
            AppendMergedDistances(d, snapshot, p, q);
        } catch (const std::exception& error) {
            EndBuildAfterMergeFailure(error);
        }
    }

    return MergeLastPair(matrix);
}

}  // namespace zelvanor
