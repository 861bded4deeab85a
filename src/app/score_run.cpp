/*
 * Loads a reference and compares each model with it in parallel, one result row per model. Each
 * task writes only to its own index in the rows, structures and warnings, which keeps the results
 * in input order without locks. Failures are stored in the rows during the loop, and only
 * afterwards does ScoreModels decide whether they end the run.
 */
#include "app/score_run.hpp"

#include <exception>

#include "base/message_error.hpp"
#include "base/parallel_for.hpp"
#include "compare/compare_structures.hpp"

namespace zelvanor {

tScoreRun ScoreModels(const tScoreRequest& request, const tDravexParameters& parameters, cProgress* progress) {
    tScoreRun run;
    run.reference = request.reference.label;
    run.referenceStructure =
        std::make_unique<cRNAStructure>(LoadInput(request.reference, request.rules, run.warnings));
    const cRNAStructure& reference = *run.referenceStructure;
    // Built once and shared read-only by the tasks; it stays null when no metrics are wanted.
    std::unique_ptr<const cMetricsReference> metricsReference;
    if (request.metrics) metricsReference = std::make_unique<const cMetricsReference>(reference);

    const std::size_t count = request.models.size();
    run.rows.resize(count);
    run.structures.resize(count);
    // One list per model, since tasks that appended to run.warnings directly would race and mix up
    // the order.
    std::vector<std::vector<std::string>> warnings(count);
    ParallelFor(0, count, [&](std::size_t i) {
        const tFrontInput& input = request.models[i];
        try {
            auto model = std::make_unique<cRNAStructure>(LoadInput(input, request.rules, warnings[i]));
            const tSuperpositionResult result = CompareStructures(reference, *model, parameters, false);
            std::shared_ptr<const tStructureMetrics> metrics;
            if (request.metrics)
                metrics = std::make_shared<const tStructureMetrics>(
                    metricsReference->Measure(*model, request.metricsOptions));
            run.rows[i] = ScoreRowOf(input.label, reference, *model, result, std::move(metrics));
            // Moved last, after the row has been filled from the model, so a failure at any
            // earlier step leaves this entry null.
            run.structures[i] = std::move(model);
        } catch (const std::exception& e) {
            // Starts from a blank row, so that a failed model carries only its label and the
            // reason.
            run.rows[i] = tScoreRow{};
            run.rows[i].model = input.label;
            run.rows[i].error = e.what();
        }
        if (progress != nullptr) progress->Advance();
    });
    for (const auto& list : warnings) run.warnings.insert(run.warnings.end(), list.begin(), list.end());
    // Checked after the loop, so the error thrown is the first in input order, whichever task
    // failed first.
    if (!request.keepGoing)
        for (const tScoreRow& row : run.rows)
            if (!row.error.empty()) ThrowComposed(row.error);
    return run;
}

}  // namespace zelvanor
