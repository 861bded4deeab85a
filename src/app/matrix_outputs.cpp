/*
 * Writes a finished matrix to whichever of the TSV, JSON and SVG files were named; an empty name
 * skips that form.
 */
#include "app/matrix_outputs.hpp"

#include <iostream>

#include "report/svg_heatmap.hpp"
#include "app/task_services.hpp"
#include "base/message_error.hpp"
#include "base/output_file.hpp"

namespace zelvanor {

bool WriteRequestedMatrixFiles(const tExtraOutputs& extra, const tNamedMatrix& matrix) {
    if (!PrepareOutputFolders({extra.tsvFile, extra.jsonFile, extra.svgFile})) return false;
    // The first cMessageError ends the writing: if the JSON file fails, the SVG is not tried and
    // the TSV stays.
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
