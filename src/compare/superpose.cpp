#include "compare/superpose.hpp"

#include <immintrin.h>

#include <algorithm>
#include <cmath>

#include "compare/vector_lanes.hpp"

namespace zelvanor {

namespace {

using tVec = std::array<double, 3>;

double Dot3(const tVec& a, const tVec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Scales v to unit length unless it is the zero vector.
void NormaliseIfNonZero(tVec& v) {
    const double length2 = Dot3(v, v);
    if (length2 > 0.0) {
        const double length = std::sqrt(length2);
        for (double& c : v) c /= length;
    }
}

// Removes from v its component along the unit vector reference and normalises the rest; when
// too little is left, v becomes a unit vector orthogonal to reference. False when neither
// works (the reference itself is degenerate).
bool Orthonormalise(tVec& v, const tVec& reference) {
    const double projection = Dot3(reference, v);
    for (int i = 0; i < 3; ++i) v[i] -= projection * reference[i];
    const double length2 = Dot3(v, v);
    if (length2 > 0.01) {
        const double length = std::sqrt(length2);
        for (double& c : v) c /= length;
        return true;
    }
    // The component of the reference closest to zero (magnitudes above 1 count as 1; the later
    // index wins a tie) is set to zero, the other two are rotated by 90 degrees.
    int j = 0;
    double smallest = 1.0;
    for (int i = 0; i < 3; ++i) {
        const double magnitude = std::min(std::fabs(reference[i]), 1.0);
        if (magnitude <= smallest) {
            smallest = magnitude;
            j = i;
        }
    }
    static constexpr int kNext[3][2] = {{1, 2}, {2, 0}, {0, 1}};
    const int k = kNext[j][0];
    const int l = kNext[j][1];
    const double p = std::sqrt(reference[k] * reference[k] + reference[l] * reference[l]);
    if (!(p > 0.01)) return false;
    v[j] = 0.0;
    v[k] = -reference[l] / p;
    v[l] = reference[k] / p;
    return true;
}

tVec Cross(const tVec& a, const tVec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Eigenvector of the symmetric matrix rr (six elements) for eigenvalue e, from the row of
// cofactors with the largest diagonal cofactor.
tVec CofactorEigenvector(const double rr[6], double e) {
    double ss[6];
    ss[0] = (e - rr[2]) * (e - rr[5]) - rr[4] * rr[4];
    ss[1] = (e - rr[5]) * rr[1] + rr[3] * rr[4];
    ss[2] = (e - rr[0]) * (e - rr[5]) - rr[3] * rr[3];
    ss[3] = (e - rr[2]) * rr[3] + rr[1] * rr[4];
    ss[4] = (e - rr[0]) * rr[4] + rr[1] * rr[3];
    ss[5] = (e - rr[0]) * (e - rr[2]) - rr[1] * rr[1];
    const double a0 = std::fabs(ss[0]);
    const double a2 = std::fabs(ss[2]);
    const double a5 = std::fabs(ss[5]);
    tVec v;
    if (a0 >= a2 && a0 >= a5)
        v = {ss[0], ss[1], ss[3]};
    else if (a2 > a0 && a2 >= a5)
        v = {ss[1], ss[2], ss[4]};
    else
        v = {ss[3], ss[4], ss[5]};
    NormaliseIfNonZero(v);
    return v;
}

}  // namespace

cFitMoments::cFitMoments(const tPointSet& first, const tPointSet& second, const tCorrespondence& correspondence) {
    const int count = correspondence.length;
    if (count <= 0) return;
    empty_ = false;

    double cp[3] = {0.0, 0.0, 0.0};
    double cq[3] = {0.0, 0.0, 0.0};
    for (int n = 0; n < count; ++n) {
        const t3DCoords& p = first.points[correspondence.pairs[n].first];
        const t3DCoords& q = second.points[correspondence.pairs[n].second];
        cp[0] += p.x;
        cp[1] += p.y;
        cp[2] += p.z;
        cq[0] += q.x;
        cq[1] += q.y;
        cq[2] += q.z;
    }
    for (int i = 0; i < 3; ++i) {
        cp[i] /= count;
        cq[i] /= count;
    }
    centroidFirst_ = {cp[0], cp[1], cp[2]};
    centroidSecond_ = {cq[0], cq[1], cq[2]};

    for (int n = 0; n < count; ++n) {
        const t3DCoords& p = first.points[correspondence.pairs[n].first];
        const t3DCoords& q = second.points[correspondence.pairs[n].second];
        const double dp[3] = {p.x - cp[0], p.y - cp[1], p.z - cp[2]};
        const double dq[3] = {q.x - cq[0], q.y - cq[1], q.z - cq[2]};
        e0_ += dp[0] * dp[0] + dp[1] * dp[1] + dp[2] * dp[2] + dq[0] * dq[0] + dq[1] * dq[1] + dq[2] * dq[2];
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) r_[a][b] += dp[a] * dq[b];
    }
    sigma_ = r_[0][0] * (r_[1][1] * r_[2][2] - r_[1][2] * r_[2][1]) -
             r_[0][1] * (r_[1][0] * r_[2][2] - r_[1][2] * r_[2][0]) +
             r_[0][2] * (r_[1][0] * r_[2][1] - r_[1][1] * r_[2][0]);

    // R^T R by its six distinct elements (0,0) (0,1) (1,1) (0,2) (1,2) (2,2).
    int m = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i <= j; ++i) rr_[m++] = r_[0][i] * r_[0][j] + r_[1][i] * r_[1][j] + r_[2][i] * r_[2][j];
}

namespace {

using lanes::tDouble2;
using lanes::tDouble4;
using lanes::tMask2;
using lanes::tMask4;

// Correctly rounded roots in every lane, as the scalar root is. Inlined into the functions
// compiled for the matching instruction set (flatten).
[[gnu::target("avx2")]] inline void TakeRoots(tDouble4& v) {
    v = reinterpret_cast<tDouble4>(_mm256_sqrt_pd(reinterpret_cast<__m256d>(v)));
}
inline void TakeRoots(tDouble2& v) { v = reinterpret_cast<tDouble2>(_mm_sqrt_pd(reinterpret_cast<__m128d>(v))); }

// GCC 12 takes the vectors of BoundLanes, each assigned whole before it is read, for possibly
// uninitialized once the function is flattened into its caller.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Lanes from values in registers; a vector loaded from values stored one by one waits for them.
template <class tLanes, class tValue>
[[gnu::always_inline]] inline void SetLanes(tLanes& v, tValue value) {
    if constexpr (sizeof(tLanes) == 4 * sizeof(double))
        v = tLanes{value(0), value(1), value(2), value(3)};
    else
        v = tLanes{value(0), value(1)};
}

// cFitMoments and ResidualLowerBound for three points, lane by lane: the same IEEE operations
// in the same order, so each lane holds the scalar value.
template <class tLanes, class tMask>
[[gnu::always_inline]] inline void BoundLanes(const tTriplePoints& first, const tTriplePoints* second,
                                              int count, double* bounds) {
    constexpr int kLanes = sizeof(tLanes) / sizeof(double);
    const tLanes zero = {};
    for (int start = 0; start < count; start += kLanes) {
        // Lanes beyond count repeat the last fit; their bounds are not kept.
        const tTriplePoints* q[kLanes];
        for (int lane = 0; lane < kLanes; ++lane) q[lane] = &second[std::min(start + lane, count - 1)];
        tLanes px[3] = {}, py[3] = {}, pz[3] = {}, qx[3] = {}, qy[3] = {}, qz[3] = {};
        for (int n = 0; n < 3; ++n) {
            SetLanes(px[n], [&](int) { return first[n]->x; });
            SetLanes(py[n], [&](int) { return first[n]->y; });
            SetLanes(pz[n], [&](int) { return first[n]->z; });
            SetLanes(qx[n], [&](int lane) { return (*q[lane])[n]->x; });
            SetLanes(qy[n], [&](int lane) { return (*q[lane])[n]->y; });
            SetLanes(qz[n], [&](int lane) { return (*q[lane])[n]->z; });
        }
        tLanes cp[3] = {zero, zero, zero};
        tLanes cq[3] = {zero, zero, zero};
        for (int n = 0; n < 3; ++n) {
            cp[0] += px[n];
            cp[1] += py[n];
            cp[2] += pz[n];
            cq[0] += qx[n];
            cq[1] += qy[n];
            cq[2] += qz[n];
        }
        for (int i = 0; i < 3; ++i) {
            cp[i] /= 3.0;
            cq[i] /= 3.0;
        }
        tLanes e0 = zero;
        tLanes r[3][3] = {{zero, zero, zero}, {zero, zero, zero}, {zero, zero, zero}};
        for (int n = 0; n < 3; ++n) {
            const tLanes dp[3] = {px[n] - cp[0], py[n] - cp[1], pz[n] - cp[2]};
            const tLanes dq[3] = {qx[n] - cq[0], qy[n] - cq[1], qz[n] - cq[2]};
            e0 += dp[0] * dp[0] + dp[1] * dp[1] + dp[2] * dp[2] + dq[0] * dq[0] + dq[1] * dq[1] + dq[2] * dq[2];
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) r[a][b] += dp[a] * dq[b];
        }
        const tLanes sigma = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                             r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                             r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
        tLanes rr[6];
        int m = 0;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i <= j; ++i) rr[m++] = r[0][i] * r[0][j] + r[1][i] * r[1][j] + r[2][i] * r[2][j];
        const tLanes t = rr[0] + rr[2] + rr[5];
        const tLanes c =
            (rr[2] * rr[5] - rr[4] * rr[4]) + (rr[0] * rr[5] - rr[3] * rr[3]) + (rr[0] * rr[2] - rr[1] * rr[1]);
        // |sigma| by clearing the sign bits, and max(0, x) as std::max takes it (x unless 0 < x fails).
        const tLanes absSigma =
            reinterpret_cast<tLanes>(reinterpret_cast<tMask>(sigma) & ~reinterpret_cast<tMask>(-zero));
        tLanes rootOfThreeT = 3.0 * t;
        TakeRoots(rootOfThreeT);
        const tLanes inner = c + 2.0 * absSigma * rootOfThreeT;
        tLanes p = zero < inner ? inner : zero;
        TakeRoots(p);
        tLanes sum = t + 2.0 * p;
        TakeRoots(sum);
        const tLanes bound = e0 - 2.0 * sum - 1e-3 * e0;
        for (int lane = 0; lane < kLanes && start + lane < count; ++lane) bounds[start + lane] = bound[lane];
    }
}

