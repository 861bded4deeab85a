/*
 * Compares each input structure with every input, itself included, and writes the distances as a
 * square matrix to the requested files and to the console. RunMatrixCommand expands and loads the
 * inputs, fills one flat cell vector in parallel, and hands the finished matrix to the TSV, JSON,
 * SVG and HTML writers and last to ConsoleMatrix. The output folders are prepared before the
 * structures are loaded, so a problem there returns 1 before the long work starts.
 */
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/front_commands.hpp"
#include "app/front_inputs.hpp"
#include "app/html_reports.hpp"
#include "app/run_config.hpp"
#include "app/task_services.hpp"
#include "base/output_file.hpp"
#include "base/parallel_for.hpp"
#include "compare/compare_structures.hpp"
#include "report/matrix_tables.hpp"
#include "report/progress.hpp"
#include "report/svg_heatmap.hpp"

namespace zelvanor {

namespace {

// The structures numbered with their files, then the matrix with numbered rows and columns.
std::string ConsoleMatrix(const tNamedMatrix& matrix) {
    const std::size_t n = matrix.Size();
    // Width of the largest number, so that the numbers align right: with 12 structures it is 2,
    // and "3" gets 2 - 1 + 2 = 3 leading spaces.
    const std::size_t numberWidth = std::to_string(n).size();
    std::string text = "Structures:\n";
    for (std::size_t i = 0; i < n; ++i) {
        const std::string number = std::to_string(i + 1);
        text += std::string(numberWidth - number.size() + 2, ' ') + number + "  " + matrix.names[i] + "\n";
    }
    // The blank corner is as wide as a padded row number, which puts the column numbers above
    // their cells.
    text += "Distances d(row, column):\n" + std::string(numberWidth + 2, ' ');
    char cell[64];
    for (std::size_t j = 0; j < n; ++j) {
        std::snprintf(cell, sizeof cell, " %9zu", j + 1);
        text += cell;
    }
    text += "\n";
    for (std::size_t i = 0; i < n; ++i) {
        const std::string number = std::to_string(i + 1);
        text += std::string(numberWidth - number.size() + 2, ' ') + number;
        for (std::size_t j = 0; j < n; ++j) {
            std::snprintf(cell, sizeof cell, " %9.4f", matrix.At(i, j));
            text += cell;
        }
        text += "\n";
    }
    return text;
}

}  // namespace

int RunMatrixCommand(const tFrontRequest& request) {
    const std::vector<tFrontInput> inputs = ExpandInputs(request.arguments, request.rules);
    if (!PrepareOutputFolders({request.tsvFile, request.jsonFile, request.svgFile, request.htmlFile})) return 1;
    std::vector<std::string> warnings;
    const std::vector<cRNAStructure> structures = LoadInputs(inputs, request.rules, warnings);
    ReportWarnings(warnings);

    const std::size_t n = inputs.size();
    tNamedMatrix matrix;
    for (const tFrontInput& input : inputs) matrix.names.push_back(input.label);
    // Sized before the loop so that each task writes only its own element and needs no lock.
    matrix.cells.resize(n * n);
    cProgress progress(std::cerr, "All-to-all comparisons", static_cast<long>(n * n), ProgressWanted(request.progress));
    const tDravexParameters parameters = CurrentParameters();
    // Cells are row-major: with n = 3, cell 5 is row 5 / 3 = 1 and column 5 % 3 = 2. Both (i, j)
    // and (j, i) are computed; symmetry is not assumed.
    ParallelFor(0, n * n, [&](std::size_t cell) {
        matrix.cells[cell] = CompareStructures(structures[cell / n], structures[cell % n], parameters, false).score;
        progress.Advance();
    });
    progress.Finish();

    if (!request.tsvFile.empty()) WriteTextFile(request.tsvFile, MatrixTsv(matrix));
    if (!request.jsonFile.empty()) WriteTextFile(request.jsonFile, MatrixJson(matrix));
    if (!request.svgFile.empty() || !request.htmlFile.empty()) {
        // The heat map gets shortened names in a copy, while the TSV, JSON and console output keep
        // the full labels.
        tNamedMatrix picture = matrix;
        for (std::string& name : picture.names) name = InputStem(name);
        // Inputs from different folders can share a stem, hence UniqueNames.
        const std::string svg = HeatmapSvg(tNamedMatrix{UniqueNames(picture.names), picture.cells});
        if (!request.svgFile.empty()) WriteTextFile(request.svgFile, svg);
        if (!request.htmlFile.empty())
            WriteTextFile(request.htmlFile, MatrixReportHtml(request, inputs, structures, matrix, svg, warnings));
    }
    std::cout << ConsoleMatrix(matrix) << std::flush;
    return 0;
}

}  // namespace zelvanor
