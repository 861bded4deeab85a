#include "metrics/tm_score.hpp"

#include <algorithm>
#include <cmath>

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

// The fits the search tries, and the best TM-score among them.
class cTmSearch {
public:
    cTmSearch(const std::vector<t3DCoords>& model, const std::vector<t3DCoords>& reference, int length)
        : model_(model), reference_(reference), length_(length), d0_(TmScoreD0(length)),
          // The cut-off that selects the residues of the next fit, as the TM-score program
          // bounds it.
          d0Search_(std::clamp(d0_, 4.5, 8.0)), distances_(model.size()) {}

    // Fits on the residues [start, start + fragment), then refits on the residues within the
    // cut-off until the selection stops changing.
    void TrySeed(int start, int fragment, int iterations) {
        std::vector<int> selected(static_cast<std::size_t>(fragment));
        for (int k = 0; k < fragment; ++k) selected[static_cast<std::size_t>(k)] = start + k;
        Fit(selected);
        Score();
        Select(d0Search_ - 1.0, selected);
        for (int it = 0; it < iterations; ++it) {
            if (selected.size() < 3) break;
            Fit(selected);
            Score();
            std::vector<int> next;
            Select(d0Search_ + 1.0, next);
            if (next == selected) break;
            selected = std::move(next);
        }
    }

    tTmResult Best() const { return best_; }

private:
    void Fit(const std::vector<int>& selected) {
        std::vector<t3DCoords> from, to;
        from.reserve(selected.size());
        to.reserve(selected.size());
        for (int i : selected) {
            from.push_back(model_[static_cast<std::size_t>(i)]);
            to.push_back(reference_[static_cast<std::size_t>(i)]);
        }
        const tRigidFit fit = FitRigid(from, to);
        rotation_ = fit.rotation;
        translation_ = fit.translation;
    }

    // Scores the current fit and keeps the distances for the selection.
    void Score() {
        double sum = 0.0;
        const double d0Squared = d0_ * d0_;
        for (std::size_t i = 0; i < model_.size(); ++i) {
            const t3DCoords d = Transform(rotation_, translation_, model_[i]) - reference_[i];
            const double squared = Dot(d, d);
            distances_[i] = std::sqrt(squared);
            sum += 1.0 / (1.0 + squared / d0Squared);
        }
        const double score = sum / length_;
        if (score > best_.score) best_ = {score, rotation_, translation_};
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
    tMatrix3 rotation_ = IdentityMatrix();
    t3DCoords translation_;
    tTmResult best_;
};

// A start step that keeps the seeds of one fragment length near a few hundred on large
// structures, and tries every start on the small ones.
int DefaultStep(int aligned) { return std::max(1, aligned / 300); }

}  // namespace

tTmResult SearchTmScore(const std::vector<t3DCoords>& model, const std::vector<t3DCoords>& reference, int length,
                        const tTmSearch& search) {
    const int aligned = static_cast<int>(model.size());
    if (aligned < 3 || length <= 0) return {};
    std::vector<int> lengths = search.fragmentLengths;
    if (lengths.empty()) {
        // Down to three residues, the fewest a fit takes: on small structures the best fit is
        // often that of a few residues only.
        const int shortest = std::min(aligned, 3);
        for (int fragment = aligned; fragment > shortest; fragment /= 2) lengths.push_back(fragment);
        lengths.push_back(shortest);
    }
    const int step = search.startStep > 0 ? search.startStep : DefaultStep(aligned);
    cTmSearch searcher(model, reference, length);
    for (int fragment : lengths) {
        fragment = std::clamp(fragment, 3, aligned);
        for (int start = 0; start + fragment <= aligned; start += step)
            searcher.TrySeed(start, fragment, search.iterations);
        // The last fragment always, so that the end of the chain seeds a fit too.
        if ((aligned - fragment) % step != 0) searcher.TrySeed(aligned - fragment, fragment, search.iterations);
    }
    return searcher.Best();
}

}  // namespace zelvanor
