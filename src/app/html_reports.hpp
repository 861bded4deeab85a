#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/front_commands.hpp"
#include "app/score_run.hpp"
#include "compare/compare_structures.hpp"
#include "report/matrix_tables.hpp"
#include "report/score_table.hpp"

namespace zelvanor {

// The --html reports of the subcommands (report/html_page.hpp). Each returns the page's text.

// score: the header, the ranking in the table's order (rows ranked from run.rows, which are in
// input order; failed rows with their reason) and the 3-D view of each scored model on the
// reference.
std::string ScoreReportHtml(const tFrontRequest& request, const tScoreRun& run, const tScoreColumn& sortColumn);

// compare: the header, the one row of the score table for B against A (with the metrics when
// given), and the 3-D view of B on A.
std::string CompareReportHtml(const tFrontRequest& request, const std::vector<tFrontInput>& inputs,
                              const cRNAStructure& first, const cRNAStructure& second,
                              const tSuperpositionResult& result, std::shared_ptr<const tStructureMetrics> metrics,
                              const std::vector<std::string>& warnings);

// matrix: the header, the matrix as a table and its clustered heat map.
std::string MatrixReportHtml(const tFrontRequest& request, const std::vector<tFrontInput>& inputs,
                             const std::vector<cRNAStructure>& structures, const tNamedMatrix& matrix,
                             const std::string& heatmapSvg, const std::vector<std::string>& warnings);

}  // namespace zelvanor
