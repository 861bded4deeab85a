#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/front_inputs.hpp"
#include "compare/parameters.hpp"
#include "metrics/structure_metrics.hpp"
#include "model/rna_structure.hpp"
#include "report/progress.hpp"
#include "report/score_table.hpp"

namespace zelvanor {

// What `zelvanor score` computes, apart from the console: the library entry for other callers
// (the Python module) as well.
struct tScoreRequest {
    tFrontInput reference;
    std::vector<tFrontInput> models;
    tInputRules rules;
    bool keepGoing = false;  // a model that fails to load or compare gets a row that says why
    bool metrics = true;     // the assessment metrics of each model as well
    tMetricsOptions metricsOptions;
};

struct tScoreRun {
    std::string reference;  // its label
    std::unique_ptr<cRNAStructure> referenceStructure;
    std::vector<tScoreRow> rows;                              // in input order, not ranked
    std::vector<std::unique_ptr<cRNAStructure>> structures;   // per row; empty for a failed model
    std::vector<std::string> warnings;                        // in input order, the reference's first
};

// Loads the reference, then loads and compares every model with it, in parallel (one model per
// task), advancing the progress meter (when given) once per model. Without keepGoing the first
// model (in input order) that fails ends the run with its message (cMessageError).
tScoreRun ScoreModels(const tScoreRequest& request, const tDravexParameters& parameters, cProgress* progress);

}  // namespace zelvanor
