#include "compare/gssu_match.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "compare/nearest_scan.hpp"
#include "compare/superpose.hpp"
#include "base/text_fields.hpp"

namespace zelvanor {

namespace {

// The coordinates and fit of one candidate triplet pair.
struct tCandidateFit {
    double score = kNoScore;
    tMatrix3 rotation = ZeroMatrix();
    t3DCoords translation;
};

// Everything the scoring of one GSSU pair needs, built at most once per pair: the two nucleotide
// lists, small integer codes that stand for their type and label texts, and scratch space for
// the placed points and the per-column nearest neighbours. Candidates that are pruned never
// touch it, so the lists are built only when the first candidate survives pruning.
class cGssuPairScorer {
public:
    cGssuPairScorer(const cRNAStructure& first, const cHairpin& firstGssu, const cRNAStructure& second,
                    const cHairpin& secondGssu, const tDravexParameters& parameters)
        : first_(first), firstGssu_(firstGssu), second_(second), secondGssu_(secondGssu), parameters_(parameters) {}

    const cRNAStructure& First() const { return first_; }
    const cRNAStructure& Second() const { return second_; }
    // Whether candidates are pruned on the residual bound of their moments.
    bool PrunesOnBound() const { return parameters_.p_early_termination > 0; }
    // Whether a candidate with this residual bound is pruned against bound.
    bool Prunes(double lowerBound, double bound) const { return PrunesOnBound() && Estimate(lowerBound) >= bound; }

    // Superposes T2 onto T1, prunes against bound and scores the placement; returns the fit
    // with score kNoScore when pruned. knownBound, when given, is the residual lower bound of
    // the candidate's moments, computed beforehand.
    tCandidateFit Evaluate(const std::array<const PairResiude*, 3>& t1, const std::array<const PairResiude*, 3>& t2,
                           double bound, const double* knownBound) {
        tCandidateFit fit;
        // With a positive divisor the estimate grows with the residual in floating point too, so
        // a lower bound that prunes prunes whatever the eigenvalues give; most candidates end here.
        if (knownBound != nullptr && Prunes(*knownBound, bound)) return fit;
        const t3DCoords p1[3] = {first_.GetNtCoords(*t1[0]), first_.GetNtCoords(*t1[1]), first_.GetNtCoords(*t1[2])};
        const t3DCoords p2[3] = {second_.GetNtCoords(*t2[0]), second_.GetNtCoords(*t2[1]),
                                 second_.GetNtCoords(*t2[2])};
        static constexpr std::pair<int, int> kIdentity[3] = {{0, 0}, {1, 1}, {2, 2}};
        const cFitMoments moments({3, p1}, {3, p2}, {3, kIdentity});
        if (knownBound == nullptr && Prunes(moments.ResidualLowerBound(), bound)) return fit;
        const cKabschFit sup(moments);
        if (Estimate(sup.Residual()) >= bound) return fit;

        if (!built_) Build();
        fit.rotation = sup.Rotation();
        fit.translation = sup.CentroidFirst() - MatVec(fit.rotation, sup.CentroidSecond());
        fit.score = Score(fit.rotation, fit.translation);
        return fit;
    }

private:
    // The score a candidate can at best reach, from its fit residual.
    double Estimate(double residual) const {
        // Both triplets hold three residues, so the size ratio term is exactly 1.
        const double tripletSize = 3.0;
        return (1.0 + 0.0 / tripletSize) * (residual / tripletSize) / 3.0 /
               static_cast<double>(parameters_.p_early_termination);
    }

    void Build() {
        list1_ = BuildGssuNucleotides(first_, firstGssu_);
        list2_ = BuildGssuNucleotides(second_, secondGssu_);
        // Equal codes exactly when the texts are equal.
        std::vector<std::string> texts;
        auto code = [&texts](const std::string& text) {
            const auto it = std::find(texts.begin(), texts.end(), text);
            if (it != texts.end()) return static_cast<int>(it - texts.begin());
            texts.push_back(text);
            return static_cast<int>(texts.size()) - 1;
        };
        auto fill = [&](const tGssuNucleotides& list, std::vector<int>& types, std::vector<int>& labels) {
            types.resize(list.count);
            labels.resize(list.count);
            for (int e = 0; e < list.count; ++e) types[e] = code(list.ntTypes[e]);
            for (int e = 0; e < list.count; ++e) {
                const std::size_t start = static_cast<std::size_t>(e) * 5;
                // -1: the label string is too short to hold this entry's five characters.
                labels[e] = list.labels.size() >= start + 5 ? code(list.labels.substr(start, 5)) : -1;
            }
        };
        fill(list1_, types1_, labels1_);
        fill(list2_, types2_, labels2_);
        scan_.Resize(list2_.count);
        built_ = true;
    }

