#include "metrics/tm_score.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "base/rigid_fit.hpp"

namespace zelvanor {

double TmScoreD0(int length) {
    if (length <= 11) return 0.3;
    if (length <= 15) return 0.4;
    if (length <= 19) return 0.5;
    if (length <= 23) return 0.6;
    if (length <= 29) return 0.7;
    return 0.6 * std::sqrt(length - 0.5) - 2.5;
}

namespace {

struct tSelectionHash {
    std::size_t operator()(const std::vector<int>& selection) const {
        std::size_t hash = selection.size();
        for (int i : selection) hash = hash * 1000003u ^ static_cast<std::size_t>(i);
        return hash;
    }
};

// The fits the search tries, the best TM-score among them, and the few best superpositions of
// different scores, which are refined at the end.
class cTmSearch {
public:
    static constexpr std::size_t kRefined = 32;
    static constexpr double kRefinedShare = 0.8;
    static constexpr int kFirstSteps = 4;
    static constexpr std::size_t kClimbedToTop = 4;

    cTmSearch(const std::vector<t3DCoords>& model, const std::vector<t3DCoords>& reference, int length)
        : model_(model), reference_(reference), length_(length), d0_(TmScoreD0(length)),
          // The cut-off that selects the residues of the next fit, as the TM-score program
          // bounds it.
          d0Search_(std::clamp(d0_, 4.5, 8.0)), distances_(model.size()), running_(model.size() + 1) {
        for (std::size_t i = 0; i < model.size(); ++i) {
            running_[i + 1] = running_[i];
            running_[i + 1].Add(model[i], reference[i]);
        }
    }

    // Fits on the residues [start, start + fragment), then refits on the residues within the
    // cut-off until the selection stops changing.
    void TrySeed(int start, int fragment, int iterations) {
        Place(FitRigid(running_[static_cast<std::size_t>(start + fragment)] - running_[static_cast<std::size_t>(start)]));
        std::vector<int> selected;
        Select(d0Search_ - 1.0, selected);
        for (int it = 0; it < iterations; ++it) {
            // What follows a selection depends on nothing else: once a seed reaches a selection
            // another has reached, its path is that one's. Most seeds meet after a fit or two.
            if (selected.size() < 3 || !visited_.insert(selected).second) break;
            tFitSums sums;
            for (int i : selected) sums.Add(model_[static_cast<std::size_t>(i)], reference_[static_cast<std::size_t>(i)]);
            Place(FitRigid(sums));
            std::vector<int> next;
            Select(d0Search_ + 1.0, next);
            if (next == selected) break;
            selected = std::move(next);
        }
    }

    // Climbs from the kept superpositions to the tops of their hills: a least-squares fit
    // weighted by w = 1 / (1 + (d/d0)^2)^2 of the current distances never lowers the score (the
    // weighted squares bound the score from below, touching it at the current fit), so repeating
    // it converges to a local maximum over all superpositions, above any fit of a subset. Every
    // kept superposition takes a few steps; the best of them after that climb to the top.
    void Refine(int iterations) {
        std::vector<tTmResult> climbed;
        for (const tTmResult& start : std::vector<tTmResult>(kept_)) {
            // A hill whose foot is far below the best fit's does not rise above it.
            if (start.score < kRefinedShare * best_.score) break;
            climbed.push_back(Climb(start, std::min(iterations, kFirstSteps)));
        }
        std::sort(climbed.begin(), climbed.end(), [](const tTmResult& a, const tTmResult& b) { return a.score > b.score; });
        if (climbed.size() > kClimbedToTop) climbed.resize(kClimbedToTop);
        for (const tTmResult& start : climbed) Climb(start, iterations);
    }

    tTmResult Best() const { return best_; }

private:
    double Place(const tRigidFit& fit) { return Place(fit.rotation, fit.translation); }

    // Up to `steps` weighted fits from the superposition; where they end.
    tTmResult Climb(const tTmResult& start, int steps) {
        tTmResult at = start;
        at.score = Place(start.rotation, start.translation);
        for (int it = 0; it < steps; ++it) {
            tFitSums sums;
            for (std::size_t i = 0; i < model_.size(); ++i) {
                const double ratio = distances_[i] / d0_;
                const double w = 1.0 / ((1.0 + ratio * ratio) * (1.0 + ratio * ratio));
                sums.Add(model_[i], reference_[i], w);
            }
            const tRigidFit fit = FitRigid(sums);
            const double score = Place(fit);
            const bool stalled = score <= at.score + 1e-13;
            at = {score, fit.rotation, fit.translation};
            if (stalled) break;
        }
        return at;
    }

