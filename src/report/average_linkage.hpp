#pragma once

#include <cstddef>
#include <vector>

namespace zelvanor {

// One merge of a hierarchical clustering: clusters are numbered as in most statistics
// packages, leaves 0 ... n-1 and the cluster made by merge k numbered n + k.
struct tClusterMerge {
    int left = 0;
    int right = 0;
    double height = 0.0;  // the average distance between the two clusters
    int size = 0;         // leaves in the merged cluster
};

// d(i, j) = min(matrix(i, j), matrix(j, i)) of a row-major n x n matrix: the closer of the two
// directions of an asymmetric distance.
std::vector<double> SymmetrisedByMin(const std::vector<double>& matrix, std::size_t n);

// Average linkage (UPGMA) of a symmetric row-major n x n matrix: n - 1 merges in the order
// they happen. Ties go to the pair of clusters created first (lowest numbers), so the result
// does not depend on anything but the matrix. A non-finite distance counts as larger than
// every finite one.
std::vector<tClusterMerge> AverageLinkage(const std::vector<double>& symmetric, std::size_t n);

// The leaves in the order a dendrogram of the merges shows them (left subtree first).
std::vector<int> LeafOrder(const std::vector<tClusterMerge>& merges, std::size_t n);

}  // namespace zelvanor