    double Modified(double d, int own1, int own2) const {
        if (types1_[own1] == types2_[own2]) d *= parameters_.p_identical_pair_nt_type_modifier;
        if (labels1_[own1] >= 0 && labels1_[own1] == labels2_[own2]) d *= parameters_.p_identical_pair_sse_type_modifier;
        return d;
    }

    // Nearest neighbours in both directions from one pass over all point pairs.
    double Score(const tMatrix3& rotation, const t3DCoords& translation) {
        const int n1 = list1_.count;
        const int n2 = list2_.count;
        scan_.PlaceColumns(rotation, translation, list2_.points, n2);
        const double threshold = parameters_.p_pair_distance_threshold;
        int matched = 0;
        double sum = 0.0;
        for (int e = 0; e < n1; ++e) {
            const cNearestScan::tNearest nearest = scan_.ScanRow(list1_.points[e], e);
            const double rowDistance = nearest.index >= 0 ? std::sqrt(nearest.square) : kNoScore;
            if (rowDistance < threshold) ++matched;
            if (nearest.index >= 0) sum += Modified(rowDistance, e, nearest.index);
        }
        for (int m = 0; m < n2; ++m) {
            const cNearestScan::tNearest nearest = scan_.ColumnNearest(m);
            const double d = nearest.index >= 0 ? std::sqrt(nearest.square) : kNoScore;
            if (d < threshold) ++matched;
            if (nearest.index >= 0) sum += Modified(d, nearest.index, m);
        }
        const int smaller = std::min(n1, n2);
        const double ratio = static_cast<double>(std::abs(n1 - n2)) / static_cast<double>(smaller);
        return (1.0 + ratio) * (0.5 * sum / static_cast<double>(smaller)) / static_cast<double>(std::max(1, matched / 2));
    }

    const cRNAStructure& first_;
    const cHairpin& firstGssu_;
    const cRNAStructure& second_;
    const cHairpin& secondGssu_;
    const tDravexParameters& parameters_;

    bool built_ = false;
    tGssuNucleotides list1_;
    tGssuNucleotides list2_;
    std::vector<int> types1_, types2_, labels1_, labels2_;
    cNearestScan scan_;
};

// Index of the first complete stem entry (the innermost base pair), -1 when there is none.
int AnchorOf(const cHairpin& gssu) {
    const auto& stem = gssu.stem.pairs;
    for (std::size_t i = 0; i < stem.size(); ++i)
        if (stem[i].first.IsPresent() && stem[i].second.IsPresent()) return static_cast<int>(i);
    return -1;
}

bool IsComplete(const tPair& entry) { return entry.first.IsPresent() && entry.second.IsPresent(); }

// One past the last stem index within the neck shift of the anchor, inside the stem.
int NeckEnd(int anchor, int neckShift, const cHairpin& gssu) {
    const long long end = static_cast<long long>(anchor) + neckShift;
    return static_cast<int>(std::min<long long>(end, static_cast<long long>(gssu.stem.pairs.size())));
}

// The best candidate so far of one GSSU pair, with the triplet that produced it.
struct tBest {
    tCandidateFit fit;
    std::array<const PairResiude*, 3> t1{};
    std::array<const PairResiude*, 3> t2{};
};

// Scores one candidate against the best of all candidates before it and keeps it when strictly
// better. knownBound: the residual bound of its moments, when computed beforehand.
void Consider(cGssuPairScorer& scorer, tBest& best, double callBound, const std::array<const PairResiude*, 3>& t1,
              const std::array<const PairResiude*, 3>& t2, const double* knownBound = nullptr) {
    const double bound = std::min(callBound, best.fit.score);
    const tCandidateFit fit = scorer.Evaluate(t1, t2, bound, knownBound);
    if (best.fit.score > fit.score) {
        best.fit = fit;
        best.t1 = t1;
        best.t2 = t2;
    }
}

// Candidates that share their first triplet, considered in the order they are added. Their
// residual bounds are computed a few at a time in vector lanes, each the value its own
// moments give, and each candidate still meets the best of all candidates before it, so the
// outcome is that of considering them one by one.
class cSharedFirstTriplet {
public:
    cSharedFirstTriplet(cGssuPairScorer& scorer, tBest& best, double callBound,
                        const std::array<const PairResiude*, 3>& t1, const tTriplePoints& p1)
        : scorer_(scorer), best_(best), callBound_(callBound), t1_(t1), p1_(p1) {}
    cSharedFirstTriplet(const cSharedFirstTriplet&) = delete;
    cSharedFirstTriplet& operator=(const cSharedFirstTriplet&) = delete;

