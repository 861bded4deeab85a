#include "compare/nearest_scan.hpp"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "compare/vector_lanes.hpp"

namespace zelvanor {

namespace {

// Every column array is padded to whole groups of kPadding, the widest lane count used.
constexpr int kPadding = 4;

// A square below best * kClearlySmaller has a root below best's root: the two correctly
// rounded roots differ by more than the rounding of either.
constexpr double kClearlySmaller = 1.0 - 8.0 * std::numeric_limits<double>::epsilon();

// The vector pass over one row, as many doubles per step as tLanes holds: the row's squares, their
// smallest value per lane, and the columns' best squares and rows. Returns whether some
// column's new square may tie its best root and must be settled one by one. Instantiated
// inside functions compiled for different instruction sets; the arithmetic is the same IEEE
// operation sequence in each, so the results are identical.
using lanes::tDouble2;
using lanes::tDouble4;
using lanes::tMask2;
using lanes::tMask4;

template <class tLanes, class tMask>
[[gnu::always_inline]] inline bool VectorPass(const double* x, const double* y, const double* z, int padded,
                                              const t3DCoords& p, long long row, double* square,
                                              double* columnSquare, long long* columnIndex, double& smallest) {
    constexpr int kLanes = sizeof(tLanes) / sizeof(double);
    tLanes px, py, pz, factor, rowBest;
    tMask rows, unsettled;
    for (int lane = 0; lane < kLanes; ++lane) {
        px[lane] = p.x;
        py[lane] = p.y;
        pz[lane] = p.z;
        factor[lane] = kClearlySmaller;
        rowBest[lane] = HUGE_VAL;
        rows[lane] = row;
        unsettled[lane] = 0;
    }
    for (int m = 0; m < padded; m += kLanes) {
        tLanes dx, dy, dz, best;
        tMask index;
        std::memcpy(&dx, x + m, sizeof dx);
        std::memcpy(&dy, y + m, sizeof dy);
        std::memcpy(&dz, z + m, sizeof dz);
        std::memcpy(&best, columnSquare + m, sizeof best);
        std::memcpy(&index, columnIndex + m, sizeof index);
        dx -= px;
        dy -= py;
        dz -= pz;
        const tLanes s = dx * dx + dy * dy + dz * dz;
        std::memcpy(square + m, &s, sizeof s);
        rowBest = s < rowBest ? s : rowBest;
        // A clearly smaller square moves the column's row at once.
        const tMask clearly = s < best * factor;
        unsettled |= (s < best) & ~clearly;
        const tLanes newBest = clearly ? s : best;
        const tMask newIndex = clearly ? rows : index;
        std::memcpy(columnSquare + m, &newBest, sizeof newBest);
        std::memcpy(columnIndex + m, &newIndex, sizeof newIndex);
    }
    long long any = 0;
    for (int lane = 0; lane < kLanes; ++lane) {
        any |= unsettled[lane];
        if (rowBest[lane] < smallest) smallest = rowBest[lane];
    }
    return any != 0;
}

// The first column below count whose root ties the smallest square's root. A root is taken
// only in lanes whose square is not clearly larger than the smallest (the comparison "not less
// than", which also holds for a NaN, is !(smallest < square * kClearlySmaller)); lanes are
// visited in ascending order. -1 when there is none.
int SettleTie(const double* square, int count, int m, int candidates, double root) {
    for (; candidates != 0; candidates &= candidates - 1) {
        const int column = m + __builtin_ctz(static_cast<unsigned>(candidates));
        if (column >= count) return -1;
        if (std::sqrt(square[column]) == root) return column;
    }
    return -2;  // none in these lanes: go on
}

__attribute__((target("avx2"))) int FirstTieAvx2(const double* square, int count, int padded, double smallest,
                                                 double root) {
    const __m256d limit = _mm256_set1_pd(smallest);
    const __m256d factor = _mm256_set1_pd(kClearlySmaller);
    for (int m = 0; m < padded; m += 4) {
        const __m256d scaled = _mm256_mul_pd(_mm256_loadu_pd(square + m), factor);
        const int candidates = _mm256_movemask_pd(_mm256_cmp_pd(limit, scaled, _CMP_NLT_UQ));
        if (candidates == 0) continue;
        const int found = SettleTie(square, count, m, candidates, root);
        if (found != -2) return found;
    }
    return -1;
}

int FirstTieBasic(const double* square, int count, int padded, double smallest, double root) {
    const __m128d limit = _mm_set1_pd(smallest);
    const __m128d factor = _mm_set1_pd(kClearlySmaller);
    for (int m = 0; m < padded; m += 2) {
        const __m128d scaled = _mm_mul_pd(_mm_loadu_pd(square + m), factor);
        const int candidates = _mm_movemask_pd(_mm_cmpnlt_pd(limit, scaled));
        if (candidates == 0) continue;
        const int found = SettleTie(square, count, m, candidates, root);
        if (found != -2) return found;
    }
    return -1;
}

__attribute__((target("avx2"))) bool VectorPassAvx2(const double* x, const double* y, const double* z, int padded,
                                                    const t3DCoords& p, long long row, double* square,
                                                    double* columnSquare, long long* columnIndex, double& smallest) {
    return VectorPass<tDouble4, tMask4>(x, y, z, padded, p, row, square, columnSquare, columnIndex, smallest);
}

bool VectorPassBasic(const double* x, const double* y, const double* z, int padded, const t3DCoords& p,
                     long long row, double* square, double* columnSquare, long long* columnIndex, double& smallest) {
    return VectorPass<tDouble2, tMask2>(x, y, z, padded, p, row, square, columnSquare, columnIndex, smallest);
}

}  // namespace

void cNearestScan::Resize(int columns) {
    const std::size_t size = static_cast<std::size_t>((std::max(columns, 0) + kPadding - 1) / kPadding * kPadding);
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
    padded_ = (count + kPadding - 1) / kPadding * kPadding;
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
    double smallest = HUGE_VAL;
    const bool unsettled = (lanes::kAvx2 ? VectorPassAvx2 : VectorPassBasic)(
        x_.data(), y_.data(), z_.data(), padded_, p, row, square_.data(), columnSquare_.data(), columnIndex_.data(),
        smallest);
    // A column whose new square may tie its best root moves only when the root is smaller.
    if (unsettled) {
        for (int m = 0; m < count_; ++m) {
            const double s = square_[m];
            if (s < columnSquare_[m]) {
                if (std::sqrt(s) < std::sqrt(columnSquare_[m])) columnIndex_[m] = row;
                columnSquare_[m] = s;
            }
        }
    }

    tNearest nearest;
    if (!(smallest < HUGE_VAL)) return nearest;
    // The first index whose root ties the smallest root.
    const double root = std::sqrt(smallest);
    const int first = (lanes::kAvx2 ? FirstTieAvx2 : FirstTieBasic)(square_.data(), count_, padded_, smallest, root);
    if (first >= 0) {
        nearest.index = first;
        nearest.square = smallest;
    }
    return nearest;
}

}  // namespace zelvanor
