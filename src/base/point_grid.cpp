/*
 * Sorts points into cubic cells once, then answers neighbour queries from the sorted arrays. The
 * constructor builds a sorted list of occupied cells and one index array grouped by cell; a query
 * finds the 27 surrounding cells by binary search. Coordinates must satisfy Fits beforehand, since
 * casting a NaN or huge quotient to an integer is undefined.
 */
#include "base/point_grid.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "base/coordinate_limits.hpp"

namespace zelvanor {

bool cPointGrid::Fits(const std::vector<t3DCoords>& points) {
    return std::all_of(points.begin(), points.end(), [](const t3DCoords& p) { return FirstUnusableAxis(p) < 0; });
}

cPointGrid::tCell cPointGrid::CellOf(const t3DCoords& point) const {
    // floor keeps the cells equally wide across zero: with edge 4, x = -1 goes to cell -1, where a
    // bare cast would put it in cell 0.
    return {static_cast<std::int64_t>(std::floor(point.x / cellEdge_)),
            static_cast<std::int64_t>(std::floor(point.y / cellEdge_)),
            static_cast<std::int64_t>(std::floor(point.z / cellEdge_))};
}

cPointGrid::cPointGrid(const std::vector<t3DCoords>& points, double cellEdge) : cellEdge_(cellEdge) {
    std::vector<tCell> cellOfPoint(points.size());
    for (std::size_t p = 0; p < points.size(); ++p) cellOfPoint[p] = CellOf(points[p]);
    indices_.resize(points.size());
    std::iota(indices_.begin(), indices_.end(), 0);
    std::stable_sort(indices_.begin(), indices_.end(), [&](int a, int b) { return cellOfPoint[a] < cellOfPoint[b]; });
    for (std::size_t k = 0; k < indices_.size(); ++k) {
        const tCell& cell = cellOfPoint[indices_[k]];
        if (cells_.empty() || cells_.back() != cell) {
            cells_.push_back(cell);
            starts_.push_back(static_cast<int>(k));
        }
    }
    // The closing entry gives the last cell an end as well: points in cells A, B, A give indices_
    // 0, 2, 1 and starts_ 0, 2, 3.
    starts_.push_back(static_cast<int>(indices_.size()));
}

void cPointGrid::Near(const t3DCoords& point, std::vector<int>& near) const {
    const tCell centre = CellOf(point);
    for (std::int64_t dx = -1; dx <= 1; ++dx)
        for (std::int64_t dy = -1; dy <= 1; ++dy)
            for (std::int64_t dz = -1; dz <= 1; ++dz) {
                const tCell cell{centre[0] + dx, centre[1] + dy, centre[2] + dz};
                const auto found = std::lower_bound(cells_.begin(), cells_.end(), cell);
                if (found == cells_.end() || *found != cell) continue;
                const std::size_t c = static_cast<std::size_t>(found - cells_.begin());
                near.insert(near.end(), indices_.begin() + starts_[c], indices_.begin() + starts_[c + 1]);
            }
}

}  // namespace zelvanor
