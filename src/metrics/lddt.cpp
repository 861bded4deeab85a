#include "metrics/lddt.hpp"

#include <cmath>

#include "base/point_grid.hpp"

namespace zelvanor {

namespace {

struct tLddtCounts {
    long long counted = 0;
    long long preserved[4] = {0, 0, 0, 0};

    void Add(double referenceDistance, const t3DCoords* a, const t3DCoords* b) {
        ++counted;
        if (a == nullptr || b == nullptr) return;
        const double difference = std::fabs(Distance(*a, *b) - referenceDistance);
        for (int t = 0; t < 4; ++t)
            if (difference < kLddtThresholds[t]) ++preserved[t];
    }

    std::optional<double> Score() const {
        if (counted == 0) return std::nullopt;
        double sum = 0.0;
        for (int t = 0; t < 4; ++t) sum += static_cast<double>(preserved[t]) / static_cast<double>(counted);
        return sum / 4.0;
    }
};

}  // namespace

tLddtResult MeasureLddt(const tMetricStructure& reference, const tMetricStructure& model,
                        const tCorrespondence& correspondence) {
    // Every heavy atom of the reference, its residue, and its model counterpart (nullptr when
    // the model lacks it).
    std::vector<t3DCoords> points;
    std::vector<int> residueOf;
    std::vector<const t3DCoords*> modelPoint;
    for (std::size_t r = 0; r < reference.residues.size(); ++r) {
        const tMetricResidue& residue = reference.residues[r];
        const int m = correspondence.modelOfReference[r];
        const tMetricResidue* counterpart = m >= 0 ? &model.residues[static_cast<std::size_t>(m)] : nullptr;
        for (const tMetricAtom& atom : residue.atoms) {
            points.push_back(atom.coords);
            residueOf.push_back(static_cast<int>(r));
            const int a = counterpart != nullptr ? counterpart->AtomIndex(atom.name) : -1;
            modelPoint.push_back(a >= 0 ? &counterpart->atoms[static_cast<std::size_t>(a)].coords : nullptr);
        }
    }

    tLddtResult result;
    std::vector<tLddtCounts> perResidue(reference.residues.size());
    tLddtCounts all;
    const double radiusSquared = kLddtInclusionRadius * kLddtInclusionRadius;
    const auto count = [&](std::size_t i, std::size_t j) {
        if (residueOf[i] == residueOf[j]) return;
        const t3DCoords d = points[i] - points[j];
        const double squared = Dot(d, d);
        if (squared >= radiusSquared) return;
        const double distance = std::sqrt(squared);
        all.Add(distance, modelPoint[i], modelPoint[j]);
        perResidue[static_cast<std::size_t>(residueOf[i])].Add(distance, modelPoint[i], modelPoint[j]);
        perResidue[static_cast<std::size_t>(residueOf[j])].Add(distance, modelPoint[i], modelPoint[j]);
    };
    if (cPointGrid::Fits(points)) {
        const cPointGrid grid(points, kLddtInclusionRadius + 0.5);
        std::vector<int> near;
        for (std::size_t i = 0; i < points.size(); ++i) {
            near.clear();
            grid.Near(points[i], near);
            for (int j : near)
                if (static_cast<std::size_t>(j) > i) count(i, static_cast<std::size_t>(j));
        }
    } else {
        for (std::size_t i = 0; i < points.size(); ++i)
            for (std::size_t j = i + 1; j < points.size(); ++j) count(i, j);
    }
    result.global = all.Score();
    result.perResidue.reserve(perResidue.size());
    for (const tLddtCounts& counts : perResidue) result.perResidue.push_back(counts.Score());
    return result;
}

}  // namespace zelvanor
