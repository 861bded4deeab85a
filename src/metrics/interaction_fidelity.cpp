/*
 * Scores how well a model reproduces the base pairs of a reference. Pairs are first reduced to
 * ordered residue indices without repeats, then the model's pairs are translated into reference
 * indices through the correspondence, and the two sets are compared for all pairs, Watson-Crick
 * pairs and the others.
 */
#include "metrics/interaction_fidelity.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace zelvanor {

namespace {

// 3DNA's symbol of a Watson-Crick pair in its base-pair list.
constexpr const char* kWatsonCrickSymbol = "-----";

using tPairKey = std::pair<int, int>;

std::optional<double> Fidelity(const std::set<tPairKey>& reference, const std::set<tPairKey>& model,
                               int modelUnmatched) {
    // Unmatched pairs enlarge only the model's count. With 4 reference pairs, 3 translated model
    // pairs of which 2 are shared, and 1 unmatched, PPV and STY are both 2/4 and the result is
    // 0.5.
    const std::size_t modelCount = model.size() + static_cast<std::size_t>(modelUnmatched);
    if (reference.empty() && modelCount == 0) return std::nullopt;
    std::size_t shared = 0;
    for (const tPairKey& pair : model) shared += reference.count(pair);
    // Also covers the case where just one side is empty, so neither division below can be by zero.
    if (shared == 0) return 0.0;
    const double ppv = static_cast<double>(shared) / static_cast<double>(modelCount);
    const double sty = static_cast<double>(shared) / static_cast<double>(reference.size());
    return std::sqrt(ppv * sty);
}

}  // namespace

std::vector<tPairedResidues> PairedResiduesOf(const cRNAStructure& structure, const tMetricStructure& residues) {
    std::set<std::pair<int, int>> seen;
    std::vector<tPairedResidues> pairs;
    for (const tPair& pair : structure.pairs) {
        int a = residues.ResidueOf(pair.first.chainIndex, pair.first.residueIndex);
        int b = residues.ResidueOf(pair.second.chainIndex, pair.second.residueIndex);
        // Drops pairs with an end that is not among the residues, and a residue paired with
        // itself.
        if (a < 0 || b < 0 || a == b) continue;
        if (a > b) std::swap(a, b);
        // The smaller index comes first by now, so a pair listed in both directions is caught
        // here; the first listing decides its kind.
        if (!seen.insert({a, b}).second) continue;
        pairs.push_back({a, b, pair.pairType == kWatsonCrickSymbol});
    }
    return pairs;
}

tInteractionFidelity MeasureInteractionFidelity(const std::vector<tPairedResidues>& referencePairs,
                                                const std::vector<tPairedResidues>& modelPairs,
                                                const tResidueCorrespondence& correspondence) {
    // kind 0: every pair, 1: Watson-Crick, 2: the others.
    std::set<tPairKey> reference[3], model[3];
    int unmatched[3] = {0, 0, 0};
    for (const tPairedResidues& pair : referencePairs) {
        // A pair that is Watson-Crick on one side only is shared in set 0 but in neither of the
        // other two.
        reference[0].insert({pair.first, pair.second});
        reference[pair.watsonCrick ? 1 : 2].insert({pair.first, pair.second});
    }
    for (const tPairedResidues& pair : modelPairs) {
        const int kind = pair.watsonCrick ? 1 : 2;
        int a = correspondence.referenceOfModel[static_cast<std::size_t>(pair.first)];
        int b = correspondence.referenceOfModel[static_cast<std::size_t>(pair.second)];
        if (a < 0 || b < 0) {
            // A pair of residues the reference lacks cannot be shared, but it is predicted.
            ++unmatched[0];
            ++unmatched[kind];
            continue;
        }
        // Translation can reverse the order: a model pair (3, 20) mapped to 18 and 5 must become
        // (5, 18) to equal the reference's key.
        if (a > b) std::swap(a, b);
        model[0].insert({a, b});
        model[kind].insert({a, b});
    }
    tInteractionFidelity fidelity;
    fidelity.all = Fidelity(reference[0], model[0], unmatched[0]);
    fidelity.watsonCrick = Fidelity(reference[1], model[1], unmatched[1]);
    fidelity.nonWatsonCrick = Fidelity(reference[2], model[2], unmatched[2]);
    return fidelity;
}

}  // namespace zelvanor
