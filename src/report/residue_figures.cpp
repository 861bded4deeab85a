/*
 * Measures how far each placed nucleotide of a model lies from the closest one of the reference,
 * comparing every pair, and supplies the legend text and colour range for those distances.
 */
#include "report/residue_figures.hpp"

#include <cmath>
#include <limits>

namespace zelvanor {

std::vector<double> NearestReferenceDistances(const cRNAStructure& reference, const cRNAStructure& model,
                                              const tMatrix3& rotation, const t3DCoords& translation) {
    const std::vector<tPdbAtom> targets = reference.GetAllNtResidues();
    std::vector<tPdbAtom> placed = model.GetAllNtResidues();
    std::vector<double> distances;
    distances.reserve(placed.size());
    for (tPdbAtom& atom : placed) {
        atom.Transform(rotation, translation);
        double nearest = std::numeric_limits<double>::quiet_NaN();
        for (const tPdbAtom& target : targets) {
            const double d = Distance(atom.coords, target.coords);
            // The negated test also holds against the initial NaN, so the first distance is taken;
            // without any targets the NaN remains.
            if (!(d >= nearest)) nearest = d;
        }
        distances.push_back(nearest);
    }
    return distances;
}

tResidueFigure NearestReferenceFigure() {
    return {"distance to the nearest reference nucleotide (C4′ atoms)", "Å", true, 0.0, 8.0};
}

}  // namespace zelvanor
