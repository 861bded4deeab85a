#pragma once

#include <string>

#include "report/matrix_tables.hpp"

namespace zelvanor {

// An SVG picture of a distance matrix: the structures ordered by average-linkage clustering of
// the matrix symmetrised by the minimum of the two directions, the dendrogram on the left, the
// cells coloured from the smallest to the largest distance, the names (UniqueNames) beside the
// rows and under the columns, and the colour scale with its legend on the right.
std::string HeatmapSvg(const tNamedMatrix& matrix);

}  // namespace zelvanor
