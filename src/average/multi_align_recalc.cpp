#include <iostream>
#include <memory>

#include "average/merge.hpp"
#include "average/multi_align.hpp"
#include "structure/message_error.hpp"

namespace zelvanor {

namespace {

[[noreturn]] void ReportMergeFailure(const std::exception& error) {
    std::cerr << error.what() << std::endl;
    // Retrying would select the same pair again: end the build.
    ThrowComposed(kBuildFailed);
}

}  // namespace

MAResult MultiAlignImpl1::Run() {
    if (input_->count < 2) ThrowComposed(kTooFewStructures);

    cDistanceMatrix matrix(*input_);
    while (matrix.N() > 2) {
        const cNJMatrix nj(matrix);
        const auto [p, q] = SelectPair(nj.Values());
        tComparisonJob job = OrientedJob(matrix, p, q);
        const std::string name = MergeName(job);
        std::cout << "Matching: " << name << std::endl;
        try {
            auto merged = std::make_unique<cRNAStructure>(
                MergeJob(job, matrix.GssuDistanceLevel(), mergeCount_, mergedDistanceSum_));
            matrix.RemoveStructure(p);
            matrix.RemoveStructure(p < q ? q - 1 : q);
            matrix.AddStructure(std::move(merged), name, true);
        } catch (const std::exception& error) {
            ReportMergeFailure(error);
        }
    }

    tComparisonJob job = OrientedJob(matrix, 0, 1);
    const std::string finalName = MergeName(job);
    std::cout << "Matching: " << finalName << std::endl;
    cRNAStructure average;
    try {
        average = MergeJob(job, matrix.GssuDistanceLevel(), mergeCount_, mergedDistanceSum_);
    } catch (const std::exception& error) {
        ReportMergeFailure(error);
    }

    MAResult result = ReportVariantResult(std::move(average), finalName, mergedDistanceSum_, mergeCount_, *input_);
    std::cout << "mean     : " << result.mean << std::endl;
    std::cout << "deviation: " << result.deviation << std::endl;
    return result;
}

}  // namespace zelvanor