    void Add(const std::array<const PairResiude*, 3>& t2, const tTriplePoints& p2) {
        if (!scorer_.PrunesOnBound()) {
            Consider(scorer_, best_, callBound_, t1_, t2);
            return;
        }
        waiting_[count_] = t2;
        coords_[count_] = p2;
        if (++count_ == kBatch) Flush();
    }

    // Considers the candidates still waiting; called after the last Add.
    void Flush() {
        const int count = count_;
        count_ = 0;
        if (count == 0) return;
        bool found = Found(p1_);
        for (int k = 0; k < count; ++k) found = found && Found(coords_[k]);
        if (!found) {
            // A residue outside its structure is reported by the candidate that reaches it first.
            for (int k = 0; k < count; ++k) Consider(scorer_, best_, callBound_, t1_, waiting_[k]);
            return;
        }
        double bounds[kBatch];
        TripletResidualLowerBounds(p1_, coords_, count, bounds);
        for (int k = 0; k < count; ++k) {
            // Most end here, without the call.
            if (scorer_.Prunes(bounds[k], std::min(callBound_, best_.fit.score))) continue;
            Consider(scorer_, best_, callBound_, t1_, waiting_[k], &bounds[k]);
        }
    }

private:
    static constexpr int kBatch = 4;

    // nullptr stands for a residue outside its structure.
    static bool Found(const tTriplePoints& p) { return p[0] != nullptr && p[1] != nullptr && p[2] != nullptr; }

    cGssuPairScorer& scorer_;
    tBest& best_;
    double callBound_;
    std::array<const PairResiude*, 3> t1_;
    tTriplePoints p1_;
    std::array<const PairResiude*, 3> waiting_[kBatch];
    tTriplePoints coords_[kBatch];
    int count_ = 0;
};

// The head search for one head entry h of the first GSSU: every head entry of the second GSSU,
// then the stem pairs within the neck shift of each anchor. Run for h in increasing order, this
// is the order of record that decides which candidates are pruned.
class ParallelHairpinMatch {
public:
    ParallelHairpinMatch(const cHairpin& firstGssu, const cHairpin& secondGssu, const tDravexParameters& parameters,
                         int firstAnchor, int secondAnchor, double bound, cGssuPairScorer& scorer, tBest& best)
        : firstGssu_(firstGssu),
          secondGssu_(secondGssu),
          firstAnchor_(firstAnchor),
          secondAnchor_(secondAnchor),
          bound_(bound),
          scorer_(scorer),
          best_(best),
          end1_(NeckEnd(firstAnchor, parameters.p_neck_shift, firstGssu)),
          end2_(NeckEnd(secondAnchor, parameters.p_neck_shift, secondGssu)) {
        // The second GSSU's stem ends take part in every candidate of every head entry: their
        // places are looked up once.
        const auto& stem2 = secondGssu_.stem.pairs;
        const cRNAStructure& second = scorer_.Second();
        for (int k = std::max(secondAnchor_, 0); k < end2_; ++k)
            stem2Coords_.push_back({second.FindNtCoords(stem2[k].first), second.FindNtCoords(stem2[k].second)});
    }

