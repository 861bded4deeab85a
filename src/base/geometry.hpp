#pragma once

#include <array>
#include <cmath>

namespace zelvanor {

// A point or vector in Angstrom, in the frame of the PDB file.
struct t3DCoords {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    bool operator==(const t3DCoords&) const = default;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/) {
        ar & x;
        ar & y;
        ar & z;
    }
};

// 3x3 matrix stored as three rows: m[row][column].
using tMatrix3 = std::array<std::array<double, 3>, 3>;

inline tMatrix3 IdentityMatrix() { return {{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}}; }
inline tMatrix3 ZeroMatrix() { return {{{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}}}; }

inline t3DCoords operator+(const t3DCoords& a, const t3DCoords& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline t3DCoords operator-(const t3DCoords& a, const t3DCoords& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

inline double Dot(const t3DCoords& a, const t3DCoords& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Row-wise dot products: component r is row r of m dotted with v.
inline t3DCoords MatVec(const tMatrix3& m, const t3DCoords& v) {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

// The rigid transform used wherever a second structure is placed: rotation * v + translation.
inline t3DCoords Transform(const tMatrix3& rotation, const t3DCoords& translation, const t3DCoords& v) {
    return MatVec(rotation, v) + translation;
}

inline tMatrix3 MatSub(const tMatrix3& a, const tMatrix3& b) {
    tMatrix3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = a[i][j] - b[i][j];
    return r;
}

inline tMatrix3 MatDiv(const tMatrix3& a, double s) {
    tMatrix3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = a[i][j] / s;
    return r;
}

inline double Distance(const t3DCoords& a, const t3DCoords& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace zelvanor
