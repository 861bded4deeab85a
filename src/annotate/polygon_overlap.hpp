#pragma once

#include <vector>

namespace zelvanor {

struct tPoint2 {
    double x = 0.0;
    double y = 0.0;
};

// Area of the intersection of two simple polygons (convex or not, either orientation):
// the parts of each boundary that lie inside the other polygon enclose it, so Green's
// theorem over those parts gives the area.
double IntersectionArea(std::vector<tPoint2> a, std::vector<tPoint2> b);

}  // namespace zelvanor
