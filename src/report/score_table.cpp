/*
 * Scores models against a reference and renders the rows as a console table, TSV or JSON. One list
 * of columns, built once, drives everything: each column holds its key, its direction for sorting,
 * its display flags and a function that reads its value from a row as JSON. ScoreRowOf fills a
 * row, RankRows orders the rows and sets their ranks, and the writers then print them in the order
 * they receive. A row with an error text keeps its place in each output, with null or empty
 * figures.
 */
#include "report/score_table.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include <nlohmann/json.hpp>

#include "report/matrix_tables.hpp"
#include "report/metrics_json.hpp"
#include "report/superposition_agreement.hpp"

namespace zelvanor {

namespace {

using tJson = nlohmann::ordered_json;

// A figure of a row that has figures; null for a row that could not be scored.
template <class tGet>
std::function<tJson(const tScoreRow&)> Figure(tGet get) {
    // The getter runs only for a row without an error, so it never reads figures that were not
    // filled in. It is captured by value because the returned function outlives this call.
    return [get](const tScoreRow& row) { return row.error.empty() ? tJson(get(row)) : tJson(nullptr); };
}

// The order of these calls is the column order of the TSV and the JSON. After the key, the
// direction and the console format come the console and TSV flags and the value function; a final
// true marks a column that is shown only when metrics are asked for.
std::vector<tScoreColumn> MakeColumns() {
    std::vector<tScoreColumn> columns;
    columns.push_back({"model", tBetter::None, nullptr, true, true, [](const tScoreRow& row) { return tJson(row.model); }});
    // RankRows gives a failed row rank 0, which is shown as null and not as a place.
    columns.push_back({"rank", tBetter::None, nullptr, true, true,
                       [](const tScoreRow& row) { return row.rank > 0 ? tJson(row.rank) : tJson(nullptr); }});
    columns.push_back({"chains", tBetter::None, nullptr, true, true, Figure([](const tScoreRow& row) { return row.chains; })});
    columns.push_back({"nucleotides", tBetter::Larger, nullptr, true, true,
                       Figure([](const tScoreRow& row) { return row.nucleotides; })});
    columns.push_back({"distance", tBetter::Smaller, "%.4f", true, true,
                       Figure([](const tScoreRow& row) { return FigureOrNull(row.distance); })});
    columns.push_back({"p_value", tBetter::Smaller, "%.3g", true, true,
                       Figure([](const tScoreRow& row) { return FigureOrNull(row.pValue); })});
    columns.push_back({"psi", tBetter::Larger, "%.3f", true, true,
                       Figure([](const tScoreRow& row) { return FigureOrNull(row.psi); })});
    columns.push_back({"pid", tBetter::Larger, "%.3f", true, true,
                       Figure([](const tScoreRow& row) { return FigureOrNull(row.pid); })});
    // The assessment metrics, from the JSON that every other output of them uses.
    const auto metric = [](const char* key) {
        return [key](const tScoreRow& row) {
            // Builds the whole figures object for the row and picks one entry. The keys must match
            // those of MetricFiguresJson exactly: looking up an absent key in this temporary
            // object gives null, not an error.
            return row.error.empty() && row.metrics ? MetricFiguresJson(*row.metrics)[key] : tJson(nullptr);
        };
    };
    const struct {
        const char* key;
        tBetter better;
        const char* format;
        bool console;
    } metrics[] = {{"rmsd", tBetter::Smaller, "%.3f", true},          {"rmsd_atoms", tBetter::None, nullptr, false},
                   {"tm_score", tBetter::Larger, "%.3f", true},       {"tm_score_model", tBetter::Larger, "%.3f", false},
                   {"lddt", tBetter::Larger, "%.3f", true},           {"inf_all", tBetter::Larger, "%.3f", true},
                   {"inf_wc", tBetter::Larger, "%.3f", false},        {"inf_nwc", tBetter::Larger, "%.3f", false},
                   {"di", tBetter::Smaller, "%.3f", true},            {"correspondence", tBetter::None, nullptr, false},
                   {"sequence_identity", tBetter::None, "%.3f", false}};
    for (const auto& m : metrics) columns.push_back({m.key, m.better, m.format, m.console, true, metric(m.key), true});
    // The placement is for programs (it is what --superposed applies), not for reading.
    columns.push_back({"rotation", tBetter::None, nullptr, false, false, Figure([](const tScoreRow& row) {
                           tJson rows = tJson::array();
                           for (const auto& r : row.rotation)
                               rows.push_back({FigureOrNull(r[0]), FigureOrNull(r[1]), FigureOrNull(r[2])});
                           return rows;
                       })});
    columns.push_back({"translation", tBetter::None, nullptr, false, false, Figure([](const tScoreRow& row) {
                           const t3DCoords& t = row.translation;
                           return tJson{FigureOrNull(t.x), FigureOrNull(t.y), FigureOrNull(t.z)};
                       })});
    // With both display flags off, the nested per-residue rows appear only in the JSON.
    columns.push_back({"residues", tBetter::None, nullptr, false, false,
                       [](const tScoreRow& row) {
                           return row.error.empty() && row.metrics ? ResidueMetricsJson(*row.metrics) : tJson(nullptr);
                       },
                       true});
    // Hidden on the console because ScoreConsoleTable adds the error text at the end of the line
    // itself.
    columns.push_back({"error", tBetter::None, nullptr, false, true,
                       [](const tScoreRow& row) { return row.error.empty() ? tJson(nullptr) : tJson(row.error); }});
    return columns;
}

// A value as a table cell: text as it is, numbers at full precision or in the column's
// console format, null as an empty cell.
std::string Cell(const tJson& value, const char* format) {
    if (value.is_null()) return "";
    if (value.is_string()) return value.get<std::string>();
    // Only floating-point values take a format. With "%.4f" the value 0.123456 becomes 0.1235;
    // without a format it keeps full precision. Integers such as a nucleotide count fall through
    // to the plain dump below.
    if (value.is_number_float()) {
        if (format == nullptr) return ExactNumber(value.get<double>());
        char text[64];
        std::snprintf(text, sizeof text, format, value.get<double>());
        return text;
    }
    return value.dump();
}

// Tabs and line breaks would break a TSV line.
std::string TsvText(std::string text) {
    // Each such character becomes one space, so a path holding a tab still fills a single cell.
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

}  // namespace

std::string ColumnMeaning(const std::string& key) {
    static const std::pair<const char*, const char*> kMeanings[] = {
        {"model", "The model's file as given; #k for model k of a file read with --all-models."},
        {"rank", "1 for the best model by the column the table was sorted by (--sort)."},
        {"chains", "The chains of the model that were used."},
        {"nucleotides", "Nucleotides of the model used (residues with a C4' or P atom)."},
        {"distance", "d(reference, model), the dravex distance of the superposed GSSUs; 0 for identical "
                     "structures."},
        {"p_value", "The distance's p-value for the smaller nucleotide count: how often structures of that size that "
                    "are not alike come this close."},
        {"psi", "The fraction of the smaller structure's nucleotides that superpose within 4 Å."},
        {"pid", "The fraction of the smaller structure's nucleotides that superpose within 4 Å onto the same base."},
        {"rotation", "The rotation that places the model onto the reference."},
        {"translation", "The translation that places the model onto the reference."},
        {"error", "Why the model could not be scored."},
    };
    // A key without an entry, such as rmsd or residues, falls through to the empty text.
    for (const auto& [name, meaning] : kMeanings)
        if (key == name) return meaning;
    return "";
}

std::string ChainsUsed(const cRNAStructure& structure) {
    std::string chains;
    if (structure.ntResidues.empty()) return chains;
    // Reads only the first entry of ntResidues and takes each chain's name from its first residue.
    // Empty chains are skipped, so with residues in A and C alone the result is "A,C".
    for (const auto& chain : structure.ntResidues[0]) {
        if (chain.empty()) continue;
        if (!chains.empty()) chains += ",";
        chains += structure.chainNames.RealName(chain[0].chainId);
    }
    return chains;
}

// Fills every figure of a successful comparison; the rank is left to RankRows, since it depends on
// the other rows. The metrics pointer may be null, and the metric columns are then null too.
tScoreRow ScoreRowOf(const std::string& label, const cRNAStructure& reference, const cRNAStructure& model,
                     const tSuperpositionResult& result, std::shared_ptr<const tStructureMetrics> metrics) {
    const tPlacedAgreement placed = MeasurePlacedAgreement(reference, model, result.rotation, result.translation);
    const int smaller = placed.smaller;
    tScoreRow row;
    row.model = label;
    row.chains = ChainsUsed(model);
    row.nucleotides = static_cast<int>(placed.atoms2.size());
    row.distance = result.score;
    row.pValue = ScorePValue(result.score, smaller);
    // The cast keeps the fraction: 45 aligned nucleotides with a smaller count of 60 give 0.75.
    row.psi = static_cast<double>(placed.agreement.aligned) / smaller;
    row.pid = static_cast<double>(placed.agreement.exact) / smaller;
    // The placement --superposed writes and the JSON reports: chosen here and nowhere else. It
    // is the global superposition (the best TM-score's) when the metrics were measured, else
    // the distance's own, the superposition of the best chain of GSSU pairs.
    row.distanceRotation = result.rotation;
    row.distanceTranslation = result.translation;
    row.rotation = metrics ? metrics->rotation : result.rotation;
    row.translation = metrics ? metrics->translation : result.translation;
    // Moved last, because the two choices above still read through the pointer.
    row.metrics = std::move(metrics);
    return row;
}

const std::vector<tScoreColumn>& ScoreColumns() {
    // Built on the first call and kept until the program ends, so the pointers that SortColumn and
    // the console table take into it stay valid.
    static const std::vector<tScoreColumn> columns = MakeColumns();
    return columns;
}

const tScoreColumn* SortColumn(const std::string& key) {
    // A known column without a direction, such as chains, is refused like an unknown key, because
    // there is no sense in which one value is better.
    for (const tScoreColumn& column : ScoreColumns())
        if (column.key == key && column.better != tBetter::None) return &column;
    return nullptr;
}

std::string SortKeys() {
    std::string keys;
    for (const tScoreColumn& column : ScoreColumns()) {
        // Uses the same condition as SortColumn, so the list names exactly the keys accepted
        // there. It begins "nucleotides, distance, p_value".
        if (column.better == tBetter::None) continue;
        if (!keys.empty()) keys += ", ";
        keys += column.key;
    }
    return keys;
}

void RankRows(std::vector<tScoreRow>& rows, const tScoreColumn& column) {
    // A value that is not a number (null) ranks after every number.
    const auto key = [&](const tScoreRow& row) {
        const tJson value = column.value(row);
        const double number = value.is_number() ? value.get<double>() : NAN;
        // Negating the columns where larger is better lets one ascending sort serve both
        // directions: 0.9 and 0.7 become -0.9 and -0.7, and 0.9 comes first.
        return std::isnan(number) ? NAN : (column.better == tBetter::Larger ? -number : number);
    };
    // The keys are computed once, before any row moves, and paired with the row's index so that
    // the comparison can still find its error.
    std::vector<std::pair<double, std::size_t>> order;
    for (std::size_t i = 0; i < rows.size(); ++i) order.emplace_back(key(rows[i]), i);
    // Failed rows go last, then rows without a number, then the keys decide. NaN needs its own
    // test because a plain less-than with NaN would break the ordering the sort requires. The
    // stable sort keeps rows with equal keys in their input order.
    std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        const bool failedA = !rows[a.second].error.empty();
        const bool failedB = !rows[b.second].error.empty();
        if (failedA != failedB) return failedB;
        if (std::isnan(a.first) || std::isnan(b.first)) return !std::isnan(a.first) && std::isnan(b.first);
        return a.first < b.first;
    });
    std::vector<tScoreRow> ranked;
    ranked.reserve(rows.size());
    for (const auto& [value, index] : order) {
        // Each index occurs once in the order, so every row is moved exactly once.
        ranked.push_back(std::move(rows[index]));
        // The rank is the row's position after insertion, so tied rows get successive ranks. A row
        // that merely lacks this value is still ranked; one with an error gets 0.
        ranked.back().rank = ranked.back().error.empty() ? static_cast<int>(ranked.size()) : 0;
    }
    rows = std::move(ranked);
}

