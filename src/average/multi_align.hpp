#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "average/distance_matrix.hpp"
#include "average/ma_result.hpp"
#include "average/structure_set.hpp"

namespace zelvanor {

// The neighbour-joining distance matrix: D[i][j] = score of job [i][j].
class cNJMatrix {
public:
    explicit cNJMatrix(cDistanceMatrix& matrix);
    int M() const { return static_cast<int>(d_.size()); }
    // kNoScore outside 0 ... m-1.
    double At(int i, int j) const;
    std::vector<std::vector<double>>& Values() { return d_; }
    const std::vector<std::vector<double>>& Values() const { return d_; }

private:
    std::vector<std::vector<double>> d_;
};

// The pair (p, q), p != q, of the smallest Q value in row-major scan order.
std::pair<int, int> SelectPair(const std::vector<std::vector<double>>& d);

// The average builders.
class MultiAlign {
public:
    explicit MultiAlign(const cStructureSet* input) : input_(input) {}
    virtual ~MultiAlign() = default;
    virtual MAResult Run() = 0;

    int MergeCount() const { return mergeCount_; }
    double MergedDistanceSum() const { return mergedDistanceSum_; }

protected:
    const cStructureSet* input_;
    int mergeCount_ = 0;
    double mergedDistanceSum_ = 0.0;
};

std::unique_ptr<MultiAlign> CreateMultiAlign(int njAlgorithm, const cStructureSet* input);

}  // namespace zelvanor
