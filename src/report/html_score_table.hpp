#pragma once

#include <string>
#include <vector>

#include "report/matrix_tables.hpp"
#include "report/score_table.hpp"

namespace zelvanor {

// The score table as an HTML table: every column of the TSV, in table order, rank first, each
// header a button that sorts by it and a tooltip that says what the figure is (tScoreColumn's
// meaning); numbers rounded as on the console, their full value in the cell's title and sort
// key. A row without figures says why across its figure cells. viewIndex[r] is the place of
// row r's model among the 3-D view's models (-1: not shown); the row selects it when clicked.
std::string ScoreTableHtml(const std::vector<tScoreRow>& rows, const std::vector<int>& viewIndex);

// A distance matrix as an HTML table: d(row, column) with four decimals, the names as given.
std::string MatrixTableHtml(const tNamedMatrix& matrix);

}  // namespace zelvanor
