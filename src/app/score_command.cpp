/*
 * Scores models against one reference structure and writes the ranking to the console and to the
 * requested files. RunScoreCommand turns the request into a tScoreRequest, checks the outputs,
 * lets ScoreModels do the work, and then writes the results. The rows, structures and model inputs
 * belong together by index until RankRows reorders the rows, so the superposed files and the HTML
 * page are written before it and the TSV, JSON and console tables after it.
 */
#include <iostream>

#include "app/front_commands.hpp"
#include "app/html_reports.hpp"
#include "app/run_config.hpp"
#include "app/score_run.hpp"
#include "app/superposed_files.hpp"
#include "app/task_services.hpp"
#include "base/input_paths.hpp"
#include "base/message_error.hpp"
#include "base/output_file.hpp"
#include "report/html_page.hpp"
#include "report/progress.hpp"
#include "report/score_table.hpp"

namespace zelvanor {

namespace {

// The placements --superposed writes, in input order, for the rows that have one.
std::vector<tPlacedStructure> PlacedModels(const tScoreRequest& request, const tScoreRun& run) {
    std::vector<tPlacedStructure> placed;
    for (std::size_t i = 0; i < run.rows.size(); ++i) {
        // A failed model has no structure and so no placement; it is left out and the others keep
        // their order.
        if (!run.structures[i]) continue;
        const tScoreRow& row = run.rows[i];
        // The structure is passed as a plain pointer that run still owns, so run must outlive the
        // returned list.
        placed.push_back({row.model, request.models[i].path, run.structures[i].get(), row.rotation, row.translation});
    }
    return placed;
}

}  // namespace

int RunScoreCommand(const tFrontRequest& request) {
    // Needs at least one argument: the first is the reference, the rest are models or their
    // folders.
    const std::string& referenceArgument = request.arguments.front();
    if (IsFolder(referenceArgument))
        throw cUsageError("the reference must be one structure file; " + referenceArgument +
                          " is a folder. Give the reference file first, then the models or their folder");
    tScoreRequest score;
    tInputRules referenceRules = request.rules;
    // Changed in a copy, because the reference is a single structure while the models below keep
    // the request's own rules.
    referenceRules.allModels = false;
    score.reference = ExpandInputs({referenceArgument}, referenceRules).front();
    score.models = ExpandInputs({request.arguments.begin() + 1, request.arguments.end()}, request.rules);
    score.rules = request.rules;
    score.keepGoing = request.keepGoing;
    score.metrics = request.metrics;
    score.metricsOptions.correspondence = request.correspondence;
    // The pointer is dereferenced at once, so sortKey must already name an existing column.
    const tScoreColumn& sortColumn = *SortColumn(request.sortKey);
    const std::string superposedMarker = request.superposedFolder.empty() ? "" : request.superposedFolder + "/x";
    // Done before the scoring, so that a problem with the viewer script does not cost a whole run.
    if (!request.htmlFile.empty()) RequireViewerScript();
    if (!PrepareOutputFolders({request.tsvFile, request.jsonFile, superposedMarker, request.htmlFile})) return 1;

    cProgress progress(std::cerr, "Scoring models", static_cast<long>(score.models.size()),
                       ProgressWanted(request.progress));
    tScoreRun run = ScoreModels(score, CurrentParameters(), &progress);
    progress.Finish();
    ReportWarnings(run.warnings);

    if (!request.superposedFolder.empty())
        WriteSuperposedFolder(request.superposedFolder,
                              {run.reference, score.reference.path, run.referenceStructure.get(), IdentityMatrix(), {}},
                              PlacedModels(score, run));
    if (!request.htmlFile.empty()) WriteTextFile(request.htmlFile, ScoreReportHtml(request, run, sortColumn));
    // From here on rows[i] no longer belongs to structures[i] or models[i]: if the second model
    // ranks first, rows[0] describes structures[1].
    RankRows(run.rows, sortColumn);
    if (!request.tsvFile.empty()) WriteTextFile(request.tsvFile, ScoreTsv(run.rows, score.metrics));
    if (!request.jsonFile.empty()) WriteTextFile(request.jsonFile, ScoreJsonText(run.reference, run.rows, score.metrics));

    std::cout << "Reference: " << run.reference << " (" << run.referenceStructure->GetAllNtResidues().size()
              << " nucleotides in chains " << ChainsUsed(*run.referenceStructure) << ")\n"
              << ScoreConsoleTable(run.rows, score.metrics) << std::flush;
    // Failed rows get this far only with keepGoing; otherwise ScoreModels has already thrown.
    std::size_t failed = 0;
    for (const tScoreRow& row : run.rows) failed += row.error.empty() ? 0 : 1;
    if (failed == 0) return 0;
    std::cerr << failed << " of " << run.rows.size()
              << " models could not be scored; their rows say why. Fix or remove them and run again." << std::endl;
    // One failed model is enough for exit status 1, although all the requested outputs have been
    // written by now.
    return 1;
}

}  // namespace zelvanor
