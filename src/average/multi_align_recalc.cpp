#include <memory>

#include "average/multi_align.hpp"
#include "structure/message_error.hpp"

namespace zelvanor {

MAResult MultiAlignImpl1::Run() {
    if (input_->count < 2) ThrowComposed(kTooFewStructures);

    const std::unique_ptr<cDistanceMatrix> working = StartMerges();
    cDistanceMatrix& matrix = *working;
    while (matrix.N() > 2) {
        auto [merged, name] = MergeSelectedPair(matrix);
        try {
            matrix.AddStructure(std::move(merged), name, true);
        } catch (const std::exception& error) {
            EndBuildAfterMergeFailure(error);
        }
    }

    tComparisonJob job = OrientedJob(matrix, 0, 1);
    const std::string finalName = MergeName(job);
    cRNAStructure average;
    try {
        average = Merge(job, finalName, matrix.GssuDistanceLevel());
    } catch (const std::exception& error) {
        EndBuildAfterMergeFailure(error);
    }
    return CompareInputs(std::move(average), finalName);
}

}  // namespace zelvanor
