#include "app/html_reports.hpp"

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

// The model as the view shows it: placed as the distance places it, coloured by the figure.
tViewedStructure ViewedModel(const std::string& label, const cRNAStructure& reference, const cRNAStructure& model,
                             const tMatrix3& rotation, const t3DCoords& translation) {
    tViewedStructure viewed;
    viewed.label = label;
    viewed.structure = &model;
    // The distance's own superposition is the only one there is so far; a second one added
    // here gets the page's toggle.
    viewed.placements.push_back({"dravex", rotation, translation});
    viewed.residueValues = NearestReferenceDistances(reference, model, rotation, translation);
    return viewed;
}

// The input order of the rows once ranked: the rows ranked with their input positions as
// their names (ranking never looks at the name).
std::vector<std::size_t> RankedOrder(const std::vector<tScoreRow>& rows, const tScoreColumn& sortColumn) {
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
    std::vector<int> viewOfInput(run.rows.size(), -1);
    for (std::size_t i = 0; i < run.rows.size(); ++i) {
        const tScoreRow& row = run.rows[i];
        page.header.inputs.push_back({row.model, row.chains, "model", row.error});
        if (!run.structures[i]) continue;
        viewOfInput[i] = static_cast<int>(models.size());
        models.push_back(ViewedModel(row.model, *run.referenceStructure, *run.structures[i], row.rotation,
                                     row.translation));
    }
    std::vector<tScoreRow> ranked;
    std::vector<int> viewIndex;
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
                              const tSuperpositionResult& result, const std::vector<std::string>& warnings) {
    tHtmlPage page;
    page.header = HeaderOf(request, warnings);
    page.header.inputs.push_back({inputs[0].label, ChainsUsed(first), "A (reference)", ""});
    page.header.inputs.push_back({inputs[1].label, ChainsUsed(second), "B (model)", ""});
    tScoreRow row = ScoreRowOf(inputs[1].label, first, second, result);
    row.rank = 1;
    page.tableTitle = "d(A, B)";
    page.tableHtml = ScoreTableHtml({row}, {0});
    const tViewedStructure reference{inputs[0].label, &first, {}, {}};
    page.viewerJson = ViewerDataJson(
        reference, {ViewedModel(inputs[1].label, first, second, result.rotation, result.translation)},
        NearestReferenceFigure());
    return HtmlPage(page);
}

std::string MatrixReportHtml(const tFrontRequest& request, const std::vector<tFrontInput>& inputs,
                             const std::vector<cRNAStructure>& structures, const tNamedMatrix& matrix,
                             const std::string& heatmapSvg, const std::vector<std::string>& warnings) {
    tHtmlPage page;
    page.header = HeaderOf(request, warnings);
    for (std::size_t i = 0; i < inputs.size(); ++i)
        page.header.inputs.push_back({inputs[i].label, ChainsUsed(structures[i]), "structure " + std::to_string(i + 1), ""});
    page.tableTitle = "Distances d(row, column)";
    page.tableHtml = MatrixTableHtml(matrix);
    page.svgTitle = "Clustered heat map";
    page.svg = heatmapSvg;
    return HtmlPage(page);
}

}  // namespace zelvanor
