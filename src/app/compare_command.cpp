/*
 * Compares two structure files and hands the result out as console lines and, where asked for, as
 * JSON, an HTML report and superposed structure files. The output folders are prepared and both
 * structures loaded before the comparison; metrics are measured only on request. CompareJson
 * merges the comparison and the metrics into one object, which feeds both the JSON file and,
 * through FigureLines, the console, so the two show the same figures. The console text comes last,
 * after the files.
 */
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/front_commands.hpp"
#include "app/html_reports.hpp"
#include "app/run_config.hpp"
#include "app/superposed_files.hpp"
#include "app/task_services.hpp"
#include "base/input_paths.hpp"
#include "base/output_file.hpp"
#include "compare/compare_structures.hpp"
#include "metrics/structure_metrics.hpp"
#include "report/html_page.hpp"
#include "report/json_results.hpp"
#include "report/metrics_json.hpp"
#include "report/score_table.hpp"

namespace zelvanor {

namespace {

// The per-residue tables are for programs; the console shows the figures.
bool IsTable(const std::string& name) { return name == "residues" || name == "residue_metrics" || name == "task"; }

// The pairwise JSON with the mutual pairs' RMSD named pair_rmsd (here "rmsd" is the standard
// RMSD of the metrics), followed by the metrics when they were measured.
nlohmann::ordered_json CompareJson(const nlohmann::ordered_json& pairwise, const tStructureMetrics* metrics) {
    nlohmann::ordered_json json;
    // The renaming comes before the metrics are merged in below, because update overwrites a value
    // of the same name and the pairs' RMSD would be lost.
    for (const auto& [name, value] : pairwise.items()) json[name == "rmsd" ? "pair_rmsd" : name] = value;
    if (metrics == nullptr) return json;
    // The residue table is taken out and put back after the metric figures, so that the long
    // tables stay at the end; ordered_json keeps the order of insertion.
    const nlohmann::ordered_json residues = std::move(json["residues"]);
    json.erase("residues");
    json.update(MetricFiguresJson(*metrics));
    json["global_superposition"] = GlobalSuperpositionJson(*metrics);
    json["residues"] = residues;
    json["residue_metrics"] = ResidueMetricsJson(*metrics);
    return json;
}

// The figures of the compare JSON, one per line under its name; the structures first.
std::string FigureLines(const nlohmann::ordered_json& json) {
    std::size_t width = 0;
    // Both loops must skip the same names: width is then at least the length of each printed name,
    // and the unsigned subtraction below cannot wrap. With width 9, "rmsd" gets 9 - 4 + 2 = 7
    // spaces.
    for (const auto& [name, value] : json.items())
        if (!IsTable(name)) width = std::max(width, name.size());
    std::string text;
    for (const auto& [name, value] : json.items()) {
        if (IsTable(name)) continue;
        std::string shown;
        if (value.is_object() && value.contains("pdb_file")) {
            // An input: its file, chains, size and where its base pairs come from.
            const std::string dna = value["3dna_file"].get<std::string>();
            shown = value["pdb_file"].get<std::string>() + " (chains " + value["chains"].get<std::string>() + "; " +
                    value["nucleotides"].dump() + " nucleotides; " + value["gssus"].dump() + " GSSUs; base pairs " +
                    (dna.empty() ? std::string("of the built-in annotation") : "of " + dna) + ")";
        } else {
            // Strings are taken without the quotes that dump would add.
            shown = value.is_string() ? value.get<std::string>() : value.dump();
        }
        text += name + std::string(width - name.size() + 2, ' ') + shown + "\n";
    }
    return text;
}

}  // namespace

int RunCompareCommand(const tFrontRequest& request) {
    for (const std::string& argument : request.arguments)
        if (IsFolder(argument))
            throw cUsageError(argument + " is a folder; compare takes two structure files. Use 'zelvanor matrix' "
                              "or 'zelvanor score' for folders");
    tInputRules rules = request.rules;
    // A request for all models is overridden: this command compares one structure with one other,
    // and just the first two inputs are used below.
    rules.allModels = false;
    const std::vector<tFrontInput> inputs = ExpandInputs(request.arguments, rules);
    // PrepareOutputFolders is given file paths, so a placeholder name inside the folder, such as
    // "out/x", stands for the folder; no file x is written here.
    const std::string superposedMarker = request.superposedFolder.empty() ? "" : request.superposedFolder + "/x";
    if (!request.htmlFile.empty()) RequireViewerScript();
    if (!PrepareOutputFolders({request.jsonFile, superposedMarker, request.htmlFile})) return 1;
    std::vector<std::string> warnings;
    const cRNAStructure first = LoadInput(inputs[0], rules, warnings);
    const cRNAStructure second = LoadInput(inputs[1], rules, warnings);
    ReportWarnings(warnings);

    const tSuperpositionResult result = CompareStructures(first, second, CurrentParameters(), false);
    const tInputFiles firstFiles{"", inputs[0].path, inputs[0].dnaFile, ChainsUsed(first)};
    const tInputFiles secondFiles{"", inputs[1].path, inputs[1].dnaFile, ChainsUsed(second)};
    std::optional<tStructureMetrics> metrics;
    if (request.metrics) metrics = MeasureMetrics(first, second, {request.correspondence, {}});
    const nlohmann::ordered_json json =
        CompareJson(nlohmann::ordered_json::parse(PairwiseJson(firstFiles, secondFiles, first, second, result)),
                    metrics ? &*metrics : nullptr);
    // Paths in another encoding than UTF-8 must not stop the writing.
    if (!request.jsonFile.empty())
        WriteTextFile(request.jsonFile,
                      json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
    if (!request.htmlFile.empty())
        WriteTextFile(request.htmlFile, CompareReportHtml(request, inputs, first, second, result,
                                                          metrics ? std::make_shared<const tStructureMetrics>(*metrics)
                                                                  : nullptr,
                                                          warnings));
    // The global superposition when the metrics were measured, else the distance's own.
    const tMatrix3 rotation = metrics ? metrics->rotation : result.rotation;
    // Chosen by the same test as the rotation, because the two belong to one movement; mixing them
    // would misplace the second structure.
    const t3DCoords translation = metrics ? metrics->translation : result.translation;
    // The first structure is written with the identity rotation, and the second is moved onto it.
    if (!request.superposedFolder.empty())
        WriteSuperposedFolder(request.superposedFolder, {inputs[0].label, inputs[0].path, &first, IdentityMatrix(), {}},
                              {{inputs[1].label, inputs[1].path, &second, rotation, translation}});
    std::cout << FigureLines(json) << std::flush;
    return 0;
}

}  // namespace zelvanor
