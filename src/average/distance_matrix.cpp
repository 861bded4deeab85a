#include "average/distance_matrix.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "compare/parameters.hpp"
#include "base/parallel_for.hpp"

namespace zelvanor {

namespace {

using tJobGrid = std::vector<std::vector<std::unique_ptr<tComparisonJob>>>;

tJobGrid MakeGrid(int n) {
    tJobGrid grid(static_cast<std::size_t>(n));
    for (auto& row : grid) row.resize(static_cast<std::size_t>(n));
    return grid;
}

// One cell per task: the comparisons are independent and differ widely in cost.
class ParallelInput {
public:
    ParallelInput(const std::vector<std::unique_ptr<cRNAStructure>>& working, const std::vector<std::string>& names,
                  const tDravexParameters& parameters, tJobGrid& jobs)
        : working_(working), names_(names), parameters_(parameters), jobs_(jobs) {}

    // Cell i * n + j of the n x n grid.
    void operator()(std::size_t cell) const {
        const std::size_t i = cell / working_.size();
        const std::size_t j = cell % working_.size();
        jobs_[i][j] = std::make_unique<tComparisonJob>(working_[i].get(), working_[j].get(), names_[i], names_[j],
                                                       parameters_, true);
    }

private:
    const std::vector<std::unique_ptr<cRNAStructure>>& working_;
    const std::vector<std::string>& names_;
    const tDravexParameters& parameters_;
    tJobGrid& jobs_;
};

// Creates and computes the jobs that pair a working structure with the appended one: task 2k
// compares structure k with it, task 2k + 1 the appended one with structure k. One direction
// per task: with few structures left, the two directions of a large one on one thread would
// leave the other threads waiting.
class ParallelAddRNA {
public:
    ParallelAddRNA(const std::vector<std::unique_ptr<cRNAStructure>>& working, const std::vector<std::string>& names,
                   const cRNAStructure* added, const std::string& addedName, const tDravexParameters& parameters,
                   bool computeNow, tJobGrid& jobs)
        : working_(working), names_(names), added_(added), addedName_(addedName), parameters_(parameters),
          computeNow_(computeNow), jobs_(jobs) {}

