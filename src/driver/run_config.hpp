#pragma once

#include <cstdint>
#include <string>

namespace zelvanor {

enum tNjAlgorithm { STANDARD = 0, RECALC = 1, ALL = 2 };
enum tMeanKind { MIN = 0, ARITHM = 1, GEOM = 2 };
enum tMergeOrder { ALTERNATING = 0, PATTERN = 1 };

// Settings that are not comparison parameters: threads and the average builder's switches.
struct tRunConfig {
    std::int32_t threads = -1;  // -1: the scheduler's automatic choice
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
void ReadRunConfig(const std::string& fileName);

}  // namespace zelvanor