__attribute__((target("avx2"), flatten)) void BoundsAvx2(const tTriplePoints& first, const tTriplePoints* second, int count,
                                                         double* bounds) {
    BoundLanes<tDouble4, tMask4>(first, second, count, bounds);
}

__attribute__((flatten)) void BoundsBasic(const tTriplePoints& first, const tTriplePoints* second,
                                          int count, double* bounds) {
    BoundLanes<tDouble2, tMask2>(first, second, count, bounds);
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace

void TripletResidualLowerBounds(const tTriplePoints& first, const tTriplePoints* second, int count,
                                double* bounds) {
    if (count <= 0) return;
    (lanes::kAvx2 ? BoundsAvx2 : BoundsBasic)(first, second, count, bounds);
}

double cFitMoments::ResidualLowerBound() const {
    if (empty_) return 0.0;
    // The residual is e0 - 2 (s1 + s2 +- s3) for the singular values s of R. Their sum S obeys
    // S^2 = t + 2 p with t = sum s_i^2 (the trace of R^T R) and p^2 = c + 2 |det R| S, where c is
    // the sum of the principal 2x2 minors of R^T R; S <= sqrt(3 t) closes the bound. The margin
    // covers the rounding of the eigenvalues' trigonometric solution, which is least accurate
    // where eigenvalues are of rounding size and enter through their square roots: up to about
    // 7e-5 e0 for points on a line, against 1e-3 e0 here.
    const double t = rr_[0] + rr_[2] + rr_[5];
    const double c = (rr_[2] * rr_[5] - rr_[4] * rr_[4]) + (rr_[0] * rr_[5] - rr_[3] * rr_[3]) +
                     (rr_[0] * rr_[2] - rr_[1] * rr_[1]);
    const double p = std::sqrt(std::max(0.0, c + 2.0 * std::fabs(sigma_) * std::sqrt(3.0 * t)));
    const double sum = std::sqrt(t + 2.0 * p);
    return e0_ - 2.0 * sum - 1e-3 * e0_;
}

cKabschFit::cKabschFit(const cFitMoments& moments) {
    if (moments.empty_) return;
    centroidFirst_ = moments.centroidFirst_;
    centroidSecond_ = moments.centroidSecond_;
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) r_[a][b] = moments.r_[a][b];
    for (int m = 0; m < 6; ++m) rr_[m] = moments.rr_[m];
    const double e0 = moments.e0_;
    const double sigma = moments.sigma_;

    const double spur = (rr_[0] + rr_[2] + rr_[5]) / 3.0;
    const double cof =
        ((rr_[2] * rr_[5] - rr_[4] * rr_[4]) + rr_[0] * rr_[5] - rr_[3] * rr_[3] + rr_[0] * rr_[2] - rr_[1] * rr_[1]) /
        3.0;
    const double det = sigma * sigma;
    e_[0] = e_[1] = e_[2] = spur;
    positiveSpur_ = spur > 0.0;
    if (positiveSpur_) {
        const double h = spur * spur - cof;
        distinctEigenvalues_ = h > 0.0;
        if (distinctEigenvalues_) {
            const double g = (spur * cof - det) / 2.0 - spur * h;
            const double s = std::sqrt(h);
            double d = h * h * h - g * g;
            if (d < 0.0) d = 0.0;
            const double phi = std::atan2(std::sqrt(d), -g) / 3.0;
            const double cth = s * std::cos(phi);
            const double sth = s * 1.73205080756888 * std::sin(phi);
            e_[0] = spur + 2.0 * cth;
            e_[1] = spur - cth + sth;
            e_[2] = spur - cth - sth;
        }
    }

    double root[3];
    for (int i = 0; i < 3; ++i) root[i] = std::sqrt(e_[i] < 0.0 ? 0.0 : e_[i]);
    const double d = root[0] + root[1] + (sigma < 0.0 ? -root[2] : root[2]);
    residual_ = std::max(0.0, e0 - 2.0 * d);
}

