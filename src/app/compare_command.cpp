#include <iostream>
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
#include "report/html_page.hpp"
#include "report/json_results.hpp"
#include "report/score_table.hpp"

namespace zelvanor {

namespace {

// The figures of the pairwise JSON, one per line under its name; the structures first.
std::string FigureLines(const nlohmann::ordered_json& json) {
    std::size_t width = 0;
    for (const auto& [name, value] : json.items())
        if (name != "residues" && name != "task") width = std::max(width, name.size());
    std::string text;
    for (const auto& [name, value] : json.items()) {
        if (name == "residues" || name == "task") continue;
        std::string shown;
        if (value.is_object()) {
            // An input: its file, chains, size and where its base pairs come from.
            const std::string dna = value["3dna_file"].get<std::string>();
            shown = value["pdb_file"].get<std::string>() + " (chains " + value["chains"].get<std::string>() + "; " +
                    value["nucleotides"].dump() + " nucleotides; " + value["gssus"].dump() + " GSSUs; base pairs " +
                    (dna.empty() ? std::string("of the built-in annotation") : "of " + dna) + ")";
        } else {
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
    rules.allModels = false;
    const std::vector<tFrontInput> inputs = ExpandInputs(request.arguments, rules);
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
    const std::string json = PairwiseJson(firstFiles, secondFiles, first, second, result);
    if (!request.jsonFile.empty()) WriteTextFile(request.jsonFile, json);
    if (!request.htmlFile.empty())
        WriteTextFile(request.htmlFile, CompareReportHtml(request, inputs, first, second, result, warnings));
    if (!request.superposedFolder.empty())
        WriteSuperposedFolder(request.superposedFolder, {inputs[0].label, inputs[0].path, &first, IdentityMatrix(), {}},
                              {{inputs[1].label, inputs[1].path, &second, result.rotation, result.translation}});
    std::cout << FigureLines(nlohmann::ordered_json::parse(json)) << std::flush;
    return 0;
}

}  // namespace zelvanor
