#include <memory>

#include "average/multi_align.hpp"
#include "structure/message_error.hpp"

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
            auto merged = std::make_unique<cRNAStructure>(Merge(job, name, matrix.GssuDistanceLevel()));
            matrix.RemoveStructure(p);
            RemoveRowAndColumn(d, p);
            const int second = p < q ? q - 1 : q;
            matrix.RemoveStructure(second);
            RemoveRowAndColumn(d, second);
            matrix.AddStructure(std::move(merged), name, false);
            AppendMergedDistances(d, snapshot, p, q);
        } catch (const std::exception& error) {
            EndBuildAfterMergeFailure(error);
        }
    }

    return MergeLastPair(matrix);
}

}  // namespace zelvanor