tMatrix3 cKabschFit::Rotation() const {
    const tMatrix3 identity = IdentityMatrix();
    if (!positiveSpur_) return identity;
    // Columns of A: eigenvectors of R^T R; identity when the eigenvalues coincide.
    tVec a1 = {1.0, 0.0, 0.0};
    tVec a2 = {0.0, 1.0, 0.0};
    tVec a3 = {0.0, 0.0, 1.0};
    if (distinctEigenvalues_) {
        a1 = CofactorEigenvector(rr_, e_[0]);
        a3 = CofactorEigenvector(rr_, e_[2]);
        // The eigenvector of the better separated eigenvalue is the reference.
        if (e_[0] - e_[1] > e_[1] - e_[2]) {
            if (!Orthonormalise(a3, a1)) return identity;
        } else {
            if (!Orthonormalise(a1, a3)) return identity;
        }
        a2 = Cross(a3, a1);
    }
    tVec b1, b2;
    for (int i = 0; i < 3; ++i) {
        b1[i] = r_[i][0] * a1[0] + r_[i][1] * a1[1] + r_[i][2] * a1[2];
        b2[i] = r_[i][0] * a2[0] + r_[i][1] * a2[1] + r_[i][2] * a2[2];
    }
    NormaliseIfNonZero(b1);
    NormaliseIfNonZero(b2);
    if (!Orthonormalise(b2, b1)) return identity;
    const tVec b3 = Cross(b1, b2);
    tMatrix3 rotation;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) rotation[i][j] = b1[i] * a1[j] + b2[i] * a2[j] + b3[i] * a3[j];
    return rotation;
}

tSuperposition Superpose(const tPointSet& first, const tPointSet& second, const tCorrespondence& correspondence) {
    const cKabschFit fit(first, second, correspondence);
    tSuperposition out;
    out.rotation = fit.Rotation();
    out.centroidFirst = fit.CentroidFirst();
    out.centroidSecond = fit.CentroidSecond();
    out.residual = fit.Residual();
    return out;
}

}  // namespace zelvanor