std::string ScoreConsoleTable(const std::vector<tScoreRow>& rows, bool metrics) {
    // Rank leads on the console; then the columns in table order.
    std::vector<const tScoreColumn*> shown;
    for (const tScoreColumn& column : ScoreColumns())
        if (column.metric && !metrics) continue;
        else if (column.console && column.key == "rank") shown.insert(shown.begin(), &column);
        else if (column.console) shown.push_back(&column);

    std::vector<std::vector<std::string>> cells(rows.size() + 1);
    for (const tScoreColumn* column : shown) cells[0].push_back(column->key);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (const tScoreColumn* column : shown) cells[r + 1].push_back(Cell(column->value(rows[r]), column->consoleFormat));
    // Headings count towards the widths too, so no cell is longer than its column and the padding
    // below cannot go negative.
    std::vector<std::size_t> widths(shown.size(), 0);
    for (const auto& line : cells)
        for (std::size_t c = 0; c < line.size(); ++c) widths[c] = std::max(widths[c], line[c].size());

    std::ostringstream text;
    for (std::size_t r = 0; r < cells.size(); ++r) {
        std::string line;
        for (std::size_t c = 0; c < shown.size(); ++c) {
            const std::string& cell = cells[r][c];
            const std::string padding(widths[c] - cell.size(), ' ');
            // Names are aligned left and the other columns right. Inside this loop the flag hides
            // the stream of the same name, which is visible again where the line is written.
            const bool text = shown[c]->key == "model" || shown[c]->key == "chains";
            if (c > 0) line += "  ";
            line += text ? cell + padding : padding + cell;
        }
        // The first test keeps the heading line from reading rows[-1]. The note follows the padded
        // cells and is not part of any width, so a long error does not widen the table.
        if (r > 0 && !rows[r - 1].error.empty()) line += "  not scored: " + rows[r - 1].error;
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text << line << "\n";
    }
    return text.str();
}

