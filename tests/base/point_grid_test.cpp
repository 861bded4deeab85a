#include "base/point_grid.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace zelvanor {
namespace {

// Random points, some on the cell boundaries: every point within the reach of a query point is
// among those the grid returns, each once, whatever the sign of the coordinates.
TEST(PointGrid, FindsEveryPointWithinReachOnce) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-60.0, 60.0);
    std::vector<t3DCoords> points;
    for (int p = 0; p < 2000; ++p) points.push_back({coordinate(random), coordinate(random), coordinate(random)});
    for (int p = 0; p < 50; ++p) points.push_back({16.0 * (p % 7 - 3), 16.0 * (p % 5 - 2), -16.0});  // on cell edges
    const double reach = 15.0;
    ASSERT_TRUE(cPointGrid::Fits(points));
    const cPointGrid grid(points, reach + 1.0);
    std::size_t within = 0;
    std::vector<int> near;
    for (const t3DCoords& query : points) {
        near.clear();
        grid.Near(query, near);
        std::sort(near.begin(), near.end());
        EXPECT_TRUE(std::adjacent_find(near.begin(), near.end()) == near.end());
        for (std::size_t q = 0; q < points.size(); ++q) {
            if (Distance(query, points[q]) > reach) continue;
            ++within;
            EXPECT_TRUE(std::binary_search(near.begin(), near.end(), static_cast<int>(q)));
        }
    }
    EXPECT_GT(within, 4 * points.size());  // the queries have neighbours besides themselves
}

TEST(PointGrid, OnlyFiniteModerateCoordinatesFit) {
    EXPECT_TRUE(cPointGrid::Fits({}));
    EXPECT_TRUE(cPointGrid::Fits({{1e5, -1e5, 0.0}}));
    EXPECT_FALSE(cPointGrid::Fits({{0.0, 1.000001e5, 0.0}}));
    EXPECT_FALSE(cPointGrid::Fits({{0.0, 2e9, 0.0}}));
    EXPECT_FALSE(cPointGrid::Fits({{std::numeric_limits<double>::infinity(), 0.0, 0.0}}));
    EXPECT_FALSE(cPointGrid::Fits({{0.0, 0.0, std::nan("")}}));
}

}  // namespace
}  // namespace zelvanor
