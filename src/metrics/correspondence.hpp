#pragma once

#include <string>
#include <vector>

#include "metrics/metric_residues.hpp"

namespace zelvanor {

// How the residues of a model are matched with those of the reference.
enum class tCorrespondenceMode {
    Automatic,  // by numbering when it gives at least 90 % of the model's residues the reference's name
    Numbering,  // by chain order, residue number and insertion code
    Alignment,  // by a global alignment of the chain sequences in order
};

struct tResidueCorrespondence {
    bool byAlignment = false;
    // Corresponding residues with the same name, over the model's residues.
    double sequenceIdentity = 0.0;
    // For each residue of the reference, its model residue; -1 for none.
    std::vector<int> modelOfReference;
    // For each residue of the model, its reference residue; -1 for none.
    std::vector<int> referenceOfModel;

    std::string MethodName() const { return byAlignment ? "alignment" : "numbering"; }
};

// The share of the model's residues that numbering gives a reference residue of the same name
// at which numbering is used by itself.
inline constexpr double kNumberingAgreement = 0.9;

tResidueCorrespondence MatchResidues(const tMetricStructure& reference, const tMetricStructure& model,
                              tCorrespondenceMode mode);

// The parts, for callers and tests that want one way.
tResidueCorrespondence MatchByNumbering(const tMetricStructure& reference, const tMetricStructure& model);
// Needleman-Wunsch on the chain sequences joined in chain order: an identical pair scores 1,
// anything else 0; among the alignments with the most identities, one with the fewest runs of
// unmatched residues, so that a substitution is matched rather than split into two gaps.
tResidueCorrespondence MatchByAlignment(const tMetricStructure& reference, const tMetricStructure& model);

}  // namespace zelvanor
