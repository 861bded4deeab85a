#include <iostream>
#include <memory>

#include "average/merge.hpp"
#include "average/multi_align.hpp"
#include "structure/message_error.hpp"

namespace zelvanor {

MAResult MultiAlignImpl1::Run() {
    if (input_->count < 2) ThrowComposed(kTooFewStructures);

    cDistanceMatrix matrix(*input_, settings_);
    while (matrix.N() > 2) {
        auto [merged, name] = MergeSelectedPair(matrix, mergeCount_, mergedDistanceSum_);
        try {
            matrix.AddStructure(std::move(merged), name, true);
        } catch (const std::exception& error) {
            EndBuildAfterMergeFailure(error);
        }
    }

    tComparisonJob job = OrientedJob(matrix, 0, 1);
    const std::string finalName = MergeName(job);
    std::cout << "Matching: " << finalName << std::endl;
    cRNAStructure average;
    try {
        average = MergeJob(job, settings_, matrix.GssuDistanceLevel(), mergeCount_, mergedDistanceSum_);
    } catch (const std::exception& error) {
        EndBuildAfterMergeFailure(error);
    }

    MAResult result = ReportVariantResult(std::move(average), finalName, mergedDistanceSum_, mergeCount_, *input_,
                                          settings_.parameters);
    std::cout << "mean     : " << result.mean << std::endl;
    std::cout << "deviation: " << result.deviation << std::endl;
    return result;
}

}  // namespace zelvanor
