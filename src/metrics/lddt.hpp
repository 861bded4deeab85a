#pragma once

#include <cstdint>
#include <optional>
#include <utility>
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

// The distances a reference's lDDT counts, found once for every model measured against it: for
// every heavy atom, the atoms after it (in a fixed order) of other residues closer than the
// inclusion radius.
class cLddtReference {
public:
    explicit cLddtReference(const tMetricStructure& reference);

    // A distance is preserved at threshold t when both atoms (same names, corresponding
    // residues) are in the model and the two distances differ by less than t.
    tLddtResult Measure(const tMetricStructure& model, const tResidueCorrespondence& correspondence) const;

private:
    const tMetricStructure& reference_;
    // The reference's heavy atoms, in cell order: their places, (residue, atom within it), residues.
    std::vector<t3DCoords> points_;
    std::vector<std::pair<int, int>> atoms_;
    std::vector<int> residueOf_;
    std::vector<int> starts_;      // atom i's near atoms are near_[starts_[i] .. starts_[i + 1])
    std::vector<int> near_;
    std::vector<std::int64_t> countedOf_;  // per residue: the distances that involve its atoms
};

tLddtResult MeasureLddt(const tMetricStructure& reference, const tMetricStructure& model,
                        const tResidueCorrespondence& correspondence);

}  // namespace zelvanor
