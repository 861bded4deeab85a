#include <iostream>
#include <memory>

#include "average/merge.hpp"
#include "average/multi_align.hpp"
#include "driver/task_services.hpp"
#include "structure/message_error.hpp"

namespace zelvanor {

namespace {

[[noreturn]] void ReportMergeFailure(const std::exception& error) {
    std::cerr << "Exception while merging: " << error.what() << std::endl;
    // Retrying would select the same pair again: end the build.
    ThrowComposed(kBuildFailed);
}

}  // namespace

MAResult MultiAlignImpl0::Run() {
    if (input_->count < 2) ThrowComposed(kTooFewStructures);

    cDistanceMatrix matrix(*input_);
    cNJMatrix nj(matrix);
    auto& d = nj.Values();

    std::cout << "NJ mergiging ( " << input_->count << " structures) to merge: " << std::flush;
    while (matrix.N() > 2) {
        const auto snapshot = d;
        const auto [p, q] = SelectPair(d);
        tComparisonJob job = OrientedJob(matrix, p, q);
        const std::string name = MergeName(job);
        std::cout << name << "." << std::flush;
        try {
            auto merged = std::make_unique<cRNAStructure>(
                MergeJob(job, matrix.GssuDistanceLevel(), mergeCount_, mergedDistanceSum_));
            matrix.RemoveStructure(p);
            RemoveRowAndColumn(d, p);
            const int second = p < q ? q - 1 : q;
            matrix.RemoveStructure(second);
            RemoveRowAndColumn(d, second);
            matrix.AddStructure(std::move(merged), name, false);
            AppendMergedDistances(d, snapshot, p, q);
        } catch (const std::exception& error) {
            ReportMergeFailure(error);
        }
    }

    tComparisonJob job = OrientedJob(matrix, 0, 1);
    const std::string finalName = MergeName(job);
    std::cout << finalName << "." << std::flush;
    cRNAStructure average;
    try {
        average = MergeJob(job, matrix.GssuDistanceLevel(), mergeCount_, mergedDistanceSum_);
    } catch (const std::exception& error) {
        ReportMergeFailure(error);
    }

    std::cout << std::endl << "Input-Average distances: " << std::endl;
    const cStopwatch stopwatch;
    MAResult result = CompareInputsWithAverage(std::move(average), *input_);
    result.mergeOrder = finalName;
    std::cout << "Runtime: " << stopwatch.ElapsedSeconds() << std::endl;
    for (std::size_t i = 0; i < result.names.size(); ++i)
        std::cout << result.names[i] << ": " << result.distances[i] << std::endl;
    std::cout << "Mean     : " << result.mean << std::endl;
    std::cout << "Deviation: " << result.deviation << std::endl;
    return result;
}

}  // namespace zelvanor
