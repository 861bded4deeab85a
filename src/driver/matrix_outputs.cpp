/*
 * Writes a finished matrix as TSV, JSON and SVG, each only where its file name is given. The first
 * cMessageError goes to stderr, skips the remaining formats and gives false.
 */
#include "driver/matrix_outputs.hpp"

#include <iostream>

#include "driver/svg_heatmap.hpp"
#include "driver/viewer_scripts.hpp"
#include "structure/message_error.hpp"

namespace zelvanor {

bool WriteRequestedMatrixFiles(const tExtraOutputs& extra, const tNamedMatrix& matrix) {
    try {
        if (!extra.tsvFile.empty()) WriteTextFile(extra.tsvFile, MatrixTsv(matrix));
        if (!extra.jsonFile.empty()) WriteTextFile(extra.jsonFile, MatrixJson(matrix));
        if (!extra.svgFile.empty()) WriteTextFile(extra.svgFile, HeatmapSvg(matrix));
    } catch (const cMessageError& e) {
        std::cerr << e.what() << std::endl;
        return false;
    }
    return true;
}

}  // namespace zelvanor
