#include "compare/nearest_scan.hpp"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>

namespace zelvanor {

namespace {

constexpr int kLanes = 2;
using tLanes = double __attribute__((vector_size(kLanes * sizeof(double))));
using tLaneMask = long long __attribute__((vector_size(kLanes * sizeof(long long))));

// A square below best * kClearlySmaller has a root below best's root: the two correctly
// rounded roots differ by more than the rounding of either.
constexpr double kClearlySmaller = 1.0 - 8.0 * std::numeric_limits<double>::epsilon();

template <class tVector, class tElement>
tVector Load(const tElement* from) {
    tVector v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

template <class tVector, class tElement>
void Store(tElement* to, const tVector& v) {
    std::memcpy(to, &v, sizeof v);
}

}  // namespace

void cNearestScan::Resize(int columns) {
    const std::size_t size = static_cast<std::size_t>((std::max(columns, 0) + kLanes - 1) / kLanes * kLanes);
    x_.assign(size, 0.0);
    y_.assign(size, 0.0);
    z_.assign(size, 0.0);
    square_.assign(size, 0.0);
    columnSquare_.assign(size, HUGE_VAL);
    columnIndex_.assign(size, -1);
}

void cNearestScan::PlaceColumns(const tMatrix3& rotation, const t3DCoords& translation,
                                const std::vector<t3DCoords>& points, int count) {
    count_ = count;
    padded_ = (count + kLanes - 1) / kLanes * kLanes;
    for (int m = 0; m < count; ++m) {
        const t3DCoords placed = Transform(rotation, translation, points[m]);
        x_[m] = placed.x;
        y_[m] = placed.y;
        z_[m] = placed.z;
    }
    // Padding lies infinitely far away: its squares never win.
    for (int m = count; m < padded_; ++m) x_[m] = y_[m] = z_[m] = HUGE_VAL;
    for (int m = 0; m < padded_; ++m) {
        columnSquare_[m] = HUGE_VAL;
        columnIndex_[m] = -1;
    }
}

cNearestScan::tNearest cNearestScan::ScanRow(const t3DCoords& p, int row) {
    const tLanes px = {p.x, p.x};
    const tLanes py = {p.y, p.y};
    const tLanes pz = {p.z, p.z};
    const tLanes factor = {kClearlySmaller, kClearlySmaller};
    const tLaneMask rowLanes = {row, row};
    tLanes rowBest = {HUGE_VAL, HUGE_VAL};
    tLaneMask unsettled = {0, 0};
    for (int m = 0; m < padded_; m += kLanes) {
        const tLanes dx = Load<tLanes>(&x_[m]) - px;
        const tLanes dy = Load<tLanes>(&y_[m]) - py;
        const tLanes dz = Load<tLanes>(&z_[m]) - pz;
        const tLanes s = dx * dx + dy * dy + dz * dz;
        Store(&square_[m], s);
        rowBest = s < rowBest ? s : rowBest;
        // A clearly smaller square moves the column's index at once; one whose root may tie
        // the best root is settled below.
        const tLanes best = Load<tLanes>(&columnSquare_[m]);
        const tLaneMask clearly = s < best * factor;
        unsettled |= (s < best) & ~clearly;
        Store(&columnSquare_[m], clearly ? s : best);
        Store(&columnIndex_[m], clearly ? rowLanes : Load<tLaneMask>(&columnIndex_[m]));
    }
    if ((unsettled[0] | unsettled[1]) != 0) {
        for (int m = 0; m < count_; ++m) {
            const double s = square_[m];
            if (s < columnSquare_[m]) {
                if (std::sqrt(s) < std::sqrt(columnSquare_[m])) columnIndex_[m] = row;
                columnSquare_[m] = s;
            }
        }
    }

    double smallest = HUGE_VAL;
    for (int lane = 0; lane < kLanes; ++lane)
        if (rowBest[lane] < smallest) smallest = rowBest[lane];
    tNearest nearest;
    if (!(smallest < HUGE_VAL)) return nearest;
    // The first index whose root ties the smallest root.
    const double root = std::sqrt(smallest);
    for (int m = 0; m < count_; ++m)
        if (!(smallest < square_[m] * kClearlySmaller) && std::sqrt(square_[m]) == root) {
            nearest.index = m;
            nearest.square = smallest;
            break;
        }
    return nearest;
}

}  // namespace zelvanor
