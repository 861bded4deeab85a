#include "metrics/lddt.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace zelvanor {

namespace {

// Counted distances and, summed over them, the number of thresholds each is preserved at (0-4):
// the lDDT is that sum over four times the count.
struct tLddtCounts {
    std::int64_t counted = 0;
    std::int64_t preservedThresholds = 0;

    std::optional<double> Score() const {
        if (counted == 0) return std::nullopt;
        return static_cast<double>(preservedThresholds) / (4.0 * static_cast<double>(counted));
    }
};

// The reference's atoms sorted into cubic cells of a third of the inclusion radius, so that the
// atoms within the radius of one are in the cells at most three steps away: about a third of
// the volume a grid of radius-sized cells would search.
class cCellList {
public:
    static constexpr int kReach = 3;

    explicit cCellList(const std::vector<t3DCoords>& points) {
        // A hair over a third, so that rounding cannot put two points closer than the radius
        // more than kReach cells apart.
        edge_ = kLddtInclusionRadius / kReach * (1.0 + 1e-9);
        low_ = points.front();
        t3DCoords high = points.front();
        for (const t3DCoords& p : points) {
            low_ = {std::min(low_.x, p.x), std::min(low_.y, p.y), std::min(low_.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        }
        for (int axis = 0; axis < 3; ++axis) {
            const double extent = axis == 0 ? high.x - low_.x : axis == 1 ? high.y - low_.y : high.z - low_.z;
            size_[axis] = static_cast<int>(extent / edge_) + 1;
        }
        std::vector<int> cellOf(points.size());
        starts_.assign(static_cast<std::size_t>(size_[0]) * size_[1] * size_[2] + 1, 0);
        for (std::size_t i = 0; i < points.size(); ++i) {
            cellOf[i] = Index(Cell(points[i]));
            ++starts_[static_cast<std::size_t>(cellOf[i]) + 1];
        }
        for (std::size_t c = 1; c < starts_.size(); ++c) starts_[c] += starts_[c - 1];
        order_.resize(points.size());
        std::vector<int> next(starts_.begin(), starts_.end() - 1);
        for (std::size_t i = 0; i < points.size(); ++i)
            order_[static_cast<std::size_t>(next[static_cast<std::size_t>(cellOf[i])]++)] = static_cast<int>(i);
        // The cell offsets whose nearest points can be within the radius.
        for (int dx = -kReach; dx <= kReach; ++dx)
            for (int dy = -kReach; dy <= kReach; ++dy)
                for (int dz = -kReach; dz <= kReach; ++dz) {
                    const auto gap = [](int d) { return std::max(0, std::abs(d) - 1); };
                    const int squares = gap(dx) * gap(dx) + gap(dy) * gap(dy) + gap(dz) * gap(dz);
                    if (squares < kReach * kReach) offsets_.push_back({dx, dy, dz});
                }
    }

    // The points in cell order: position k of the order holds point Order()[k].
    const std::vector<int>& Order() const { return order_; }
    // Calls visit(first, end, near) for every occupied cell: the range of its positions in the
    // cell order, and the ranges of the cells from it on (in the order) near enough to hold
    // points within the radius of its points, itself included.
    template <class tVisit>
    void ForEachCell(tVisit visit) const {
        std::vector<std::pair<int, int>> near;
        for (int x = 0; x < size_[0]; ++x)
            for (int y = 0; y < size_[1]; ++y)
                for (int z = 0; z < size_[2]; ++z) {
                    const int cell = Index({x, y, z});
                    if (starts_[cell] == starts_[cell + 1]) continue;
                    near.clear();
                    for (const auto& [dx, dy, dz] : offsets_) {
                        const std::array<int, 3> other{x + dx, y + dy, z + dz};
                        if (other[0] < 0 || other[1] < 0 || other[2] < 0 || other[0] >= size_[0] ||
                            other[1] >= size_[1] || other[2] >= size_[2])
                            continue;
                        const int index = Index(other);
                        if (index >= cell && starts_[index] < starts_[index + 1])
                            near.push_back({starts_[index], starts_[index + 1]});
                    }
                    visit(starts_[cell], starts_[cell + 1], near);
                }
    }

private:
    std::array<int, 3> Cell(const t3DCoords& p) const {
        return {std::min(size_[0] - 1, static_cast<int>((p.x - low_.x) / edge_)),
                std::min(size_[1] - 1, static_cast<int>((p.y - low_.y) / edge_)),
                std::min(size_[2] - 1, static_cast<int>((p.z - low_.z) / edge_))};
    }
    int Index(const std::array<int, 3>& cell) const { return (cell[0] * size_[1] + cell[1]) * size_[2] + cell[2]; }

    double edge_ = 0.0;
    t3DCoords low_;
    std::array<int, 3> size_{};
    std::vector<int> starts_;
    std::vector<int> order_;
    std::vector<std::array<int, 3>> offsets_;
};

// Whether the structure's extent makes a cell list of reasonable size; otherwise (coordinates
// far apart or not finite) every pair is tried.
bool CellListFits(const std::vector<t3DCoords>& points) {
    if (points.empty()) return false;
    double low[3] = {points[0].x, points[0].y, points[0].z}, high[3] = {low[0], low[1], low[2]};
    for (const t3DCoords& p : points) {
        const double c[3] = {p.x, p.y, p.z};
        for (int axis = 0; axis < 3; ++axis) {
            if (!std::isfinite(c[axis])) return false;
            low[axis] = std::min(low[axis], c[axis]);
            high[axis] = std::max(high[axis], c[axis]);
        }
    }
    double cells = 1.0;
    for (int axis = 0; axis < 3; ++axis) cells *= (high[axis] - low[axis]) / (kLddtInclusionRadius / cCellList::kReach) + 1.0;
    return cells < 5e7;
}

}  // namespace

cLddtReference::cLddtReference(const tMetricStructure& reference) : reference_(reference) {
    std::vector<t3DCoords> points;
    std::vector<std::pair<int, int>> atoms;  // residue, atom within it
    for (std::size_t r = 0; r < reference.residues.size(); ++r)
        for (std::size_t a = 0; a < reference.residues[r].atoms.size(); ++a) {
            points.push_back(reference.residues[r].atoms[a].coords);
            atoms.push_back({static_cast<int>(r), static_cast<int>(a)});
        }
    const std::size_t count = points.size();
    const double radiusSquared = kLddtInclusionRadius * kLddtInclusionRadius;
    starts_.assign(count + 1, 0);
    countedOf_.assign(reference.residues.size(), 0);
    // The atoms are numbered in cell order when there are cells, so that an atom's near atoms
    // after it are the later points of a few runs of the order.
    std::optional<cCellList> cells;
    if (CellListFits(points)) cells.emplace(points);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = cells ? static_cast<std::size_t>(cells->Order()[k]) : k;
        points_.push_back(points[i]);
        atoms_.push_back(atoms[i]);
        residueOf_.push_back(atoms[i].first);
    }
    const auto consider = [&](std::size_t i, int first, int end) {
        const t3DCoords& p = points_[i];
        const int residue = residueOf_[i];
        for (int j = std::max(first, static_cast<int>(i) + 1); j < end; ++j) {
            const std::size_t sj = static_cast<std::size_t>(j);
            const t3DCoords d = p - points_[sj];
            if (Dot(d, d) >= radiusSquared || residueOf_[sj] == residue) continue;
            near_.push_back(j);
            ++countedOf_[static_cast<std::size_t>(residue)];
            ++countedOf_[static_cast<std::size_t>(residueOf_[sj])];
        }
    };
    if (cells) {
        cells->ForEachCell([&](int first, int end, const std::vector<std::pair<int, int>>& near) {
            for (int i = first; i < end; ++i) {
                for (const auto& [nearFirst, nearEnd] : near) consider(static_cast<std::size_t>(i), nearFirst, nearEnd);
                starts_[static_cast<std::size_t>(i) + 1] = static_cast<int>(near_.size());
            }
        });
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            consider(i, 0, static_cast<int>(count));
            starts_[i + 1] = static_cast<int>(near_.size());
        }
    }
}

