/*
 * Runs one comparison of two structures, at construction or on the first call of Score, and keeps
 * its results for later lookup. Compute takes the best chain and the cell matrix from
 * CompareStructuresForJob, thins the chain and stores the cells of its pairs under both index
 * orders. Copies share the structure pointers, so the structures must outlive every job that may
 * still compute.
 */
#include "compare/comparison_job.hpp"

#include <algorithm>
#include <utility>

#include "compare/compare_structures.hpp"

namespace zelvanor {

// The GSSU counts are taken once, here, with 0 for a null structure. computed is set before
// Compute runs, so a later Score does not repeat the search.
tComparisonJob::tComparisonJob(const cRNAStructure* first, const cRNAStructure* second, std::string name1,
                               std::string name2, const tDravexParameters& parameters, bool computeNow)
    : name1(std::move(name1)), name2(std::move(name2)), first(first), second(second),
      gssuCount1(first != nullptr ? static_cast<int>(first->gssus.size()) : 0),
      gssuCount2(second != nullptr ? static_cast<int>(second->gssus.size()) : 0), parameters(parameters),
      computed(computeNow) {
    if (computeNow) Compute();
}

// The per-GSSU-pair results travel with a copy only once they hold a computed comparison.
tComparisonJob::tComparisonJob(const tComparisonJob& other)
    : name1(other.name1), name2(other.name2), first(other.first), second(other.second), gssuCount1(other.gssuCount1),
      gssuCount2(other.gssuCount2), parameters(other.parameters), best(other.best), chainPairs(other.chainPairs),
      computed(other.computed) {
    if (other.computed) pairResults = other.pairResults;
}

tComparisonJob& tComparisonJob::operator=(const tComparisonJob& other) {
    // On self-assignment the clear() below would empty the very map about to be copied.
    if (this == &other) return *this;
    name1 = other.name1;
    name2 = other.name2;
    first = other.first;
    second = other.second;
    gssuCount1 = other.gssuCount1;
    gssuCount2 = other.gssuCount2;
    parameters = other.parameters;
    best = other.best;
    chainPairs = other.chainPairs;
    computed = other.computed;
    if (other.computed) {
        pairResults.clear();
        pairResults = other.pairResults;
    }
    return *this;
}

void tComparisonJob::Compute() {
    if (first == nullptr || second == nullptr) return;
    // The counts are public ints; a negative one would turn into a huge size without the clamp.
    tPairResultMatrix matrix(static_cast<std::size_t>(std::max(gssuCount1, 0)),
                             std::vector<tSuperpositionResult>(static_cast<std::size_t>(std::max(gssuCount2, 0))));
    std::vector<std::pair<int, int>> pairs;
    best = CompareStructuresForJob(*first, *second, parameters, matrix, pairs);

    // One pair per first-structure GSSU; where a first index repeats, the pair that came first
    // in the chain is kept.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
    // The chain (2, 2), (1, 1), (2, 0) sorts to (1, 1), (2, 2), (2, 0) and is stored as (1, 1),
    // (2, 2). This relies on the sort being stable.
    for (const auto& pair : pairs)
        if (chainPairs.empty() || chainPairs.back().first != pair.first) chainPairs.push_back(pair);

    // A chain pair's own cell is never replaced by the mirror of another chain pair.
    auto isChainPair = [this](int a, int b) {
        return std::find(chainPairs.begin(), chainPairs.end(), std::make_pair(a, b)) != chainPairs.end();
    };
    for (const auto& [a, b] : chainPairs) {
        if (a < 0 || b < 0 || a >= static_cast<int>(matrix.size()) || b >= static_cast<int>(matrix[a].size())) continue;
        const tSuperpositionResult& cell = matrix[a][b];
        pairResults[{a, b}] = cell;
        // The mirror is an unchanged copy: its rotation and translation still place the second
        // structure on the first. If the chain holds both (0, 1) and (1, 0), each keeps its own
        // cell.
        if (!isChainPair(b, a)) pairResults[{b, a}] = cell;
    }
    matrix.clear();
    if (gssuCount1 != 0) computed = true;
}

double tComparisonJob::Score() {
    if (!computed) Compute();
    return best.score;
}

tSuperpositionResult tComparisonJob::GetPairResult(int a, int b) const {
    // find, unlike operator[], adds no entry for a missing pair. Pairs outside the stored chain
    // and its mirrors give the initial result even though the search computed their cells.
    const auto it = pairResults.find({a, b});
    return it != pairResults.end() ? it->second : tSuperpositionResult{};
}

}  // namespace zelvanor
