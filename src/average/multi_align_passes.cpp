/*
 * Builds the average in passes that pair off the working structures and hold the merged ones aside
 * until one or none is left, then return them to the matrix for the next pass.
 */
#include <memory>
#include <vector>

#include "average/multi_align.hpp"
#include "base/message_error.hpp"

namespace zelvanor {

MAResult MultiAlignImpl2::Run() {
    if (input_->count < 2) ThrowComposed(kTooFewStructures);

    const std::unique_ptr<cDistanceMatrix> working = StartMerges();
    cDistanceMatrix& matrix = *working;
    cRNAStructure average;
    std::string finalName;
    for (;;) {
        std::vector<std::unique_ptr<cRNAStructure>> merged;
        std::vector<std::string> names;
        while (matrix.N() > 1) {
            auto [structure, name] = MergeSelectedPair(matrix);
            merged.push_back(std::move(structure));
            names.push_back(std::move(name));
        }
        if (merged.empty()) ThrowComposed(kBuildFailed);  // a pass that cannot pair anything would repeat forever
        // An odd structure left over must still be merged, so a single result is not yet the end:
        // 5 structures become 3, then 2, then 1.
        if (merged.size() == 1 && matrix.N() == 0) {
            average = std::move(*merged.front());
            finalName = names.front();
            break;
        }
        for (std::size_t i = 0; i < merged.size(); ++i) matrix.AddStructure(std::move(merged[i]), names[i], true);
    }
    return CompareInputs(std::move(average), finalName);
}

}  // namespace zelvanor
