/*
 * Checks average linkage clustering on small distance matrices, given row by row in one flat
 * vector, with results worked out by hand. Single items are numbered 0 to n-1, and the cluster
 * made by merge k gets the number n+k, which later merges refer to. LeafOrder turns the list of
 * merges into an order of the items.
 */
#include "report/average_linkage.hpp"

#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace zelvanor {
namespace {

void ExpectMerge(const tClusterMerge& merge, int left, int right, double height, int size) {
    EXPECT_EQ(merge.left, left);
    EXPECT_EQ(merge.right, right);
    EXPECT_DOUBLE_EQ(merge.height, height);
    EXPECT_EQ(merge.size, size);
}

TEST(AverageLinkage, TwoPairsThenTheMeanOfTheFourCrossDistances) {
    // 0-1 at 1 and 2-3 at 2; the two pairs are 5, 6, 7 and 8 apart: their mean is 6.5.
    const std::vector<double> d = {0, 1, 5, 6,  //
                                   1, 0, 7, 8,  //
                                   5, 7, 0, 2,  //
                                   6, 8, 2, 0};
    const std::vector<tClusterMerge> merges = AverageLinkage(d, 4);
    ASSERT_EQ(merges.size(), 3u);
    ExpectMerge(merges[0], 0, 1, 1.0, 2);
    ExpectMerge(merges[1], 2, 3, 2.0, 2);
    // Clusters 4 and 5 are the results of the first two merges, and (5 + 6 + 7 + 8) / 4 gives the
    // height 6.5.
    ExpectMerge(merges[2], 4, 5, 6.5, 4);
    EXPECT_EQ(LeafOrder(merges, 4), (std::vector<int>{0, 1, 2, 3}));
}

TEST(AverageLinkage, TiesGoToTheLowestNumbersAndUnreachableComesLast) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> even = {0, 1, 1, 1, 0, 1, 1, 1, 0};
    const std::vector<tClusterMerge> merges = AverageLinkage(even, 3);
    ASSERT_EQ(merges.size(), 2u);
    ExpectMerge(merges[0], 0, 1, 1.0, 2);
    // The lower cluster number goes to the left, so item 2 stands before cluster 3. The leaf order
    // follows left before right and becomes 2, 0, 1.
    ExpectMerge(merges[1], 2, 3, 1.0, 3);
    EXPECT_EQ(LeafOrder(merges, 3), (std::vector<int>{2, 0, 1}));

    const std::vector<double> apart = {0, inf, 3, inf, 0, inf, 3, inf, 0};
    const std::vector<tClusterMerge> joined = AverageLinkage(apart, 3);
    ASSERT_EQ(joined.size(), 2u);
    ExpectMerge(joined[0], 0, 2, 3.0, 2);
    // Item 1 is infinitely far from both others and is still merged, so n items give n-1 merges
    // even then.
    EXPECT_EQ(joined[1].left, 1);
    EXPECT_EQ(joined[1].right, 3);
}

TEST(AverageLinkage, SmallSetsAndTheCloserDirection) {
    EXPECT_TRUE(AverageLinkage({}, 0).empty());
    EXPECT_TRUE(LeafOrder({}, 0).empty());
    EXPECT_TRUE(AverageLinkage({0}, 1).empty());
    EXPECT_EQ(LeafOrder({}, 1), std::vector<int>{0});
    // The two directions between the items are 3 and 1; the smaller one replaces both.
    EXPECT_EQ(SymmetrisedByMin({0, 3, 1, 0}, 2), (std::vector<double>{0, 1, 1, 0}));
}

}  // namespace
}  // namespace zelvanor
