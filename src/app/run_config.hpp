#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "average/builder_settings.hpp"
#include "compare/parameters.hpp"

namespace zelvanor {

// Settings that are not comparison parameters: threads and the average builder's switches.
struct tRunConfig {
    std::int32_t threads = -1;  // -1: one thread per processor the process may run on
    bool halfRotation = false;
    tNjAlgorithm njAlgorithm = STANDARD;
    tMeanKind meanKind = MIN;
    tMergeOrder mergeOrder = ALTERNATING;
    double diverMean = 0.9;
    double diverParent = 2.0;
    std::string highlight;
    bool script = false;
};

// The single process-wide instance; written once by a flow before any parallel work.
tRunConfig& GetRunConfig();

// Fills the instance from a "Key: value" file; a file that cannot be opened changes nothing.
// Returns a warning for each line that is probably not what the user meant (an unknown key, a
// value that does not read) and for a named file that cannot be opened; each says what is
// used instead.
std::vector<std::string> ReadRunConfig(const std::string& fileName);

// The flows' first step: reads the file, reports its warnings on standard error and limits the
// parallel loops to its thread count.
void ApplyRunConfig(const std::string& fileName);

// The process-wide comparison parameters: defaults at start, overridden only by an XML task.
// Tasks read them once and pass a copy down.
tDravexParameters CurrentParameters();
void SetCurrentParameters(const tDravexParameters& parameters);

// What the average builders need, from the run configuration and the current parameters.
tBuilderSettings CurrentBuilderSettings();

}  // namespace zelvanor
