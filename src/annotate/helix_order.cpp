/*
 * Arranges base pairs into helices and decides which base of each pair belongs to strand I. First
 * each pair is classed by its neighbours in space, which yields the helix ends; then helices are
 * walked from those ends, and each one is oriented by its backbone links and, where these are
 * lacking, by geometry. The steps share one result: the order lists pair indices, the swapped
 * flags are looked up by pair index, and the marks follow positions in the order. Contexts must be
 * complete before the walk, and the walk before the orientation, which only rearranges pairs
 * inside the helix ranges found.
 */
#include "annotate/helix_order.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include "base/point_grid.hpp"
#include "base/vector_math.hpp"

namespace zelvanor {

namespace {

// Pair origins farther apart than this are not stacked in one helix.
constexpr double kHelixBreak = 7.8;
// Largest distance between an O3' and a P that counts as a backbone link.
constexpr double kLinkDistance = 2.5;
// Only this many nearest neighbours are looked at when a pair's context is decided.
constexpr std::size_t kNeighbourCount = 8;
// The neighbours of a pair that can decide its context: those within kHelixBreak, and the
// second nearest for the continuation test, which needs it within kHelixBreak of the nearest.
// Farther ones play no part; the margin covers rounding.
constexpr double kContextReach = 2.0 * kHelixBreak + 1.0;

// Isolated has no pair within kHelixBreak, Terminal has neighbours on one side only, and Middle
// has them on both. Unknown remains when there are fewer than three pairs.
enum class tContextKind { Unknown, Isolated, Terminal, Middle };

struct tContext {
    tContextKind kind = tContextKind::Unknown;
    int first = -1;   // nearest neighbour (terminal) or one side (middle)
    int second = -1;  // the continuation beyond the nearest (terminal) or the other side (middle)
};

// The normals of an antiparallel pair point opposite ways and would nearly cancel in a sum, so
// they are subtracted. Parallel ones are added.
t3DCoords MeanNormal(const tFoundPair& pair) {
    const t3DCoords& z1 = pair.axes1[2];
    const t3DCoords& z2 = pair.axes2[2];
    return Normalized(Dot(z1, z2) <= 0.0 ? z1 - z2 : z1 + z2);
}

// Keeps references to the pairs and links, which must outlive it. Build moves the result out, so
// one builder serves for one call.
class cHelixBuilder {
public:
    cHelixBuilder(const std::vector<tFoundPair>& pairs, const std::vector<tBaseLinkAtoms>& links)
        : pairs_(pairs), links_(links), contexts_(pairs.size()) {
        result_.swapped.assign(pairs.size(), false);
        for (const tFoundPair& pair : pairs) origins_.push_back(pair.origin);
        // A plain scan of all pairs stays for coordinates a grid cannot hold.
        gridded_ = cPointGrid::Fits(origins_);
        if (gridded_) grid_.emplace(origins_, kContextReach + 1.0);
    }

    tPairOrder Build() {
        FindContexts();
        WalkHelices();
        // If the first base of some pair has its own O3' within link distance of its own P, the
        // orientation is skipped for all helices. The order then stays as walked and no pair is
        // swapped.
        const bool rolesKnown = !AnyPairLinkedToItself();
        if (rolesKnown)
            for (const auto& [start, end] : helices_) OrientHelix(start, end);
        MarkHelices(rolesKnown);
        return std::move(result_);
    }

private:
    // ---- neighbour context ----

    void FindContexts() {
        const int count = static_cast<int>(pairs_.size());
        for (int i = 0; i < count; ++i) FindContext(i);
        // No ends were found: either each pair lies between two others, as in a closed ring, or
        // there are too few pairs for contexts.
        if (!ends_.empty()) return;
        if (count > 2 && std::all_of(contexts_.begin(), contexts_.end(),
                                     [](const tContext& c) { return c.kind == tContextKind::Middle; })) {
            const tContext& start = contexts_[0];
            // The ring is opened at pair 0 towards its lower-numbered neighbour. If pair 0 lies
            // between 5 and 1, and pair 1 between 2 and 0, the walk starts with 0, 1, 2.
            const int m = std::min(start.first, start.second);
            const tContext& next = contexts_[m];
            ends_.push_back({0, m, next.first == 0 ? next.second : next.first});
        } else if (count == 2) {
            if (Distance(pairs_[0].origin, pairs_[1].origin) <= kHelixBreak) {
                // Either pair could be the start. The first entry places both, and the walk then
                // skips the second.
                ends_.push_back({0, 1});
                ends_.push_back({1, 0});
            } else {
                ends_.push_back({0});
                ends_.push_back({1});
            }
        } else if (count > 0) {
            ends_.push_back({0});
        }
    }

