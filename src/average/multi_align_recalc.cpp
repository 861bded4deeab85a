/*
 * Shrinks the matrix by one structure per round until two remain for the closing merge.
 */
#include <memory>

#include "average/multi_align.hpp"
#include "base/message_error.hpp"

namespace zelvanor {

MAResult MultiAlignImpl1::Run() {
    if (input_->count < 2) ThrowComposed(kTooFewStructures);

    const std::unique_ptr<cDistanceMatrix> working = StartMerges();
    cDistanceMatrix& matrix = *working;
    while (matrix.N() > 2) {
        auto [merged, name] = MergeSelectedPair(matrix);
        try {
            // The parents have already left the matrix, so a failure here ends the build.
            matrix.AddStructure(std::move(merged), name, true);
        } catch (const std::exception& error) {
            EndBuildAfterMergeFailure(error);
        }
    }

    return MergeLastPair(matrix);
}

}  // namespace zelvanor
