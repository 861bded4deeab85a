#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/geometry.hpp"
#include "compare/parameters.hpp"
#include "metrics/structure_metrics.hpp"
#include "model/rna_structure.hpp"

namespace zelvanor {

// One model scored against the reference: a row of `zelvanor score`. A new figure is a field
// here and an entry of ScoreColumns(); the console, TSV and JSON tables are all made from that
// list.
struct tScoreRow {
    std::string model;   // the path as given, with "#k" for the k-th model of a file (--all-models)
    std::string chains;  // the chains used, by their names in the file, comma-separated
    int rank = 0;        // 1 for the best; 0 for a model that could not be scored
    int nucleotides = 0;
    double distance = 0.0;  // d(reference, model), the number "-p" prints with the reference first
    double pValue = 0.0;
    double psi = 0.0;
    double pid = 0.0;
    // The assessment metrics (RMSD, TM-score, lDDT, INF, DI); none when they were not asked for.
    std::shared_ptr<const tStructureMetrics> metrics;
    // How the model is placed onto the reference: x' = rotation * x + translation. The global
    // superposition (the best TM-score's) when the row has metrics, else the distance's own.
    tMatrix3 rotation = IdentityMatrix();
    t3DCoords translation;
    // The distance's own placement, whichever the row's rotation and translation are.
    tMatrix3 distanceRotation = IdentityMatrix();
    t3DCoords distanceTranslation;
    std::string error;  // why the model has no figures (--keep-going); empty when it has them
};

// The figures of a comparison of the reference (first) with a model (second), and the metrics
// when given.
tScoreRow ScoreRowOf(const std::string& label, const cRNAStructure& reference, const cRNAStructure& model,
                     const tSuperpositionResult& result, std::shared_ptr<const tStructureMetrics> metrics = nullptr);

// The chains of a loaded structure by their names in the file, comma-separated.
std::string ChainsUsed(const cRNAStructure& structure);

// Which way a column ranks: a smaller or a larger value is better, or it does not rank.
enum class tBetter { Smaller, Larger, None };

// One column of the score table. The JSON key is also the TSV header and the name --sort takes.
// The value is given as JSON, the form that keeps every digit; the console and the TSV are
// written from it.
struct tScoreColumn {
    std::string key;
    tBetter better = tBetter::None;
    const char* consoleFormat = nullptr;  // printf format of a number on the console
    bool console = true;                  // in the console table
    bool tsv = true;                      // in the TSV (JSON holds every column)
    std::function<nlohmann::ordered_json(const tScoreRow&)> value;
    bool metric = false;  // one of the assessment metrics: in the tables only when they were measured
};

// What the column's figure is, in a sentence or two (the HTML report's tooltip, which adds
// which way is better from the column's tBetter); a new column gets its sentence here too.
std::string ColumnMeaning(const std::string& key);

// Every column in table order.
const std::vector<tScoreColumn>& ScoreColumns();

// The column --sort accepts under this key; nullptr for a name that is not one, or that does
// not rank.
const tScoreColumn* SortColumn(const std::string& key);
// The keys --sort accepts, for messages and the help: "distance, p_value, ...".
std::string SortKeys();

// Orders the rows best first by the column (ties keep their order; rows without figures go
// last) and numbers the ranks.
void RankRows(std::vector<tScoreRow>& rows, const tScoreColumn& column);

// The console table: a header line and one line per row, columns aligned, numbers rounded for
// reading (full precision is in the TSV and JSON).
// `metrics` says whether the metrics' columns are in (score measures them unless told not to).
std::string ScoreConsoleTable(const std::vector<tScoreRow>& rows, bool metrics);

// Tab-separated: a header line of the keys ("model" first), then one line per row with numbers
// at full precision. A row without figures has empty cells and says why in "error".
std::string ScoreTsv(const std::vector<tScoreRow>& rows, bool metrics);

// {"reference": reference, "models": [{"model": ..., "distance": ..., ...}, ...]}, every number
// at full precision (null when not finite or when the row has no figures).
// With metrics, a row also holds "residues": the per-residue lDDT and deviation.
nlohmann::ordered_json ScoreRowJson(const tScoreRow& row, bool metrics);
nlohmann::ordered_json ScoreJson(const std::string& reference, const std::vector<tScoreRow>& rows, bool metrics);
std::string ScoreJsonText(const std::string& reference, const std::vector<tScoreRow>& rows, bool metrics);

}  // namespace zelvanor