    void FindContext(int i) {
        const int count = static_cast<int>(pairs_.size());
        if (count < 3) return;
        const t3DCoords& origin = pairs_[i].origin;
        std::vector<std::pair<double, int>> byDistance;
        near_.clear();
        if (gridded_) {
            grid_->Near(origin, near_);
        } else {
            for (int j = 0; j < count; ++j) near_.push_back(j);
        }
        for (const int j : near_) {
            if (j == i) continue;
            const double d = Distance(origin, pairs_[j].origin);
            if (!gridded_ || d <= kContextReach) byDistance.emplace_back(d, j);
        }
        const std::size_t kept = std::min(kNeighbourCount, byDistance.size());
        // Entries compare by distance and then by pair index, so equal distances are settled in
        // favour of the lower index.
        std::partial_sort(byDistance.begin(), byDistance.begin() + kept, byDistance.end());
        byDistance.resize(kept);
        std::vector<int> nearest;
        for (const auto& entry : byDistance) nearest.push_back(entry.second);
        const auto within = [&](std::size_t k) { return byDistance[k].first <= kHelixBreak; };

        tContext& context = contexts_[i];
        if (byDistance.empty() || !within(0)) {
            context.kind = tContextKind::Isolated;
            ends_.push_back({i});
            return;
        }
        const t3DCoords normal = MeanNormal(pairs_[i]);
        // The sign tells on which side of the pair's plane a neighbour lies. Only products of two
        // such values are tested, so it does not matter which way the normal points.
        const auto side = [&](int k) { return Dot(normal, origin - pairs_[k].origin); };
        const double d = side(nearest[0]);
        if (nearest.size() >= 3 && within(1) && within(2)) {
            const double v2 = side(nearest[1]), v3 = side(nearest[2]);
            // When the second and third nearest both lie opposite the nearest, the one with the
            // smaller offset along the normal goes first. With offsets -3.3, 5.0 and 3.4 the third
            // becomes the other side. The distances are swapped as well because the limit test
            // reads them by the same position.
            if (d * v2 < 0.0 && d * v3 < 0.0 && std::fabs(v2) > std::fabs(v3)) {
                std::swap(nearest[1], nearest[2]);
                std::swap(byDistance[1], byDistance[2]);
            }
        }
        // The nearest neighbour on the opposite side makes this a middle pair. The loop can stop
        // at the first one out of reach because all later ones are farther still.
        for (std::size_t k = 1; k < nearest.size() && within(k); ++k) {
            if (d * side(nearest[k]) < 0.0) {
                context = {tContextKind::Middle, nearest[0], nearest[k]};
                return;
            }
        }
        context = {tContextKind::Terminal, nearest[0], -1};
        const int n1 = nearest[0], n2 = nearest.size() >= 2 ? nearest[1] : -1;
        const t3DCoords& o1 = pairs_[n1].origin;
        // The second nearest continues the helix if it lies beyond the nearest as seen from this
        // pair. With pairs at heights 0, 3.4 and 6.8 along the normal, the offsets from the middle
        // one are -3.4 and 3.4; their product is negative, so the entry holds all three pairs.
        if (n2 >= 0 && Dot(normal, origin - o1) * Dot(normal, pairs_[n2].origin - o1) < 0.0 &&
            Distance(pairs_[n2].origin, o1) <= kHelixBreak) {
            context.second = n2;
            ends_.push_back({i, n1, n2});
        } else {
            ends_.push_back({i, n1});
        }
    }

    // ---- helices ----

    void Place(int pair) {
        placed_[pair] = true;
        result_.order.push_back(pair);
    }

    // An entry whose pairs are all placed is usually the far end of a helix already walked from
    // its other end. Each remaining entry starts a new range, even if some of its pairs were
    // placed before.
    void WalkHelices() {
        const std::size_t count = pairs_.size();
        placed_.assign(count, false);
        for (const std::vector<int>& entry : ends_) {
            if (result_.order.size() == count) break;
            if (std::all_of(entry.begin(), entry.end(), [&](int p) { return placed_[p]; })) continue;
            const std::size_t start = result_.order.size();
            for (int p : entry)
                if (!placed_[p]) Place(p);
            Extend();
            helices_.emplace_back(start, result_.order.size());
        }
        // Pairs reached from no end are gathered in index order into one last range, so that the
        // order always holds each pair once.
        if (result_.order.size() < count) {
            const std::size_t start = result_.order.size();
            for (std::size_t p = 0; p < count; ++p)
                if (!placed_[p]) Place(static_cast<int>(p));
            helices_.emplace_back(start, count);
        }
    }

