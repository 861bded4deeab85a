/*
 * Scores models against one reference for Python and returns the rows in ranked order. The
 * arguments are checked and packed into one request first; the inputs are then expanded, scored
 * and ranked as plain C++ data with the GIL released. Warnings and rows become Python objects once
 * the GIL is held again, so work that touches Python has to stay outside that middle block.
 */
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include "app/front_inputs.hpp"
#include "app/score_run.hpp"
#include "base/message_error.hpp"
#include "base/parallel_for.hpp"
#include "bindings.hpp"
#include "report/score_table.hpp"

namespace zelvanor::python {

namespace {

// Keeps the order and the text of each path, so a chains suffix as in 'FILE:CHAINS' travels along
// to ExpandInputs.
std::vector<std::string> Texts(const std::vector<std::filesystem::path>& paths) {
    std::vector<std::string> texts;
    for (const std::filesystem::path& path : paths) texts.push_back(path.string());
    return texts;
}

}  // namespace

void BindScores(py::module_& module) {
    static const std::string scoreDoc = std::string(R"(Scores models against a reference: the rows of `zelvanor score --json`.

reference    one structure file ('FILE:CHAINS' narrows its chains).
models       structure files or folders (a folder: every file ending in .pdb, .ent, .cif or
             .mmcif, optionally .gz, in name order), each as the program takes it.
threads      the most threads to use from now on; None: one per processor.
chains       chains text for the inputs that do not name theirs; None: every chain with
             nucleotides.
base_pairs_beside  read each file's base pairs from the 3DNA output '<stem>.out' beside it
             instead of the built-in annotation.
all_models   every model of a file as a row of its own ('file#2', ...); otherwise the first.
keep_going   a model that cannot be loaded or compared gets a row with its 'error' instead of
             raising zelvanor.Error.
sort         the column to rank by (as --sort; None: the distance).
metrics      the assessment metrics as well (RMSD, TM-score, lDDT, INF, DI and the per-residue
             'residues'), as score gives them; False: as --no-metrics.

Returns a list of dicts, best first, field for field the 'models' of `zelvanor score --json`
(pandas.DataFrame(rows) is the ranking table). Runs on the engine's threads with the GIL
released.)") + kParametersDoc;
    DefineWithParameters(
        module, "score",
        [](const std::filesystem::path& reference, const std::vector<std::filesystem::path>& models,
           const std::optional<int>& threads, const std::optional<std::string>& chains, bool basePairsBeside,
           bool allModels, bool keepGoing, const std::optional<std::string>& sort, bool metrics, int neckShift,
           double ntModifier, double sseModifier, double pairDistance, int topK, int noHeadDivisor,
           int earlyTermination, double rotationPenalty) {
            // Looked up before a file is touched, so a wrong key fails at once. The pointer is
            // used again for the ranking and must stay valid until then.
            const tScoreColumn* column = SortColumn(sort.value_or("distance"));
            if (column == nullptr)
                ThrowComposed("sort takes one of " + SortKeys() + "; \"" + sort.value_or("distance") + "\" is not one.");
            if (models.empty()) ThrowComposed("no models were given. Give structure files or folders to score.");
            const tDravexParameters parameters = ParametersFrom(neckShift, ntModifier, sseModifier, pairDistance, topK,
                                                                noHeadDivisor, earlyTermination, rotationPenalty);
            tScoreRequest request;
            // None and '' are one case here: no chains text for the inputs that name none of their
            // own.
            request.rules.chains = chains.value_or("");
            request.rules.dnaBeside = basePairsBeside;
            request.rules.allModels = allModels;
            request.keepGoing = keepGoing;
            request.metrics = metrics;
            tScoreRun run;
            {
                // Leaving the block, normally or by an exception, takes the GIL back; Warn and the
                // list building below depend on that.
                const py::gil_scoped_release release;
                // The reference gets its own copy of the rules with allModels off, so all_models
                // multiplies the rows of the models but not the reference. front() needs the
                // expansion to hold at least one input.
                tInputRules referenceRules = request.rules;
                referenceRules.allModels = false;
                request.reference = ExpandInputs({reference.string()}, referenceRules).front();
                request.models = ExpandInputs(Texts(models), request.rules);
                LimitParallelism(threads.value_or(0));
                run = ScoreModels(request, parameters, nullptr);
                // Ranks the rows in place; the list below is filled in this order, which is why
                // the best row comes first.
                RankRows(run.rows, *column);
            }
            Warn(run.warnings);
            py::list rows;
            // The row passes through its JSON form to keep the program's field names. The flag
            // must be the one the request was scored with, so that the fields written match what
            // was computed.
            for (const tScoreRow& row : run.rows) rows.append(ToPython(ScoreRowJson(row, metrics)));
            return rows;
        },
        scoreDoc.c_str(), py::arg("reference"), py::arg("models"), py::arg("threads") = py::none(), py::kw_only(),
        py::arg("chains") = py::none(), py::arg("base_pairs_beside") = false, py::arg("all_models") = false,
        py::arg("keep_going") = false, py::arg("sort") = py::none(), py::arg("metrics") = true);
}

}  // namespace zelvanor::python