    void operator()(int h) const {
        const auto& stem1 = firstGssu_.stem.pairs;
        const auto& stem2 = secondGssu_.stem.pairs;
        const auto& head2 = secondGssu_.head.pairs;
        const PairResiude& middle1 = firstGssu_.head.pairs[h].first;
        const cRNAStructure& first = scorer_.First();
        const t3DCoords* const middleCoords = first.FindNtCoords(middle1);
        const int start2 = std::max(secondAnchor_, 0);
        for (const tPair& headEntry2 : head2) {
            const t3DCoords* const headCoords = scorer_.Second().FindNtCoords(headEntry2.first);
            for (int j = std::max(firstAnchor_, 0); j < end1_; ++j) {
                if (!IsComplete(stem1[j])) continue;
                cSharedFirstTriplet candidates(
                    scorer_, best_, bound_, {&stem1[j].first, &middle1, &stem1[j].second},
                    {first.FindNtCoords(stem1[j].first), middleCoords, first.FindNtCoords(stem1[j].second)});
                for (int k = start2; k < end2_; ++k) {
                    if (!IsComplete(stem2[k])) continue;
                    const auto& ends = stem2Coords_[static_cast<std::size_t>(k - start2)];
                    candidates.Add({&stem2[k].first, &headEntry2.first, &stem2[k].second},
                                   {ends[0], headCoords, ends[1]});
                }
                candidates.Flush();
            }
        }
    }

private:
    const cHairpin& firstGssu_;
    const cHairpin& secondGssu_;
    int firstAnchor_;
    int secondAnchor_;
    double bound_;
    cGssuPairScorer& scorer_;
    tBest& best_;
    int end1_;  // one past the last stem index tried
    int end2_;
    std::vector<std::array<const t3DCoords*, 2>> stem2Coords_;  // from max(anchor, 0) to end2_
};

// A divisor below 1 is outside the supported range; it comes from a task file, so it gives the
// smallest stride instead of a division by zero or a walk backwards out of the stem.
int Stride(const cHairpin& gssu, int divisor) {
    if (divisor < 1) return 1;
    const int stride = static_cast<int>(gssu.stem.pairs.size()) / divisor;
    return stride == 0 ? 1 : stride;
}

// Stem-only search without a usable anchor: ordered triples of stem entries, thinned by the
// stride, matched through their first residues.
void SearchStemTriples(const cHairpin& firstGssu, const cHairpin& secondGssu, const tDravexParameters& parameters,
                       double bound, cGssuPairScorer& scorer, tBest& best) {
    const auto& stem1 = firstGssu.stem.pairs;
    const auto& stem2 = secondGssu.stem.pairs;
    const int n1 = static_cast<int>(stem1.size());
    const int n2 = static_cast<int>(stem2.size());
    const int sA = Stride(firstGssu, parameters.p_no_head_step_ratio_divisor);
    const int sB = Stride(secondGssu, parameters.p_no_head_step_ratio_divisor);
    for (int i1 = 0; i1 < n1; i1 += sA) {
        if (!stem1[i1].first.IsPresent()) continue;
        for (int i2 = i1 + 1; i2 < n1; i2 += sA) {
            if (!stem1[i2].first.IsPresent()) continue;
            for (int i3 = i2 + 1; i3 < n1; i3 += sA) {
                if (!stem1[i3].first.IsPresent()) continue;
                for (int j1 = 0; j1 < n2; j1 += sB) {
                    if (!stem2[j1].first.IsPresent()) continue;
                    for (int j2 = j1 + 1; j2 < n2; j2 += sB) {
                        if (!stem2[j2].first.IsPresent()) continue;
                        for (int j3 = j2 + 1; j3 < n2; j3 += sB) {
                            if (!stem2[j3].first.IsPresent()) continue;
                            Consider(scorer, best, bound, {&stem1[i1].first, &stem1[i2].first, &stem1[i3].first},
                                     {&stem2[j1].first, &stem2[j2].first, &stem2[j3].first});
                        }
                    }
                }
            }
        }
    }
}

const PairResiude* MiddleOf(const tPair& entry) {
    if (entry.first.IsPresent()) return &entry.first;
    if (entry.second.IsPresent()) return &entry.second;
    return nullptr;
}

// Stem-only search around the anchors: the anchor pair with one more stem residue.
void SearchAnchorTriples(const cHairpin& firstGssu, const cHairpin& secondGssu, const tDravexParameters& parameters,
                         int firstAnchor, int secondAnchor, double bound, cGssuPairScorer& scorer, tBest& best) {
    const auto& stem1 = firstGssu.stem.pairs;
    const auto& stem2 = secondGssu.stem.pairs;
    const int n1 = static_cast<int>(stem1.size());
    const int n2 = static_cast<int>(stem2.size());
    const int sA = Stride(firstGssu, parameters.p_no_head_step_ratio_divisor);
    const int sB = Stride(secondGssu, parameters.p_no_head_step_ratio_divisor);
    const tPair& anchor1 = stem1[firstAnchor];
    const tPair& anchor2 = stem2[secondAnchor];
    for (int m = 0; m < n1; m += sA) {
        if (m == firstAnchor) continue;
        for (int n = 0; n < n2; n += sB) {
            if (n == secondAnchor) continue;
            const PairResiude* middle1 = MiddleOf(stem1[m]);
            const PairResiude* middle2 = MiddleOf(stem2[n]);
            if (middle1 == nullptr || middle2 == nullptr) continue;
            Consider(scorer, best, bound, {&anchor1.first, middle1, &anchor1.second},
                     {&anchor2.first, middle2, &anchor2.second});
        }
    }
}

tSuperpositionResult ToResult(const tBest& best) {
    tSuperpositionResult result;
    result.score = best.fit.score;
    if (best.fit.score == kNoScore) return result;
    result.rotation = best.fit.rotation;
    result.translation = best.fit.translation;
    for (int i = 0; i < 3; ++i) {
        result.triplet[i].first.chainIndex = best.t1[i]->chainIndex;
        result.triplet[i].first.residueIndex = best.t1[i]->residueIndex;
        result.triplet[i].second.chainIndex = best.t2[i]->chainIndex;
        result.triplet[i].second.residueIndex = best.t2[i]->residueIndex;
    }
    return result;
}

}  // namespace

tGssuNucleotides BuildGssuNucleotides(const cRNAStructure& structure, const cHairpin& gssu) {
    tGssuNucleotides list;
    list.structureName = structure.name;
    const auto& stem = gssu.stem.pairs;
    // At most every stem entry twice and every head entry once.
    const std::size_t most = 2 * stem.size() + gssu.head.pairs.size();
    list.points.reserve(most);
    list.ntTypes.reserve(most);
    list.places.reserve(most);
    auto append = [&](const PairResiude& residue, const std::string& label) {
        // Only the structure's first chain takes part in the score.
        if (residue.chainIndex > 0) return;
        // Throws on an index outside the structure, so the residue below exists.
        const t3DCoords& point = structure.GetNtCoords(residue);
        const auto& chain = structure.ntResidues[0][residue.chainIndex];
        list.points.push_back(point);
        list.ntTypes.push_back(text::Trim(chain[residue.residueIndex].residueName));
        list.labels += label;
        list.places.push_back({residue.chainIndex, residue.residueIndex});
        ++list.count;
    };
    for (auto it = stem.rbegin(); it != stem.rend(); ++it)
        if (it->first.IsPresent()) append(it->first, it->pairType);
    static const std::string kHeadLabel = "ooooo";
    for (const tPair& entry : gssu.head.pairs) append(entry.first, kHeadLabel);
    for (const tPair& entry : stem)
        if (entry.second.IsPresent()) append(entry.second, entry.pairType);
    return list;
}

tSuperpositionResult CompareGssuPair(const cRNAStructure& first, const cHairpin& firstGssu,
                                     const cRNAStructure& second, const cHairpin& secondGssu,
                                     const tDravexParameters& parameters, double bound) {
    cGssuPairScorer scorer(first, firstGssu, second, secondGssu, parameters);
    tBest best;
    const int firstAnchor = AnchorOf(firstGssu);
    const int secondAnchor = AnchorOf(secondGssu);

    // Sequential over the head entries: each candidate meets the best of all candidates before
    // it, so the pruning decisions, and with them the result, do not depend on thread timing.
    const ParallelHairpinMatch body(firstGssu, secondGssu, parameters, firstAnchor, secondAnchor, bound, scorer, best);
    const int headCount = static_cast<int>(firstGssu.head.pairs.size());
    for (int h = 0; h < headCount; ++h) body(h);

    if (best.fit.score == kNoScore && firstGssu.GetNtCount() > 3 && secondGssu.GetNtCount() > 3) {
        if (firstAnchor < 0 || secondAnchor < 0)
            SearchStemTriples(firstGssu, secondGssu, parameters, bound, scorer, best);
        else if (firstGssu.head.pairs.empty() || secondGssu.head.pairs.empty())
            SearchAnchorTriples(firstGssu, secondGssu, parameters, firstAnchor, secondAnchor, bound, scorer, best);
    }
    return ToResult(best);
}

}  // namespace zelvanor