    void Extend() {
        for (;;) {
            const int p = result_.order.back();
            const tContext& context = contexts_[p];
            if (context.kind != tContextKind::Middle) {
                // A terminal pair with no continuation may still have a free nearest neighbour,
                // which is then taken as the last pair of this helix.
                if (context.first >= 0 && !placed_[context.first] && context.second < 0) Place(context.first);
                return;
            }
            const int a = context.first, b = context.second;
            // Both placed means there is nowhere left to go; neither placed means the walk did not
            // arrive through a neighbour. In both cases the helix ends here.
            if (placed_[a] == placed_[b]) return;
            const int previous = result_.order.size() >= 2 ? result_.order[result_.order.size() - 2] : -1;
            // The walk leaves on the side it did not come from: after 4, 7, where 7 lies between 4
            // and 9, it places 9. Each round adds a new pair, so the loop ends.
            if (a == previous)
                Place(b);
            else if (b == previous)
                Place(a);
            else
                return;
        }
    }

    // ---- strand roles ----

    int Linked(int baseA, int baseB) const {
        const tBaseLinkAtoms& a = links_[baseA];
        const tBaseLinkAtoms& b = links_[baseB];
        if (a.o3 && b.p && Distance(*a.o3, *b.p) <= kLinkDistance) return 1;
        if (b.o3 && a.p && Distance(*b.o3, *a.p) <= kLinkDistance) return -1;
        return 0;
    }

    bool AnyPairLinkedToItself() const {
        return std::any_of(pairs_.begin(), pairs_.end(), [&](const tFoundPair& pair) {
            const tBaseLinkAtoms& own = links_[pair.base1];
            return own.o3 && own.p && Distance(*own.o3, *own.p) <= kLinkDistance;
        });
    }

    // The strand and axis lookups go through the swapped flags, so a Toggle changes the outcome of
    // the tests that follow at once.
    int StrandI(int p) const { return result_.swapped[p] ? pairs_[p].base2 : pairs_[p].base1; }
    int StrandII(int p) const { return result_.swapped[p] ? pairs_[p].base1 : pairs_[p].base2; }
    const std::array<t3DCoords, 3>& AxesI(int p) const {
        return result_.swapped[p] ? pairs_[p].axes2 : pairs_[p].axes1;
    }
    const std::array<t3DCoords, 3>& AxesII(int p) const {
        return result_.swapped[p] ? pairs_[p].axes1 : pairs_[p].axes2;
    }
    void Toggle(int p) { result_.swapped[p] = !result_.swapped[p]; }

    // Applies only to two pairs with a positive class, similar x directions and no link along
    // either strand. The difference of the two normals changes sign when a pair's roles are
    // swapped, so toggling either pair turns a negative product positive.
    bool WatsonCrickFlipped(int m, int n) const {
        if (pairs_[m].watsonCrick <= 0 || pairs_[n].watsonCrick <= 0) return false;
        const t3DCoords xm = pairs_[m].axes1[0] + pairs_[m].axes2[0];
        const t3DCoords xn = pairs_[n].axes1[0] + pairs_[n].axes2[0];
        if (AngleDegrees(xm, xn) > 125.0) return false;
        if (Linked(StrandI(m), StrandI(n)) != 0 || Linked(StrandII(m), StrandII(n)) != 0) return false;
        const t3DCoords dm = Normalized(AxesI(m)[2] - AxesII(m)[2]);
        const t3DCoords dn = Normalized(AxesI(n)[2] - AxesII(n)[2]);
        return Dot(dm, dn) < 0.0;
    }

    // True when each O3' of pair m is nearer to the O3' of the other strand in pair n than to that
    // of its own strand. All four atoms are needed; otherwise there is no verdict.
    bool O3PrimeCrossed(int m, int n) const {
        const auto& im = links_[StrandI(m)].o3;
        const auto& in = links_[StrandI(n)].o3;
        const auto& iim = links_[StrandII(m)].o3;
        const auto& iin = links_[StrandII(n)].o3;
        if (!im || !in || !iim || !iin) return false;
        return Distance(*im, *in) > Distance(*im, *iin) && Distance(*iim, *iin) > Distance(*iim, *in);
    }

    // True when the backbone links between the two pairs run only from one strand to the other.
    bool ChainCrossed(int m, int n) const {
        return Linked(StrandI(m), StrandI(n)) == 0 && Linked(StrandII(m), StrandII(n)) == 0 &&
               (Linked(StrandI(m), StrandII(n)) != 0 || Linked(StrandII(m), StrandI(n)) != 0);
    }

