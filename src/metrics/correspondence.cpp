/*
 * Decides which residue of a model stands for which residue of the reference, either by chain
 * position and residue number or by a global sequence alignment. Both ways start from two index
 * lists filled with -1, enter each match in both lists so that they stay inverse to each other,
 * and end by computing the sequence identity. In automatic mode that identity decides whether the
 * numbering is accepted or the alignment is run instead.
 */
#include "metrics/correspondence.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace zelvanor {

namespace {

void FinishIdentity(const tMetricStructure& reference, const tMetricStructure& model, tResidueCorrespondence& match) {
    int same = 0;
    for (std::size_t m = 0; m < match.referenceOfModel.size(); ++m) {
        const int r = match.referenceOfModel[m];
        if (r >= 0 && reference.residues[static_cast<std::size_t>(r)].name == model.residues[m].name) ++same;
    }
    match.sequenceIdentity = model.residues.empty() ? 0.0 : static_cast<double>(same) / model.residues.size();
}

tResidueCorrespondence Empty(const tMetricStructure& reference, const tMetricStructure& model) {
    tResidueCorrespondence match;
    match.modelOfReference.assign(reference.residues.size(), -1);
    match.referenceOfModel.assign(model.residues.size(), -1);
    return match;
}

// Scores of an alignment: identities first, then fewer gap runs. Identities are weighted above
// any possible count of gap runs.
using tScore = std::int64_t;

}  // namespace

tResidueCorrespondence MatchByNumbering(const tMetricStructure& reference, const tMetricStructure& model) {
    tResidueCorrespondence match = Empty(reference, model);
    // chainStarts holds one entry more than there are chains, the last being the end. Starts {0,
    // 10, 25} against {0, 12} give a minimum of 2, so only chain 0 is compared and the surplus
    // chain stays unmatched.
    const std::size_t chains = std::min(reference.chainStarts.size(), model.chainStarts.size());
    for (std::size_t c = 0; c + 1 < chains; ++c) {
        std::map<std::tuple<std::string, char>, int> referenceResidues;
        for (int r = reference.chainStarts[c]; r < reference.chainStarts[c + 1]; ++r) {
            const tMetricResidue& residue = reference.residues[static_cast<std::size_t>(r)];
            // emplace keeps the first reference residue when a number and insertion code occur
            // twice in a chain.
            referenceResidues.emplace(std::make_tuple(residue.number.str(), residue.insertionCode), r);
        }
        for (int m = model.chainStarts[c]; m < model.chainStarts[c + 1]; ++m) {
            const tMetricResidue& residue = model.residues[static_cast<std::size_t>(m)];
            const auto found = referenceResidues.find(std::make_tuple(residue.number.str(), residue.insertionCode));
            // A reference residue already taken is not given out again, so a repeated model
            // residue stays at -1 and the match remains one to one.
            if (found == referenceResidues.end() || match.modelOfReference[static_cast<std::size_t>(found->second)] >= 0)
                continue;
            match.modelOfReference[static_cast<std::size_t>(found->second)] = m;
            match.referenceOfModel[static_cast<std::size_t>(m)] = found->second;
        }
    }
    FinishIdentity(reference, model, match);
    return match;
}

