#pragma once

#include <vector>

#include "base/geometry.hpp"

namespace zelvanor {

// The nearest-neighbour search of a GSSU pair's scoring in both directions: rows are the
// points of the first list, columns the placed points of the second. For each row and each
// column it keeps the first index with the strictly smallest Euclidean distance. Squared
// distances decide; a root is taken only where two squares are close enough for their roots
// to tie, and such a tie keeps the earlier index, exactly as a search on the roots would.
// The columns are held as coordinate arrays padded to whole vector lanes, so that one row
// is a single pass of vector arithmetic without branches. Allocates only in Resize.
class cNearestScan {
public:
    // Room for up to columns placed points.
    void Resize(int columns);

    // Places points[0..count) by rotation and translation as the columns and forgets every
    // column's nearest row.
    void PlaceColumns(const tMatrix3& rotation, const t3DCoords& translation, const std::vector<t3DCoords>& points,
                      int count);

    struct tNearest {
        int index = -1;  // -1: no column
        double square = 0.0;
    };

    // The nearest column of row point p; records p as row `row` in the columns' searches.
    // Rows must come in increasing order.
    tNearest ScanRow(const t3DCoords& p, int row);

    // The nearest row of column m among the rows scanned so far.
    tNearest ColumnNearest(int m) const { return {static_cast<int>(columnIndex_[m]), columnSquare_[m]}; }

private:
    int count_ = 0;
    int padded_ = 0;  // count_ rounded up to whole lanes
    std::vector<double> x_, y_, z_;
    std::vector<double> square_;        // the current row's squared distances
    std::vector<double> columnSquare_;  // best square of each column
    std::vector<long long> columnIndex_;
};

}  // namespace zelvanor