tLddtResult cLddtReference::Measure(const tMetricStructure& model, const tResidueCorrespondence& correspondence) const {
    // Each reference atom's place in the model; not a number where the model lacks the atom,
    // so that no difference with it is under a threshold.
    const double missing = std::nan("");
    std::vector<t3DCoords> modelPoints;
    modelPoints.reserve(points_.size());
    for (const auto& [r, a] : atoms_) {
        const int m = correspondence.modelOfReference[static_cast<std::size_t>(r)];
        const tMetricResidue* counterpart = m >= 0 ? &model.residues[static_cast<std::size_t>(m)] : nullptr;
        const int found = counterpart != nullptr
                              ? counterpart->AtomIndex(reference_.residues[static_cast<std::size_t>(r)]
                                                           .atoms[static_cast<std::size_t>(a)].name)
                              : -1;
        modelPoints.push_back(found >= 0 ? counterpart->atoms[static_cast<std::size_t>(found)].coords
                                         : t3DCoords{missing, missing, missing});
    }
    // Per atom, the thresholds kept summed over the distances that involve it. The kept count of
    // each of an atom's distances goes to a buffer first, so that the loop over them has no
    // stores but its own and can run in vector lanes.
    std::vector<std::int64_t> keptOfAtom(points_.size(), 0);
    std::vector<int> kept;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        const int first = starts_[i], end = starts_[i + 1];
        kept.resize(static_cast<std::size_t>(end - first));
        const t3DCoords p = points_[i];
        const t3DCoords pm = modelPoints[i];
        const int* near = near_.data() + first;
        int keptHere = 0;
        for (int k = 0; k < end - first; ++k) {
            // The reference distance is computed again rather than stored: on a ribosomal RNA
            // there are millions.
            const t3DCoords& q = points_[static_cast<std::size_t>(near[k])];
            const t3DCoords& qm = modelPoints[static_cast<std::size_t>(near[k])];
            const double dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
            const double mx = pm.x - qm.x, my = pm.y - qm.y, mz = pm.z - qm.z;
            const double difference =
                std::fabs(std::sqrt(mx * mx + my * my + mz * mz) - std::sqrt(dx * dx + dy * dy + dz * dz));
            const int count = (difference < kLddtThresholds[0]) + (difference < kLddtThresholds[1]) +
                              (difference < kLddtThresholds[2]) + (difference < kLddtThresholds[3]);
            kept[static_cast<std::size_t>(k)] = count;
            keptHere += count;
        }
        for (int k = 0; k < end - first; ++k) keptOfAtom[static_cast<std::size_t>(near[k])] += kept[static_cast<std::size_t>(k)];
        keptOfAtom[i] += keptHere;
    }
    std::vector<tLddtCounts> perResidue(reference_.residues.size());
    tLddtCounts all;
    for (std::size_t r = 0; r < perResidue.size(); ++r) perResidue[r].counted = countedOf_[r];
    for (std::size_t i = 0; i < points_.size(); ++i)
        perResidue[static_cast<std::size_t>(residueOf_[i])].preservedThresholds += keptOfAtom[i];
    // Every distance is counted by both of its atoms.
    for (const tLddtCounts& counts : perResidue) {
        all.counted += counts.counted;
        all.preservedThresholds += counts.preservedThresholds;
    }
    all.counted /= 2;
    all.preservedThresholds /= 2;
    tLddtResult result;
    result.global = all.Score();
    result.perResidue.reserve(perResidue.size());
    for (const tLddtCounts& counts : perResidue) result.perResidue.push_back(counts.Score());
    return result;
}

tLddtResult MeasureLddt(const tMetricStructure& reference, const tMetricStructure& model,
                        const tResidueCorrespondence& correspondence) {
    return cLddtReference(reference).Measure(model, correspondence);
}

}  // namespace zelvanor
