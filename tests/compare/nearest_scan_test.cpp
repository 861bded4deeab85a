#include "compare/nearest_scan.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace zelvanor {
namespace {

// The nearest column of every row and the nearest row of every column must be the first index
// with the smallest Euclidean distance, as a plain search on the roots finds it. Points on a
// coarse grid make many exact ties; the sizes cover whole and partial vector lanes.
TEST(NearestScan, FindsTheFirstNearestIndexInBothDirections) {
    std::mt19937_64 generator(5);
    auto grid = [&generator](int steps) { return static_cast<double>(static_cast<int>(generator() % steps)) * 0.5; };
    const tMatrix3 rotation = {{{0.6, -0.8, 0.0}, {0.8, 0.6, 0.0}, {0.0, 0.0, 1.0}}};
    const t3DCoords translation = {1.25, -2.5, 0.75};
    cNearestScan scan;
    for (int trial = 0; trial < 400; ++trial) {
        const int rows = 1 + trial % 9;
        const int columns = 1 + (trial / 9) % 13;
        const int steps = trial % 2 == 0 ? 3 : 40;
        std::vector<t3DCoords> rowPoints(static_cast<std::size_t>(rows));
        std::vector<t3DCoords> columnPoints(static_cast<std::size_t>(columns));
        for (t3DCoords& p : rowPoints) p = {grid(steps), grid(steps), grid(steps)};
        for (t3DCoords& p : columnPoints) p = {grid(steps), grid(steps), grid(steps)};
        scan.Resize(columns);
        scan.PlaceColumns(rotation, translation, columnPoints, columns);

        std::vector<t3DCoords> placed;
        for (const t3DCoords& p : columnPoints) placed.push_back(Transform(rotation, translation, p));
        auto root = [&](int e, int m) {
            const double dx = placed[m].x - rowPoints[e].x;
            const double dy = placed[m].y - rowPoints[e].y;
            const double dz = placed[m].z - rowPoints[e].z;
            return std::sqrt(dx * dx + dy * dy + dz * dz);
        };
        for (int e = 0; e < rows; ++e) {
            const cNearestScan::tNearest nearest = scan.ScanRow(rowPoints[e], e);
            int expected = 0;
            for (int m = 1; m < columns; ++m)
                if (root(e, m) < root(e, expected)) expected = m;
            ASSERT_EQ(nearest.index, expected) << "trial " << trial << " row " << e;
            EXPECT_EQ(std::sqrt(nearest.square), root(e, expected));
        }
        for (int m = 0; m < columns; ++m) {
            int expected = 0;
            for (int e = 1; e < rows; ++e)
                if (root(e, m) < root(expected, m)) expected = e;
            ASSERT_EQ(scan.ColumnNearest(m).index, expected) << "trial " << trial << " column " << m;
        }
    }
}

}  // namespace
}  // namespace zelvanor