    static bool AllAligned(const std::array<t3DCoords, 3>& a, const std::array<t3DCoords, 3>& b) {
        return Dot(a[0], b[0]) > 0.0 && Dot(a[1], b[1]) > 0.0 && Dot(a[2], b[2]) > 0.0;
    }
    static double AngleSum(const std::array<t3DCoords, 3>& a, const std::array<t3DCoords, 3>& b) {
        return AngleDegrees(a[0], b[0]) + AngleDegrees(a[1], b[1]) + AngleDegrees(a[2], b[2]);
    }

    bool AxesCrossed(int m, int n) const {
        // Any link, straight or crossed, settles the matter better than the axes, so geometry
        // decides only between unlinked pairs.
        if (Linked(StrandI(m), StrandI(n)) != 0 || Linked(StrandII(m), StrandII(n)) != 0 ||
            Linked(StrandI(m), StrandII(n)) != 0 || Linked(StrandII(m), StrandI(n)) != 0)
            return false;
        const bool a1 = AllAligned(AxesI(m), AxesI(n)), a2 = AllAligned(AxesII(m), AxesII(n));
        const bool r1 = AllAligned(AxesI(m), AxesII(n)), r2 = AllAligned(AxesII(m), AxesI(n));
        if (a1 && a2) return false;
        if (!a1 && !a2) return r1 || r2;
        // One straight and one crossed match compete here, and the smaller sum of the three axis
        // angles wins: 40 degrees straight against 25 crossed means crossed.
        if (a1 && r1) return AngleSum(AxesI(m), AxesI(n)) > AngleSum(AxesI(m), AxesII(n));
        if (a1 && r2) return AngleSum(AxesI(m), AxesI(n)) > AngleSum(AxesII(m), AxesI(n));
        if (a2 && r1) return AngleSum(AxesII(m), AxesII(n)) > AngleSum(AxesI(m), AxesII(n));
        if (a2 && r2) return AngleSum(AxesII(m), AxesII(n)) > AngleSum(AxesII(m), AxesI(n));
        return false;
    }

    int At(std::size_t position) const { return result_.order[position]; }

    void Reverse(std::size_t start, std::size_t end) {
        std::reverse(result_.order.begin() + start, result_.order.begin() + end);
    }

    // Counts of the links between successive pairs, by strand and direction. Mixed means that at
    // least one strand has links running both ways.
    struct tCensus {
        int forwardI = 0, backwardI = 0, forwardII = 0, backwardII = 0;
        bool Mixed() const { return (forwardI && backwardI) || (forwardII && backwardII); }
        int Linked() const { return forwardI + backwardI + forwardII + backwardII; }
    };

    tCensus Census(std::size_t start, std::size_t end) const {
        tCensus census;
        for (std::size_t k = start; k + 1 < end; ++k) {
            const int m = At(k), n = At(k + 1);
            const int one = Linked(StrandI(m), StrandI(n)), two = Linked(StrandII(m), StrandII(n));
            census.forwardI += one == 1;
            census.backwardI += one == -1;
            census.forwardII += two == 1;
            census.backwardII += two == -1;
        }
        return census;
    }

    // Puts strand I first when both strands run one way: antiparallel helices start at the
    // lower residue, parallel ones take the lower residue as strand I.
    tCensus SettleDirection(std::size_t start, std::size_t end) {
        const tCensus census = Census(start, end);
        if (census.Mixed() || census.Linked() == 0) return census;
        if (census.forwardI > 0 && census.backwardI == 0) {
            const int first = At(start), last = At(end - 1);
            if (census.forwardII == 0 && census.backwardII > 0) {
                if (StrandI(first) > StrandII(last)) {
                    for (std::size_t k = start; k < end; ++k) Toggle(At(k));
                    Reverse(start, end);
                }
            } else if (census.forwardII > 0 && census.backwardII == 0) {
                // Both strands start at the same end here, so swapping roles is enough; a reversal
                // would make them run backward.
                if (StrandI(first) > StrandII(first))
                    for (std::size_t k = start; k < end; ++k) Toggle(At(k));
            }
        }
        return census;
    }

