/*
 * Computes the area shared by two simple polygons without building the shared outline. Both
 * polygons are first brought to counter-clockwise order; each edge is then cut where the other
 * polygon crosses it, and the pieces lying inside the other polygon add their cross products to a
 * sum over both boundaries. The helpers keep no state between calls.
 */
#include "annotate/polygon_overlap.hpp"

#include <algorithm>
#include <cstddef>

namespace zelvanor {

namespace {

double Cross(const tPoint2& o, const tPoint2& a, const tPoint2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double SignedArea(const std::vector<tPoint2>& polygon) {
    double twice = 0.0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const tPoint2& p = polygon[i];
        const tPoint2& q = polygon[(i + 1) % polygon.size()];
        twice += p.x * q.y - q.x * p.y;
    }
    return twice / 2.0;
}

// Even-odd test: each edge crossed by the ray from the point towards larger x flips the answer.
bool Inside(const tPoint2& point, const std::vector<tPoint2>& polygon) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const tPoint2& p = polygon[i];
        const tPoint2& q = polygon[j];
        // The first comparison skips horizontal edges, so q.y - p.y is never zero in the division.
        if ((p.y > point.y) != (q.y > point.y) && point.x < (q.x - p.x) * (point.y - p.y) / (q.y - p.y) + p.x)
            inside = !inside;
    }
    return inside;
}

// Twice the signed area swept by the parts of `boundary`'s edges that lie inside `other`.
double InsideBoundaryIntegral(const std::vector<tPoint2>& boundary, const std::vector<tPoint2>& other) {
    double twice = 0.0;
    std::vector<double> cuts;
    for (std::size_t i = 0; i < boundary.size(); ++i) {
        const tPoint2& p = boundary[i];
        const tPoint2& q = boundary[(i + 1) % boundary.size()];
        cuts.assign({0.0, 1.0});
        for (std::size_t j = 0; j < other.size(); ++j) {
            const tPoint2& r = other[j];
            const tPoint2& s = other[(j + 1) % other.size()];
            const double denominator = (q.x - p.x) * (s.y - r.y) - (q.y - p.y) * (s.x - r.x);
            if (denominator == 0.0) continue;
            const double t = ((r.x - p.x) * (s.y - r.y) - (r.y - p.y) * (s.x - r.x)) / denominator;
            const double u = ((r.x - p.x) * (q.y - p.y) - (r.y - p.y) * (q.x - p.x)) / denominator;
            if (t > 0.0 && t < 1.0 && u >= 0.0 && u <= 1.0) cuts.push_back(t);
        }
        std::sort(cuts.begin(), cuts.end());
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
            const double t0 = cuts[k], t1 = cuts[k + 1];
            // An edge through a corner of the other polygon can be cut twice at the same t,
            // leaving an empty piece.
            if (t1 <= t0) continue;
            const double tm = (t0 + t1) / 2.0;
            // No crossing lies between neighbouring cuts, so the midpoint decides for the whole
            // piece.
            const tPoint2 middle{p.x + (q.x - p.x) * tm, p.y + (q.y - p.y) * tm};
            if (!Inside(middle, other)) continue;
            const tPoint2 a{p.x + (q.x - p.x) * t0, p.y + (q.y - p.y) * t0};
            const tPoint2 b{p.x + (q.x - p.x) * t1, p.y + (q.y - p.y) * t1};
            twice += Cross({0.0, 0.0}, a, b);
        }
    }
    return twice;
}

}  // namespace

double IntersectionArea(std::vector<tPoint2> a, std::vector<tPoint2> b) {
    if (a.size() < 3 || b.size() < 3) return 0.0;
    // Both boundaries must run the same way round, or their contributions would not add up to one
    // closed outline.
    if (SignedArea(a) < 0.0) std::reverse(a.begin(), a.end());
    if (SignedArea(b) < 0.0) std::reverse(b.begin(), b.end());
    // Squares from (0,0) to (2,2) and from (1,1) to (3,3) give 4 and -2, so the area is 1.
    const double area = (InsideBoundaryIntegral(a, b) + InsideBoundaryIntegral(b, a)) / 2.0;
    return std::max(area, 0.0);
}

}  // namespace zelvanor
