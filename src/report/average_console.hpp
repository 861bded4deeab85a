#pragma once

#include <memory>
#include <mutex>
#include <ostream>

#include "average/build_observer.hpp"
#include "average/builder_settings.hpp"
#include "report/progress.hpp"
#include "base/stopwatch.hpp"

namespace zelvanor {

// The console of an average build: the texts each builder has always shown on standard output
// (and its merge failures on standard error), plus, when wanted, a progress line of the merge
// steps on standard error.
class cAverageConsole : public cBuildObserver {
public:
    // clearBeforeOutput: standard output shares the terminal with the progress line, which is
    // then blanked before any text.
    cAverageConsole(std::ostream& out, std::ostream& err, int njAlgorithm, bool showProgress = false,
                    bool clearBeforeOutput = false);

    // The builder's opening line ("Using the standard NJ algorithm...", ...).
    void AnnounceBuilder();

    void DistanceMatrixStarted() override;
    void DistanceMatrixFinished() override;
    void MergesStarted(int structures, int steps) override;
    void MergeStarted(const std::string& mergeName) override;
    void IdenticalStructuresMerged() override;
    void PatternMergeStarted() override;
    void MergeStepDone(int done) override;
    void MergeFailed(const std::exception& error) override;
    void AverageMerged(const std::string& mergeOrder, double meanMergedDistance) override;
    void InputsCompared(const MAResult& result) override;

private:
    // Standard output, with the progress line out of the way.
    std::ostream& Out();

    std::ostream& out_;
    std::ostream& err_;
    const tNjAlgorithm builder_;
    const bool showProgress_;
    const bool clearBeforeOutput_;
    std::unique_ptr<cProgress> progress_;
    std::mutex patternMarks_;  // the PATTERN marks come from parallel workers
    cStopwatch clock_;
};

}  // namespace zelvanor
