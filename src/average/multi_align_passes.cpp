#include <iostream>
#include <memory>
#include <vector>

#include "average/merge.hpp"
#include "average/multi_align.hpp"
#include "structure/message_error.hpp"

namespace zelvanor {

MAResult MultiAlignImpl2::Run() {
    if (input_->count < 2) ThrowComposed(kTooFewStructures);

    cDistanceMatrix matrix(*input_);
    cRNAStructure average;
    std::string finalName;
    for (;;) {
        std::vector<std::unique_ptr<cRNAStructure>> merged;
        std::vector<std::string> names;
        while (matrix.N() > 1) {
            const cNJMatrix nj(matrix);
            const auto [p, q] = SelectPair(nj.Values());
            tComparisonJob job = OrientedJob(matrix, p, q);
            const std::string name = MergeName(job);
            std::cout << "Matching: " << name << std::endl;
            try {
                merged.push_back(std::make_unique<cRNAStructure>(
                    MergeJob(job, matrix.GssuDistanceLevel(), mergeCount_, mergedDistanceSum_)));
                names.push_back(name);
                matrix.RemoveStructure(p);
                matrix.RemoveStructure(p < q ? q - 1 : q);
            } catch (const std::exception& error) {
                std::cerr << error.what() << std::endl;
                // Retrying would select the same pair again: end the build.
                ThrowComposed(kBuildFailed);
            }
        }
        if (merged.empty()) ThrowComposed(kBuildFailed);  // a pass that cannot pair anything would repeat forever
        if (merged.size() == 1 && matrix.N() == 0) {
            average = std::move(*merged.front());
            finalName = names.front();
            break;
        }
        for (std::size_t i = 0; i < merged.size(); ++i) matrix.AddStructure(std::move(merged[i]), names[i], true);
    }

    MAResult result = ReportVariantResult(std::move(average), finalName, mergedDistanceSum_, mergeCount_, *input_);
    return result;
}

}  // namespace zelvanor
