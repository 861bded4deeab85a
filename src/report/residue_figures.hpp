#pragma once

#include <string>
#include <vector>

#include "base/geometry.hpp"
#include "model/rna_structure.hpp"

namespace zelvanor {

// A figure of every nucleotide of a model, the one the HTML report colours the model by. Any
// per-residue figure fits: the values follow the model's nucleotides in chain order (as
// GetAllNtResidues lists them), NaN where a nucleotide has none.
struct tResidueFigure {
    std::string name;         // shown in the legend: "distance to the nearest reference nucleotide"
    std::string unit;         // "Å", or empty
    bool smallerIsBetter = true;
    double low = 0.0;         // the values the colour scale spans; values beyond take its ends
    double high = 1.0;
};

// For each nucleotide of the model, placed by x' = rotation * x + translation: the distance
// from its representative atom (C4', else P) to the nearest representative atom of the
// reference, in Å.
std::vector<double> NearestReferenceDistances(const cRNAStructure& reference, const cRNAStructure& model,
                                              const tMatrix3& rotation, const t3DCoords& translation);

// The colour scale of NearestReferenceDistances: 0 Å to 8 Å (twice the 4 Å of PSI).
tResidueFigure NearestReferenceFigure();

}  // namespace zelvanor
