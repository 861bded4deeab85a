/*
 * Clusters a distance matrix by average linkage and gives the leaf order for drawing the tree.
 * SymmetrisedByMin prepares a matrix whose two directions differ, AverageLinkage repeatedly joins
 * the closest pair of live clusters, and LeafOrder walks the merges from the last one down. Each
 * step scans the live pairs again, so time grows with the cube of n.
 */
#include "report/average_linkage.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelvanor {

std::vector<double> SymmetrisedByMin(const std::vector<double>& matrix, std::size_t n) {
    std::vector<double> symmetric(n * n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) symmetric[i * n + j] = std::min(matrix[i * n + j], matrix[j * n + i]);
    return symmetric;
}

std::vector<tClusterMerge> AverageLinkage(const std::vector<double>& symmetric, std::size_t n) {
    constexpr double kUnreachable = std::numeric_limits<double>::max();
    // Slot s holds one live cluster: its number, its leaf count and its distances to the others.
    std::vector<double> d(n * n);
    // The largest double equals itself, so unreachable pairs tie and fall to the number rule
    // below, which NaN would not allow.
    for (std::size_t k = 0; k < n * n; ++k) d[k] = std::isfinite(symmetric[k]) ? symmetric[k] : kUnreachable;
    std::vector<int> number(n);
    std::vector<int> size(n, 1);
    std::vector<bool> live(n, true);
    for (std::size_t s = 0; s < n; ++s) number[s] = static_cast<int>(s);

    std::vector<tClusterMerge> merges;
    merges.reserve(n > 0 ? n - 1 : 0);
    // Written as step + 1 < n because n - 1 would wrap for n = 0.
    for (std::size_t step = 0; step + 1 < n; ++step) {
        std::size_t bestA = n;
        std::size_t bestB = n;
        for (std::size_t a = 0; a < n; ++a) {
            if (!live[a]) continue;
            for (std::size_t b = a + 1; b < n; ++b) {
                if (!live[b]) continue;
                if (bestA == n) {
                    bestA = a;
                    bestB = b;
                    continue;
                }
                const double value = d[a * n + b];
                const double best = d[bestA * n + bestB];
                const int lowA = std::min(number[a], number[b]);
                const int lowBest = std::min(number[bestA], number[bestB]);
                const int highA = std::max(number[a], number[b]);
                const int highBest = std::max(number[bestA], number[bestB]);
                // Slot order cannot settle ties, as a merged cluster keeps an old slot under a new
                // number. With n = 4 and leaves 0 and 1 merged, slot 0 holds cluster 4: at equal
                // distance the pair 2, 3 beats 2, 4.
                if (value < best || (value == best && (lowA < lowBest || (lowA == lowBest && highA < highBest)))) {
                    bestA = a;
                    bestB = b;
                }
            }
        }
        tClusterMerge merge;
        merge.left = std::min(number[bestA], number[bestB]);
        merge.right = std::max(number[bestA], number[bestB]);
        merge.height = d[bestA * n + bestB];
        merge.size = size[bestA] + size[bestB];
        merges.push_back(merge);

        // The merged cluster takes slot bestA; its distances are the size-weighted means.
        for (std::size_t c = 0; c < n; ++c) {
            if (!live[c] || c == bestA || c == bestB) continue;
            const double da = d[bestA * n + c];
            const double db = d[bestB * n + c];
            // Sizes 2 and 1 at distances 4 and 7 give (8 + 7) / 3 = 5. One unreachable part makes
            // the mean unreachable.
            const double mean = (da == kUnreachable || db == kUnreachable)
                                    ? kUnreachable
                                    : (da * size[bestA] + db * size[bestB]) / merge.size;
            // Both halves are written: the means read whole rows, the search only the upper half.
            d[bestA * n + c] = d[c * n + bestA] = mean;
        }
        live[bestB] = false;
        // Updated only now, since the means above need the old sizes.
        size[bestA] = merge.size;
        number[bestA] = static_cast<int>(n + step);
    }
    return merges;
}

std::vector<int> LeafOrder(const std::vector<tClusterMerge>& merges, std::size_t n) {
    std::vector<int> order;
    if (n == 0) return order;
    order.reserve(n);
    // Walk from the root; an explicit stack keeps deep trees off the call stack.
    std::vector<int> pending{merges.empty() ? 0 : static_cast<int>(n + merges.size() - 1)};
    while (!pending.empty()) {
        const int cluster = pending.back();
        pending.pop_back();
        if (cluster < static_cast<int>(n)) {
            order.push_back(cluster);
            continue;
        }
        const tClusterMerge& merge = merges[static_cast<std::size_t>(cluster) - n];
        // Right goes in first so that left comes out first: for n = 3 with merges 0, 1 and then 2,
        // 3 the order is 2, 0, 1.
        pending.push_back(merge.right);
        pending.push_back(merge.left);
    }
    return order;
}

}  // namespace zelvanor
