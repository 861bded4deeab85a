/*
 * Prints the stages of an average build in the wording of the chosen builder and drives a progress
 * line beside them. MergesStarted creates the progress line, MergeStepDone advances it, and
 * AverageMerged or MergeFailed ends it. One stopwatch serves two timings: DistanceMatrixStarted
 * and AverageMerged restart it, DistanceMatrixFinished and InputsCompared read it, so each reading
 * must follow its own restart.
 */
#include "report/average_console.hpp"

#include <string>

namespace zelvanor {

namespace {

tNjAlgorithm BuilderOf(int njAlgorithm) {
    // Any value other than RECALC or ALL falls back to STANDARD.
    return njAlgorithm == RECALC ? RECALC : njAlgorithm == ALL ? ALL : STANDARD;
}

}  // namespace

cAverageConsole::cAverageConsole(std::ostream& out, std::ostream& err, int njAlgorithm, bool showProgress,
                                 bool clearBeforeOutput)
    : out_(out),
      err_(err),
      builder_(BuilderOf(njAlgorithm)),
      showProgress_(showProgress),
      clearBeforeOutput_(clearBeforeOutput) {}

std::ostream& cAverageConsole::Out() {
    if (progress_ && clearBeforeOutput_) progress_->Interrupt();
    return out_;
}

void cAverageConsole::AnnounceBuilder() {
    switch (builder_) {
        case RECALC: out_ << "NJ - recalculate" << std::endl; break;
        case ALL: out_ << "NJ, recalculate if necessary" << std::endl; break;
        default: out_ << "Using the standard NJ algorithm..." << std::endl; break;
    }
}

void cAverageConsole::DistanceMatrixStarted() {
    out_ << "Computing distances matrix for NJ..." << std::endl;
    clock_ = cStopwatch();
}

void cAverageConsole::DistanceMatrixFinished() {
    out_ << "Distance matrix computation runtime: " << clock_.ElapsedSeconds() << std::endl;
}

void cAverageConsole::MergesStarted(int structures, int steps) {
    // The line is left open so that MergeStarted can append each name, and the flush shows it at
    // once. AverageMerged ends it.
    if (builder_ == STANDARD) out_ << "NJ mergiging ( " << structures << " structures) to merge: " << std::flush;
    progress_ = std::make_unique<cProgress>(err_, "Average merge steps", steps, showProgress_);
}

void cAverageConsole::MergeStarted(const std::string& mergeName) {
    if (builder_ == STANDARD)
        Out() << mergeName << "." << std::flush;
    else
        Out() << "Matching: " << mergeName << std::endl;
}

void cAverageConsole::IdenticalStructuresMerged() { Out() << "no need to compute" << std::endl; }

void cAverageConsole::PatternMergeStarted() {
    // Held over both the interruption and the write, since Out touches the shared progress line as
    // well as the stream.
    const std::lock_guard<std::mutex> lock(patternMarks_);
    Out() << "PM";
}

void cAverageConsole::MergeStepDone(int /*done*/) {
    // The count passed in is ignored, so each finished step needs exactly one call.
    if (progress_) progress_->Advance();
}

void cAverageConsole::MergeFailed(const std::exception& error) {
    progress_.reset();  // ends the progress line before the message
    if (builder_ == STANDARD) err_ << "Exception while merging: ";
    err_ << error.what() << std::endl;
}

void cAverageConsole::AverageMerged(const std::string& mergeOrder, double meanMergedDistance) {
    if (progress_) progress_->Finish();
    // From here Out has no line to interrupt, and later text goes straight to out_.
    progress_.reset();
    if (builder_ == STANDARD) {
        out_ << std::endl << "Input-Average distances: " << std::endl;
    } else {
        out_ << "the sequence: " << mergeOrder << std::endl;
        out_ << "score: " << meanMergedDistance << std::endl;
        out_ << "match with originals: " << std::endl;
    }
    clock_ = cStopwatch();
}

void cAverageConsole::InputsCompared(const MAResult& result) {
    if (builder_ == STANDARD)
        out_ << "Runtime: " << clock_.ElapsedSeconds() << std::endl;
    else
        out_ << "compute time " << static_cast<unsigned>(clock_.ElapsedMilliseconds()) << std::endl;
    // distances is read by the index of names, so it must be at least as long.
    for (std::size_t i = 0; i < result.names.size(); ++i) out_ << result.names[i] << ": " << result.distances[i] << std::endl;
    // With ALL neither mean nor deviation is printed.
    if (builder_ == STANDARD) {
        out_ << "Mean     : " << result.mean << std::endl;
        out_ << "Deviation: " << result.deviation << std::endl;
    } else if (builder_ == RECALC) {
        out_ << "mean     : " << result.mean << std::endl;
        out_ << "deviation: " << result.deviation << std::endl;
    }
}

}  // namespace zelvanor
