/*
 * Turns score rows and distance matrices into HTML tables that the page's script can sort. Each
 * number is written twice, rounded for reading and in full as the data-value that sorting uses,
 * and a missing value gets an empty data-value. ScoreTableHtml takes its columns from ShownColumns
 * and asks each column for its value as JSON, which Cell renders by type. MatrixTableHtml shares
 * the header cells but formats its doubles itself.
 */
#include "report/html_score_table.hpp"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "report/html_page.hpp"

namespace zelvanor {

namespace {

using tJson = nlohmann::ordered_json;

// The columns the table shows: those of the TSV, rank first; "error" is said across the row.
std::vector<const tScoreColumn*> ShownColumns() {
    // Holds pointers into the list that ScoreColumns() returns, so that list must outlive them.
    // Inserting rank at the front moves it ahead of columns already collected; the others keep
    // their order.
    std::vector<const tScoreColumn*> shown;
    for (const tScoreColumn& column : ScoreColumns()) {
        if (!column.tsv || column.key == "error") continue;
        if (column.key == "rank") shown.insert(shown.begin(), &column);
        else shown.push_back(&column);
    }
    return shown;
}

// The leading space lets the sentence follow the column's meaning directly; a column without a
// better direction adds nothing.
std::string BetterText(tBetter better) {
    switch (better) {
        case tBetter::Smaller: return " Lower is better.";
        case tBetter::Larger: return " Higher is better.";
        default: return "";
    }
}

// Escapes both texts itself, so callers pass them raw. The data-type tells the script whether to
// sort the column as numbers or as text.
std::string HeaderCell(const std::string& key, const std::string& meaning, bool number) {
    return "<th scope=\"col\" data-type=\"" + std::string(number ? "number" : "text") + "\"><button type=\"button\" title=\"" +
           HtmlEscaped(meaning) + "\">" + HtmlEscaped(key) + "</button></th>";
}

// The format must be a printf format for one double; without one, "%.6g" shows 0.123456789 as
// 0.123457 while the title and data-value keep the full number.
std::string Cell(const tJson& value, const char* format) {
    if (value.is_null()) return "<td data-value=\"\"></td>";
    if (value.is_string()) return "<td>" + HtmlEscaped(value.get<std::string>()) + "</td>";
    if (value.is_number_float()) {
        const std::string full = ExactNumber(value.get<double>());
        char shown[64];
        std::snprintf(shown, sizeof shown, format != nullptr ? format : "%.6g", value.get<double>());
        return "<td class=\"number\" data-value=\"" + full + "\" title=\"" + full + "\">" + shown + "</td>";
    }
    // Integers end up here, and their JSON text is already exact, so one text serves as both label
    // and sort key.
    const std::string text = value.dump();
    return "<td class=\"number\" data-value=\"" + text + "\">" + text + "</td>";
}

}  // namespace

std::string ScoreTableHtml(const std::vector<tScoreRow>& rows, const std::vector<int>& viewIndex) {
    const std::vector<const tScoreColumn*> shown = ShownColumns();
    std::string html = "<table class=\"sortable\" id=\"ranking\">\n<thead><tr>";
    for (const tScoreColumn* column : shown) {
        // Model and chains sort as text, every other column as numbers.
        const bool number = column->key != "model" && column->key != "chains";
        html += HeaderCell(column->key, ColumnMeaning(column->key) + BetterText(column->better), number);
    }
    html += "</tr></thead>\n<tbody>\n";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const tScoreRow& row = rows[r];
        // A viewIndex shorter than the rows counts as -1 for the rest. Such rows get no tabindex,
        // so the keyboard cannot reach them.
        const int view = r < viewIndex.size() ? viewIndex[r] : -1;
        html += "<tr data-view=\"" + std::to_string(view) + "\"" +
                (view >= 0 ? " tabindex=\"0\" title=\"Show this model in the 3-D view\"" : " class=\"failed\"") + ">";
        for (std::size_t c = 0; c < shown.size(); ++c) {
            // A failed row keeps its rank and model cells, and one cell spans the rest: with ten
            // columns the reason covers eight. This relies on rank and model being the first two
            // columns, so that shown[2] is where the span starts. The continue also means that the
            // covered columns are never asked for a value.
            const tScoreColumn& column = *shown[c];
            if (!row.error.empty() && column.key != "model" && column.key != "rank") {
                // Every figure cell of a failed row but the first is covered by the reason.
                if (column.key == shown[2]->key)
                    html += "<td class=\"reason\" data-value=\"\" colspan=\"" + std::to_string(shown.size() - 2) +
                            "\">not scored: " + HtmlEscaped(row.error) + "</td>";
                continue;
            }
            if (column.key == "model")
                html += "<th scope=\"row\">" + HtmlEscaped(row.model) + "</th>";
            else
                html += Cell(column.value(row), column.consoleFormat);
        }
        html += "</tr>\n";
    }
    html += "</tbody>\n</table>\n";
    return html;
}

std::string MatrixTableHtml(const tNamedMatrix& matrix) {
    // Columns are headed by number with the name in the tooltip, which keeps them narrow; the row
    // headers pair the same number with its name.
    const std::size_t n = matrix.Size();
    std::string html = "<table class=\"sortable\" id=\"matrix\">\n<thead><tr><th scope=\"col\" data-type=\"text\">"
                       "<button type=\"button\" title=\"The structure of the row\">structure</button></th>";
    for (std::size_t j = 0; j < n; ++j)
        html += HeaderCell(std::to_string(j + 1), "d(row, " + matrix.names[j] + "); lower is more alike", true);
    html += "</tr></thead>\n<tbody>\n";
    char shown[64];
    for (std::size_t i = 0; i < n; ++i) {
        html += "<tr><th scope=\"row\">" + std::to_string(i + 1) + " " + HtmlEscaped(matrix.names[i]) + "</th>";
        for (std::size_t j = 0; j < n; ++j) {
            const double value = matrix.At(i, j);
            // An infinite or undefined distance becomes an empty cell, like a null in the score
            // table.
            if (!std::isfinite(value)) {
                html += "<td data-value=\"\"></td>";
                continue;
            }
            // 0.48728612 is shown as 0.4873.
            std::snprintf(shown, sizeof shown, "%.4f", value);
            const std::string full = ExactNumber(value);
            html += "<td class=\"number\" data-value=\"" + full + "\" title=\"" + full + "\">" + shown + "</td>";
        }
        html += "</tr>\n";
    }
    html += "</tbody>\n</table>\n";
    return html;
}

}  // namespace zelvanor
