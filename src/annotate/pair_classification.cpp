/*
 * Measures how two base frames sit relative to each other, then sorts the result into a
 * Watson-Crick class. PairShape turns each frame by half the angle between the normals about a
 * shared hinge, so that both normals coincide, and reads the origin shift in the frame midway
 * between them. WatsonCrickClass works from that shape and the two letters alone.
 */
#include "annotate/pair_classification.hpp"

#include <cmath>
#include <string_view>

#include "base/vector_math.hpp"

namespace zelvanor {

tPairShape PairShape(const tFrame& frame1, const tFrame& frame2) {
    const t3DCoords& z1 = frame1.axes[2];
    const t3DCoords& z2 = frame2.axes[2];
    t3DCoords hinge = Cross(z1, z2);
    const double gamma = AngleDegrees(z1, z2);
    // Parallel or opposite normals have no usable cross product, so the summed x and y axes supply
    // the hinge direction instead.
    if (Length(hinge) < 1e-7 && (std::fabs(gamma) < 1e-7 || std::fabs(180.0 - gamma) < 1e-7))
        hinge = frame1.axes[0] + frame2.axes[0] + frame1.axes[1] + frame2.axes[1];
    hinge = Normalized(hinge);

    const t3DCoords y1 = RotatedAbout(frame1.axes[1], hinge, 0.5 * gamma);
    const t3DCoords y2 = RotatedAbout(frame2.axes[1], hinge, -0.5 * gamma);
    const t3DCoords zm = Normalized(RotatedAbout(z1, hinge, 0.5 * gamma));

    // Opening: signed angle from y1 to y2 about the common normal.
    const t3DCoords p1 = Normalized(y1 - Scaled(zm, Dot(y1, zm)));
    const t3DCoords p2 = Normalized(y2 - Scaled(zm, Dot(y2, zm)));
    double opening = AngleDegrees(p1, p2);
    if (Dot(Cross(p1, p2), zm) < 0.0) opening = -opening;

    const t3DCoords ym = Normalized(RotatedAbout(y1, zm, 0.5 * opening));
    const t3DCoords xm = Cross(ym, zm);
    const t3DCoords shift = frame2.origin - frame1.origin;
    return {Dot(shift, xm), Dot(shift, ym), opening};
}

int WatsonCrickClass(const tPairShape& shape, char letter1, char letter2, int unclassified) {
    const double shear = std::fabs(shape.shear);
    if (std::fabs(shape.stretch) > 2.0 || std::fabs(shape.opening) > 60.0) return unclassified;
    int result = unclassified;
    // At exactly 1.8 both shear tests apply and the canonical one wins: AU gets 2, GU keeps 1. At
    // 1.0, GU stays unclassified.
    if (shear >= 1.8 && shear <= 2.8) result = 1;
    if (shear <= 1.8) {
        static constexpr std::string_view kCanonical[] = {"AT", "AU", "TA", "UA", "GC", "CG", "IC", "CI"};
        const char pair[2] = {letter1, letter2};
        for (std::string_view canonical : kCanonical)
            if (canonical == std::string_view(pair, 2)) result = 2;
    }
    return result;
}

}  // namespace zelvanor