tResidueCorrespondence MatchByAlignment(const tMetricStructure& reference, const tMetricStructure& model) {
    tResidueCorrespondence match = Empty(reference, model);
    match.byAlignment = true;
    const std::size_t n = reference.residues.size(), m = model.residues.size();
    // An alignment has at most n + m gap runs, so one more identity outweighs any saving in gaps.
    // For AGC against AUC an identity is worth 8: pairing G with U scores 16, while leaving both
    // unmatched scores 16 - 2 = 14.
    const tScore identity = static_cast<tScore>(n + m + 2);
    // A quarter of the smallest value leaves room to subtract gap costs without overflow.
    const tScore minusInfinity = INT64_MIN / 4;
    // Gotoh's three tables: ending in a pair (h), in a gap in the model (reference residue
    // unmatched, e) and in a gap in the reference (f). A new gap run costs 1.
    const std::size_t width = m + 1;
    // Each table has (n + 1) * (m + 1) eight-byte cells; two sequences of 3000 residues take about
    // 216 MB in all.
    std::vector<tScore> h((n + 1) * width, minusInfinity), e(h.size(), minusInfinity), f(h.size(), minusInfinity);
    const auto at = [width](std::size_t i, std::size_t j) { return i * width + j; };
    h[at(0, 0)] = 0;
    // Unmatched residues at the start form a single run, so the border costs 1 whatever its
    // length.
    for (std::size_t i = 1; i <= n; ++i) e[at(i, 0)] = -1;
    for (std::size_t j = 1; j <= m; ++j) f[at(0, j)] = -1;
    const auto best = [&](std::size_t k) { return std::max({h[k], e[k], f[k]}); };
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = 1; j <= m; ++j) {
            const bool same = reference.residues[i - 1].name == model.residues[j - 1].name;
            h[at(i, j)] = best(at(i - 1, j - 1)) + (same ? identity : 0);
            // Going on with the same kind of gap is free; coming from a pair or from the other
            // kind opens a new run and costs 1.
            e[at(i, j)] = std::max({h[at(i - 1, j)] - 1, e[at(i - 1, j)], f[at(i - 1, j)] - 1});
            f[at(i, j)] = std::max({h[at(i, j - 1)] - 1, f[at(i, j - 1)], e[at(i, j - 1)] - 1});
        }
    }
    // Trace back from the end; state 0: pair, 1: reference residue unmatched, 2: model residue
    // unmatched.
    std::size_t i = n, j = m;
    const std::size_t end = at(n, m);
    // On a tie a pair is preferred, then an unmatched reference residue.
    int state = h[end] >= e[end] && h[end] >= f[end] ? 0 : (e[end] >= f[end] ? 1 : 2);
    while (i > 0 || j > 0) {
        // On a border only one sequence has residues left, which forces the state whatever the
        // tables say.
        if (i == 0) state = 2;
        if (j == 0) state = 1;
        if (state == 0) {
            const std::size_t k = at(i - 1, j - 1);
            // Pairs are entered even when the names differ, so a substitution counts as matched
            // but adds nothing to the identity.
            match.modelOfReference[i - 1] = static_cast<int>(j - 1);
            match.referenceOfModel[j - 1] = static_cast<int>(i - 1);
            state = h[k] >= e[k] && h[k] >= f[k] ? 0 : (e[k] >= f[k] ? 1 : 2);
            --i;
            --j;
        } else if (state == 1) {
            const std::size_t k = at(i - 1, j);
            const tScore here = e[at(i, j)];
            // Finds the step that produced this value by testing the predecessors against it:
            // first the same gap continued, then one opened after a pair, then one opened after
            // the other kind of gap.
            state = (i - 1 > 0 || j == 0) && e[k] == here ? 1 : (h[k] - 1 == here ? 0 : (f[k] - 1 == here ? 2 : 1));
            --i;
        } else {
            const std::size_t k = at(i, j - 1);
            const tScore here = f[at(i, j)];
            state = (j - 1 > 0 || i == 0) && f[k] == here ? 2 : (h[k] - 1 == here ? 0 : (e[k] - 1 == here ? 1 : 2));
            --j;
        }
    }
    FinishIdentity(reference, model, match);
    return match;
}

tResidueCorrespondence MatchResidues(const tMetricStructure& reference, const tMetricStructure& model,
                              tCorrespondenceMode mode) {
    if (mode == tCorrespondenceMode::Alignment) return MatchByAlignment(reference, model);
    tResidueCorrespondence numbering = MatchByNumbering(reference, model);
    // Below the threshold the numbering is dropped without comparing it to the alignment: 89 equal
    // names in 100 residues give 0.89, and the alignment is returned even if it does no better.
    if (mode == tCorrespondenceMode::Numbering || numbering.sequenceIdentity >= kNumberingAgreement) return numbering;
    return MatchByAlignment(reference, model);
}

}  // namespace zelvanor