std::string ScoreTsv(const std::vector<tScoreRow>& rows, bool metrics) {
    std::ostringstream text;
    std::string separator;
    for (const tScoreColumn& column : ScoreColumns()) {
        // The same condition guards the cells below; if the two differed, values would stand under
        // the wrong headings.
        if (!column.tsv || (column.metric && !metrics)) continue;
        text << separator << column.key;
        separator = "\t";
    }
    text << "\n";
    for (const tScoreRow& row : rows) {
        // Cleared for each row so that a line does not start with a tab.
        separator.clear();
        for (const tScoreColumn& column : ScoreColumns()) {
            if (!column.tsv || (column.metric && !metrics)) continue;
            // Passing no format gives floating-point numbers at full precision, unlike the
            // console.
            text << separator << TsvText(Cell(column.value(row), nullptr));
            separator = "\t";
        }
        text << "\n";
    }
    return text.str();
}

nlohmann::ordered_json ScoreRowJson(const tScoreRow& row, bool metrics) {
    tJson json;
    // The display flags are not consulted, so rotation and translation are included here. Without
    // metrics their keys are absent rather than null.
    for (const tScoreColumn& column : ScoreColumns())
        if (!column.metric || metrics) json[column.key] = column.value(row);
    return json;
}

nlohmann::ordered_json ScoreJson(const std::string& reference, const std::vector<tScoreRow>& rows, bool metrics) {
    tJson json;
    json["reference"] = reference;
    // Set to an array beforehand so that an empty list of rows gives [] and not null.
    json["models"] = tJson::array();
    for (const tScoreRow& row : rows) json["models"].push_back(ScoreRowJson(row, metrics));
    return json;
}

// Indents by two spaces and writes non-ASCII characters as they are; invalid bytes become the
// Unicode replacement character, where the default handler would throw.
std::string ScoreJsonText(const std::string& reference, const std::vector<tScoreRow>& rows, bool metrics) {
    // Paths in another encoding than UTF-8 must not stop the writing.
    return ScoreJson(reference, rows, metrics).dump(2, ' ', false, tJson::error_handler_t::replace) + "\n";
}

}  // namespace zelvanor
