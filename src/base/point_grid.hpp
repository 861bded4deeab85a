#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/geometry.hpp"

namespace zelvanor {

// Points sorted into cubic cells, so that the points near one are found without looking at all
// of them: a search among n points then grows with n, not with its square. Only for points
// whose coordinates are finite and of a size a structure can have (Fits); for others the
// callers keep their plain scan.
class cPointGrid {
public:
    // The cell edge must exceed the reach of the searches that follow (by a margin that covers
    // the rounding of the division that places a point in its cell).
    cPointGrid(const std::vector<t3DCoords>& points, double cellEdge);

    // Whether every coordinate is finite and at most kLargestCoordinate in magnitude
    // (base/coordinate_limits.hpp), as the structure readers require.
    static bool Fits(const std::vector<t3DCoords>& points);

    // Appends the indices of every point in the 27 cells around the point's own: a superset of
    // the points within the reach of it, in no particular order.
    void Near(const t3DCoords& point, std::vector<int>& near) const;

private:
    using tCell = std::array<std::int64_t, 3>;
    tCell CellOf(const t3DCoords& point) const;

    double cellEdge_;
    std::vector<tCell> cells_;  // the occupied cells, sorted
    std::vector<int> starts_;   // cells_[c]'s points are indices_[starts_[c] .. starts_[c + 1])
    std::vector<int> indices_;
};

}  // namespace zelvanor
