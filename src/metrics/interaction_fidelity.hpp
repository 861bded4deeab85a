#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "metrics/correspondence.hpp"
#include "metrics/metric_residues.hpp"
#include "model/rna_structure.hpp"

namespace zelvanor {

// One base pair as the unordered pair of its residues (first < second, indices into a
// tMetricStructure), and whether 3DNA draws it with "-----" (a Watson-Crick pair).
struct tPairedResidues {
    int first = 0;
    int second = 0;
    bool watsonCrick = false;
    bool operator==(const tPairedResidues&) const = default;
};

// The base pairs of a structure whose two ends are nucleotides of it, each pair once.
std::vector<tPairedResidues> PairedResiduesOf(const cRNAStructure& structure, const tMetricStructure& residues);

// Interaction network fidelity: sqrt(PPV * STY) of the model's pairs against the reference's,
// pairs compared through the correspondence. Null when neither has a pair of the kind.
struct tInteractionFidelity {
    std::optional<double> all;
    std::optional<double> watsonCrick;
    std::optional<double> nonWatsonCrick;
};

tInteractionFidelity MeasureInteractionFidelity(const std::vector<tPairedResidues>& referencePairs,
                                                const std::vector<tPairedResidues>& modelPairs,
                                                const tResidueCorrespondence& correspondence);

}  // namespace zelvanor