    void operator()(std::size_t task) const {
        const std::size_t last = jobs_.size() - 1;
        const std::size_t k = task / 2;
        const bool toAdded = task % 2 == 0;
        const cRNAStructure* other = working_[k].get();
        auto& job = toAdded ? jobs_[k][last] : jobs_[last][k];
        job = toAdded ? std::make_unique<tComparisonJob>(other, added_, names_[k], addedName_, parameters_, computeNow_)
                      : std::make_unique<tComparisonJob>(added_, other, addedName_, names_[k], parameters_, computeNow_);
        // The ranks computed next need both distances: computed here they run in parallel,
        // where ComputeRanks would compute them one after another. Same jobs, same results.
        job->Score();
    }

private:
    const std::vector<std::unique_ptr<cRNAStructure>>& working_;
    const std::vector<std::string>& names_;
    const cRNAStructure* added_;
    const std::string& addedName_;
    const tDravexParameters& parameters_;
    bool computeNow_;
    tJobGrid& jobs_;
};

}  // namespace

cDistanceMatrix::cDistanceMatrix(const cStructureSet& inputs, const tBuilderSettings& settings)
    : settings_(settings) {
    n_ = static_cast<int>(inputs.structures.size());
    for (const auto& structure : inputs.structures) working_.push_back(std::make_unique<cRNAStructure>(*structure));
    for (int i = 0; i < n_; ++i) workingNames_.push_back(std::to_string(i));
    jobs_ = MakeGrid(n_);

    ParallelFor(0, static_cast<std::size_t>(n_) * static_cast<std::size_t>(n_),
                ParallelInput(working_, workingNames_, settings_.parameters, jobs_));

    ComputeRanks();
    ComputeGssuDistanceLevel();
}

void cDistanceMatrix::ComputeRanks() {
    std::vector<std::pair<int, double>> totals;
    totals.reserve(static_cast<std::size_t>(n_));
    for (int i = 0; i < n_; ++i) {
        double total = 0.0;
        for (int j = 0; j < n_; ++j)
            if (j != i) total += jobs_[i][j]->Score() + jobs_[j][i]->Score();
        totals.emplace_back(i, total);
    }
    // Equal totals keep index order: with two structures the totals are always equal, and the
    // merge direction must not depend on the sort implementation.
    std::stable_sort(totals.begin(), totals.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    ranks_.assign(static_cast<std::size_t>(n_), 0);
    for (int position = 0; position < n_; ++position) ranks_[totals[position].first] = position;
}

double TrimmedGssuLevel(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const double count = static_cast<double>(values.size());
    // 1 - 0.9 in double arithmetic is slightly below 0.1; std::round takes halves away from zero.
    const double lowFactor = 1.0 - 0.9;
    const auto lo = static_cast<std::size_t>(std::round(count * lowFactor));
    const auto hi = static_cast<std::size_t>(std::round(count * 0.9));
    double sum = 0.0;
    for (std::size_t k = lo; k < hi; ++k) sum += values[k];
    // With hi == lo (no values at all, for instance) this is 0/0: not-a-number.
    return sum / static_cast<double>(static_cast<long long>(hi) - static_cast<long long>(lo));
}

void cDistanceMatrix::ComputeGssuDistanceLevel() {
    std::vector<double> values;
    for (int i = 0; i < n_; ++i)
        for (int j = 0; j < n_; ++j) {
            if (i == j) continue;
            const tComparisonJob& job = *jobs_[i][j];
            for (int m = 0; m < job.gssuCount1; ++m)
                for (int a = 0; a < job.gssuCount2; ++a) {
                    const double score = job.GetPairResult(m, a).score;
                    if (score != kNoScore) values.push_back(score);
                }
        }
    gssuDistanceLevel_ = TrimmedGssuLevel(std::move(values));
}

std::unique_ptr<cRNAStructure> cDistanceMatrix::RemoveStructure(int index) {
    const int size = n_ - 1;
    tJobGrid jobs = MakeGrid(size);
    for (int i = 0, newI = 0; i < n_; ++i) {
        if (i == index) continue;
        for (int j = 0, newJ = 0; j < n_; ++j) {
            if (j == index) continue;
            jobs[newI][newJ++] = std::move(jobs_[i][j]);
        }
        ++newI;
    }
    // The removed structure's rank goes with it, so that every later structure keeps its own
    // rank until the next ComputeRanks.
    if (index < static_cast<int>(ranks_.size())) ranks_.erase(ranks_.begin() + index);
    workingNames_.erase(workingNames_.begin() + index);
    jobs_ = std::move(jobs);  // the old jobs still point to the structure: release them first
    std::unique_ptr<cRNAStructure> removed = std::move(working_[static_cast<std::size_t>(index)]);
    working_.erase(working_.begin() + index);
    n_ = size;
    return removed;
}

void cDistanceMatrix::AddStructure(std::unique_ptr<cRNAStructure> structure, const std::string& name,
                                   bool computeNow, const std::vector<std::function<void()>>& alongside) {
    const int size = n_ + 1;
    tJobGrid jobs = MakeGrid(size);
    for (int i = 0; i < n_; ++i)
        for (int j = 0; j < n_; ++j) jobs[i][j] = std::move(jobs_[i][j]);

    // Should a comparison throw, the old jobs are put back and the matrix stays as it was.
    try {
        const ParallelAddRNA compare(working_, workingNames_, structure.get(), name, settings_.parameters, computeNow,
                                     jobs);
        ParallelFor(0, alongside.size() + 2 * static_cast<std::size_t>(n_), [&](std::size_t task) {
            if (task < alongside.size())
                alongside[task]();
            else
                compare(task - alongside.size());
        });
        auto diagonal =
            std::make_unique<tComparisonJob>(structure.get(), structure.get(), name, name, settings_.parameters, true);
        diagonal->best.score = 0.0;
        jobs[n_][n_] = std::move(diagonal);
    } catch (...) {
        for (int i = 0; i < n_; ++i)
            for (int j = 0; j < n_; ++j) jobs_[i][j] = std::move(jobs[i][j]);
        throw;
    }

    working_.push_back(std::move(structure));
    workingNames_.push_back(name);
    jobs_ = std::move(jobs);
    n_ = size;
    ComputeRanks();
}

}  // namespace zelvanor