    // Scores a superposition, keeps the distances for the selection, and remembers it when it
    // is among the best.
    double Place(const tMatrix3& rotation, const t3DCoords& translation) {
        double sum = 0.0;
        const double d0Squared = d0_ * d0_;
        for (std::size_t i = 0; i < model_.size(); ++i) {
            const t3DCoords d = Transform(rotation, translation, model_[i]) - reference_[i];
            const double squared = Dot(d, d);
            distances_[i] = std::sqrt(squared);
            sum += 1.0 / (1.0 + squared / d0Squared);
        }
        const double score = sum / length_;
        if (score > best_.score) best_ = {score, rotation, translation};
        Keep({score, rotation, translation});
        return score;
    }

    void Keep(const tTmResult& result) {
        if (kept_.size() == kRefined && result.score <= kept_.back().score) return;
        for (const tTmResult& kept : kept_)
            if (std::fabs(kept.score - result.score) <= 1e-9 * kept.score) return;
        const auto at = std::find_if(kept_.begin(), kept_.end(), [&](const tTmResult& k) { return k.score < result.score; });
        kept_.insert(at, result);
        if (kept_.size() > kRefined) kept_.pop_back();
    }

    // The residues closer than the cut-off; the cut-off grows by 0.5 until at least three are
    // in (when there are three).
    void Select(double cutoff, std::vector<int>& selected) const {
        const std::size_t wanted = std::min<std::size_t>(3, model_.size());
        for (;;) {
            selected.clear();
            for (std::size_t i = 0; i < distances_.size(); ++i)
                if (distances_[i] < cutoff) selected.push_back(static_cast<int>(i));
            if (selected.size() >= wanted) return;
            cutoff += 0.5;
        }
    }

    const std::vector<t3DCoords>& model_;
    const std::vector<t3DCoords>& reference_;
    int length_;
    double d0_;
    double d0Search_;
    std::vector<double> distances_;
    std::vector<tFitSums> running_;  // running_[k]: the sums of the first k pairs
    tTmResult best_;
    std::vector<tTmResult> kept_;  // best first
    std::unordered_set<std::vector<int>, tSelectionHash> visited_;
};

// About this many starts per fragment length (every start up to this many aligned residues).
// The refinement at the end climbs from the best fits to their hills' tops, so the starts need
// only reach each hill: on the bundled targets ten per length find the maxima that every start
// of every length finds.
constexpr int kStartsPerLength = 20;

}  // namespace

tTmResult SearchTmScore(const std::vector<t3DCoords>& model, const std::vector<t3DCoords>& reference, int length,
                        const tTmSearch& search) {
    const int aligned = static_cast<int>(model.size());
    if (aligned < 3 || length <= 0) return {};
    std::vector<int> lengths = search.fragmentLengths;
    if (lengths.empty()) {
        // Halving down to four, the TM-score program's shortest, then three, the fewest a fit
        // takes: on small structures the best fit is often that of a few residues only.
        for (int fragment = aligned; fragment > 4; fragment /= 2) lengths.push_back(fragment);
        for (int fragment : {4, 3})
            if (fragment <= aligned) lengths.push_back(fragment);
    }
    const int step = search.startStep > 0 ? search.startStep : (aligned + kStartsPerLength - 1) / kStartsPerLength;
    cTmSearch searcher(model, reference, length);
    for (int fragment : lengths) {
        fragment = std::clamp(fragment, 3, aligned);
        for (int start = 0; start + fragment <= aligned; start += step)
            searcher.TrySeed(start, fragment, search.iterations);
        // The last fragment always, so that the end of the chain seeds a fit too.
        if ((aligned - fragment) % step != 0) searcher.TrySeed(aligned - fragment, fragment, search.iterations);
    }
    searcher.Refine(search.refinements);
    return searcher.Best();
}

}  // namespace zelvanor
