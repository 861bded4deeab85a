#pragma once

#include <optional>
#include <vector>

#include "metrics/correspondence.hpp"
#include "metrics/metric_residues.hpp"

namespace zelvanor {

// The local distance difference test (Mariani et al. 2013), without superposition: the distances
// between heavy atoms of different residues closer than this in the reference are counted.
inline constexpr double kLddtInclusionRadius = 15.0;
inline constexpr double kLddtThresholds[4] = {0.5, 1.0, 2.0, 4.0};

struct tLddtResult {
    std::optional<double> global;                  // null when the reference has no distance to count
    std::vector<std::optional<double>> perResidue;  // per reference residue; null for one without distances
};

// A distance is preserved at threshold t when both atoms (same names, corresponding residues)
// are in the model and the two distances differ by less than t.
tLddtResult MeasureLddt(const tMetricStructure& reference, const tMetricStructure& model,
                        const tCorrespondence& correspondence);

}  // namespace zelvanor
