/*
 * Builds the HTML reports of the score, compare and matrix commands from results that are already
 * computed. Each function fills one page structure with a header, a table and either viewer data
 * or a picture, then has HtmlPage turn it into text. The score and compare reports share
 * ViewedModel, and link table rows to structures in the viewer by index, so the order of the
 * models handed to the viewer must match those indices.
 */
#include "app/html_reports.hpp"

#include <memory>
#include <utility>

#include "app/subcommands.hpp"
#include "report/html_page.hpp"
#include "report/html_score_table.hpp"
#include "report/residue_figures.hpp"
#include "report/viewer_data.hpp"

namespace zelvanor {

namespace {

tHtmlHeader HeaderOf(const tFrontRequest& request, const std::vector<std::string>& warnings) {
    tHtmlHeader header;
    header.title = "zelvanor " + request.command;
    header.commandLine = request.commandLine;
    header.version = VersionText();
    header.date = HtmlDateNow();
    header.warnings = warnings;
    return header;
}

// The model as the view shows it: placed by the global superposition when the metrics were
// measured (the distance's own a toggle away), else by the distance's; coloured by the figure
// under the first placement.
tViewedStructure ViewedModel(const tScoreRow& row, const cRNAStructure& reference, const cRNAStructure& model) {
    tViewedStructure viewed;
    viewed.label = row.model;
    // Only the address is stored, so the structure must outlive the viewed model.
    viewed.structure = &model;
    // The order matters: the first placement is the one the residue values are measured under.
    // Without metrics the distance's placement moves up to first.
    if (row.metrics) viewed.placements.push_back({"global (TM-score)", row.rotation, row.translation});
    viewed.placements.push_back({"dravex", row.distanceRotation, row.distanceTranslation});
    const tPlacement& shown = viewed.placements.front();
    viewed.residueValues = NearestReferenceDistances(reference, model, shown.rotation, shown.translation);
    return viewed;
}

// The input order of the rows once ranked: the rows ranked with their input positions as
// their names (ranking never looks at the name).
std::vector<std::size_t> RankedOrder(const std::vector<tScoreRow>& rows, const tScoreColumn& sortColumn) {
    // Works on a copy whose names are replaced by positions. If three rows rank as third, first,
    // second, their names read "2", "0", "1" afterwards and the result is {2, 0, 1}.
    std::vector<tScoreRow> numbered = rows;
    for (std::size_t i = 0; i < numbered.size(); ++i) numbered[i].model = std::to_string(i);
    RankRows(numbered, sortColumn);
    std::vector<std::size_t> order;
    for (const tScoreRow& row : numbered) order.push_back(std::stoul(row.model));
    return order;
}

}  // namespace

std::string ScoreReportHtml(const tFrontRequest& request, const tScoreRun& run, const tScoreColumn& sortColumn) {
    tHtmlPage page;
    page.header = HeaderOf(request, run.warnings);
    page.header.inputs.push_back({run.reference, ChainsUsed(*run.referenceStructure), "reference", ""});
    std::vector<tViewedStructure> models;
    // Maps an input to its place among the viewed models, with -1 for an input without a
    // structure. If the second of three has none, the map becomes {0, -1, 1}.
    std::vector<int> viewOfInput(run.rows.size(), -1);
    for (std::size_t i = 0; i < run.rows.size(); ++i) {
        const tScoreRow& row = run.rows[i];
        page.header.inputs.push_back({row.model, row.chains, "model", row.error});
        // The input is already listed in the header with its error, and its row stays in the
        // table; it is only left out of the viewer.
        if (!run.structures[i]) continue;
        viewOfInput[i] = static_cast<int>(models.size());
        models.push_back(ViewedModel(row, *run.referenceStructure, *run.structures[i]));
    }
    std::vector<tScoreRow> ranked;
    std::vector<int> viewIndex;
    // Rows and view indices are reordered together. Ranking run.rows directly would lose the link
    // between a row and its structure, since viewOfInput goes by input position.
    for (std::size_t i : RankedOrder(run.rows, sortColumn)) {
        ranked.push_back(run.rows[i]);
        viewIndex.push_back(viewOfInput[i]);
    }
    RankRows(ranked, sortColumn);  // numbers the ranks; the order is already this one
    page.tableTitle = "Ranking (best first by " + sortColumn.key + ")";
    page.tableHtml = ScoreTableHtml(ranked, viewIndex);
    const tViewedStructure reference{run.reference, run.referenceStructure.get(), {}, {}};
    page.viewerJson = ViewerDataJson(reference, models, NearestReferenceFigure());
    return HtmlPage(page);
}

std::string CompareReportHtml(const tFrontRequest& request, const std::vector<tFrontInput>& inputs,
                              const cRNAStructure& first, const cRNAStructure& second,
                              const tSuperpositionResult& result, std::shared_ptr<const tStructureMetrics> metrics,
                              const std::vector<std::string>& warnings) {
    tHtmlPage page;
    page.header = HeaderOf(request, warnings);
    page.header.inputs.push_back({inputs[0].label, ChainsUsed(first), "A (reference)", ""});
    page.header.inputs.push_back({inputs[1].label, ChainsUsed(second), "B (model)", ""});
    // The first input is the reference and the second the model, so inputs must hold two entries
    // in the order of the structures. The metrics pointer is moved into the row and is not used
    // afterwards.
    tScoreRow row = ScoreRowOf(inputs[1].label, first, second, result, std::move(metrics));
    // The rank is set by hand because a single row is not passed through RankRows.
    row.rank = 1;
    page.tableTitle = "d(A, B)";
    // The 0 links the row to the only model in the viewer data below.
    page.tableHtml = ScoreTableHtml({row}, {0});
    const tViewedStructure reference{inputs[0].label, &first, {}, {}};
    page.viewerJson = ViewerDataJson(
        reference, {ViewedModel(row, first, second)},
        NearestReferenceFigure());
    return HtmlPage(page);
}

std::string MatrixReportHtml(const tFrontRequest& request, const std::vector<tFrontInput>& inputs,
                             const std::vector<cRNAStructure>& structures, const tNamedMatrix& matrix,
                             const std::string& heatmapSvg, const std::vector<std::string>& warnings) {
    tHtmlPage page;
    page.header = HeaderOf(request, warnings);
    // Labels and structures are matched by position, so both lists need the same order, and
    // structures at least as many entries as inputs. The numbers shown start at 1.
    for (std::size_t i = 0; i < inputs.size(); ++i)
        page.header.inputs.push_back({inputs[i].label, ChainsUsed(structures[i]), "structure " + std::to_string(i + 1), ""});
    page.tableTitle = "Distances d(row, column)";
    page.tableHtml = MatrixTableHtml(matrix);
    page.svgTitle = "Clustered heat map";
    page.svg = heatmapSvg;
    return HtmlPage(page);
}

}  // namespace zelvanor
