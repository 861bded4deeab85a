#pragma once

#include <exception>
#include <string>

#include "average/ma_result.hpp"

namespace zelvanor {

// What an average builder tells the task that runs it, as it happens; the builders print
// nothing. Every call comes from the thread that runs the builder, except
// PatternMergeStarted, which comes from the parallel workers of a merge.
class cBuildObserver {
public:
    virtual ~cBuildObserver() = default;
    virtual void DistanceMatrixStarted() {}
    virtual void DistanceMatrixFinished() {}
    // The merges start from this many structures; `steps` merges make the average.
    virtual void MergesStarted(int /*structures*/, int /*steps*/) {}
    // The merge of the pair named in bracket form ("(a-b)") starts.
    virtual void MergeStarted(const std::string& /*mergeName*/) {}
    // The two structures of the merge are the same: the first is taken as it is.
    virtual void IdenticalStructuresMerged() {}
    // A GSSU pair is about to be merged in PATTERN order.
    virtual void PatternMergeStarted() {}
    // `done` merge steps of those announced by MergesStarted are finished.
    virtual void MergeStepDone(int /*done*/) {}
    // A merge step failed; the build then ends with kBuildFailed.
    virtual void MergeFailed(const std::exception& /*error*/) {}
    // The average is made (its merge order and the mean score of the merged pairs); the
    // inputs are compared with it next.
    virtual void AverageMerged(const std::string& /*mergeOrder*/, double /*meanMergedDistance*/) {}
    virtual void InputsCompared(const MAResult& /*result*/) {}
};

}  // namespace zelvanor