    void OrientHelix(std::size_t start, std::size_t end) {
        if (end - start > 1) {
            const int link = Linked(StrandI(At(start)), StrandI(At(start + 1)));
            if (link == -1) {
                Toggle(At(start));
            } else if (link == 0) {
                // No link at this end, so the helix is tried from the other one. If there is none
                // there either, the second reversal restores the order.
                Reverse(start, end);
                const int again = Linked(StrandI(At(start)), StrandI(At(start + 1)));
                if (again == -1)
                    Toggle(At(start));
                else if (again == 0)
                    Reverse(start, end);
            }
        }
        // Goes front to back, so that each pair is compared with one that is already settled.
        for (std::size_t k = start; k + 1 < end; ++k) {
            const int m = At(k), n = At(k + 1);
            if (WatsonCrickFlipped(m, n) || O3PrimeCrossed(m, n) || ChainCrossed(m, n) || AxesCrossed(m, n)) Toggle(n);
            if (Linked(StrandI(m), StrandI(n)) == -1) Toggle(n);
        }
        // A second sweep corrects the earlier pair of each step, where the first one changed the
        // later pair.
        for (std::size_t k = start; k + 1 < end; ++k)
            if (WatsonCrickFlipped(At(k), At(k + 1))) Toggle(At(k));

        const tCensus census = SettleDirection(start, end);
        if (!census.Mixed()) {
            if (census.Linked() == 0) return;
            for (std::size_t k = start; k + 1 < end; ++k) {
                const int m = At(k), n = At(k + 1);
                if (WatsonCrickFlipped(m, n)) continue;
                const int cross = Linked(StrandI(m), StrandII(n));
                if (Linked(StrandI(m), StrandI(n)) == 0 && Linked(StrandII(m), StrandII(n)) == 0 &&
                    (cross == 1 || (cross != 0 && Linked(StrandII(m), StrandI(n)) != 0)))
                    Toggle(n);
            }
        } else {
            // The majority of links sets the direction of each strand. Counts of 7 forward and 1
            // backward on strand I, with 1 and 6 on strand II, mean antiparallel. With a tie
            // neither flag holds, and the loop changes nothing.
            const bool antiparallel = census.forwardI > census.backwardI && census.forwardII < census.backwardII;
            const bool parallel = census.forwardI > census.backwardI && census.forwardII > census.backwardII;
            for (std::size_t k = start; k + 1 < end; ++k) {
                const int m = At(k), n = At(k + 1);
                const int iM = StrandI(m), iiM = StrandII(m);
                const int two = Linked(iiM, StrandII(n));
                if (Linked(iM, StrandI(n)) == 0 && ((antiparallel && two == 1) || (parallel && two == -1))) Toggle(n);
                // Read only now because the toggle above may have exchanged the two bases of n.
                const int iN = StrandI(n), iiN = StrandII(n);
                if (Linked(iM, iN) != 0 || Linked(iiM, iiN) != 0) continue;
                if ((antiparallel && Linked(iiM, iN) == 1) || (parallel && Linked(iM, iiN) == -1))
                    Toggle(m);
                else if ((antiparallel && Linked(iM, iiN) == 1) || (parallel && Linked(iiM, iN) == -1))
                    Toggle(n);
            }
        }
        SettleDirection(start, end);
    }

    // A mark of 1 is a helix of a single pair, and 9 is the last pair before another helix. The
    // last range gets no 9, as nothing follows it. Without known lengths a single pair is treated
    // like any other range.
    void MarkHelices(bool lengthsKnown) {
        const std::size_t count = result_.order.size();
        result_.marks.assign(count, 0);
        for (const auto& [start, end] : helices_) {
            if (end == start) continue;
            if (lengthsKnown && end - start == 1)
                result_.marks[end - 1] = 1;
            else if (end != count)
                result_.marks[end - 1] = 9;
        }
    }

    const std::vector<tFoundPair>& pairs_;
    std::vector<t3DCoords> origins_;
    bool gridded_ = false;
    std::optional<cPointGrid> grid_;
    std::vector<int> near_;  // scratch of FindContext
    const std::vector<tBaseLinkAtoms>& links_;
    std::vector<tContext> contexts_;
    // Each entry is the start of a possible helix: one to three pairs, from the end inward.
    std::vector<std::vector<int>> ends_;
    std::vector<bool> placed_;
    // Half-open ranges of positions in result_.order, not of pair indices.
    std::vector<std::pair<std::size_t, std::size_t>> helices_;
    tPairOrder result_;
};

}  // namespace

// Rounds to four decimals, so 1.23456 becomes 1.2346.
double RoundedToTenThousandths(double value) { return std::round(value * 10000.0) / 10000.0; }

tPairOrder OrderPairs(const std::vector<tFoundPair>& pairs, const std::vector<tBaseLinkAtoms>& links) {
    return cHelixBuilder(pairs, links).Build();
}

}  // namespace zelvanor
