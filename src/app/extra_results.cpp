/*
 * Writes the optional files of a finished task. Each task's function gets the requested outputs
 * and the computed results, writes a file only where its flag or file name is set, and takes the
 * text from the report functions. The pairwise one also measures the metrics, because here only
 * the JSON uses them.
 */
#include "app/extra_results.hpp"

#include <optional>

#include "report/svg_tree.hpp"
#include "report/viewer_scripts.hpp"
#include "base/output_file.hpp"

namespace zelvanor {

namespace {

void WriteViewerScripts(const tExtraOutputs& extra, const std::string& base, const std::vector<tViewerModel>& models) {
    if (extra.pymol) WriteTextFile(base + ".pml", PymolScript(models));
    if (extra.chimerax) WriteTextFile(base + ".cxc", ChimeraxScript(models));
}

}  // namespace

void WritePairwiseExtras(const tExtraOutputs& extra, const tPairwiseOutputs& where, const cRNAStructure& first,
                         const cRNAStructure& second, const tSuperpositionResult& result) {
    // The colours of the Jmol script: the first structure red, the second blue.
    WriteViewerScripts(extra, where.directory + where.prefix,
                       {{where.prefix + "_1.pdb", {255, 0, 0}}, {where.prefix + "_2.pdb", {0, 0, 255}}});
    // Everything below serves the JSON alone. ReadExtraOutputs refuses --metrics without --json,
    // so returning here drops no such request.
    if (extra.jsonFile.empty()) return;
    std::optional<tStructureMetrics> metrics;
    if (extra.metrics) metrics = MeasureMetrics(first, second);
    // The pointer leads into the local optional and is null when no metrics were asked for.
    WriteTextFile(extra.jsonFile, PairwiseJson(where.firstFiles, where.secondFiles, first, second, result,
                                               metrics ? &*metrics : nullptr));
}

void WriteAverageExtras(const tExtraOutputs& extra, const tAverageOutputs& where, const tAverageRun& run) {
    if (extra.pymol || extra.chimerax) {
        // The average black, each input in its trace colour, as in the Jmol script.
        std::vector<tViewerModel> models{{where.prefix + ".pdb", {0, 0, 0}}};
        // Colours are looked up by the position of the file, so traceColours must be at least as
        // long as inputPdbFiles.
        for (std::size_t i = 0; i < where.inputPdbFiles.size(); ++i)
            models.push_back({where.inputPdbFiles[i], ParseRgbText(where.traceColours[i])});
        WriteViewerScripts(extra, where.directory + where.prefix, models);
    }
    if (!extra.jsonFile.empty()) WriteTextFile(extra.jsonFile, AverageJson(run));
    if (!extra.svgFile.empty())
        WriteTextFile(extra.svgFile, MergeTreeSvg(run.result->mergeOrder, run.set->names, run.result->distances));
}

void WriteAlignExtras(const tExtraOutputs& extra, const tAlignRun& run) {
    if (!extra.jsonFile.empty()) WriteTextFile(extra.jsonFile, AlignJson(run));
}

std::vector<tInputFiles> InputFilesOf(const std::vector<tStructureLinks>& entries,
                                      const std::vector<std::string>& names) {
    std::vector<tInputFiles> files;
    // Entries and names pair up by position and the shorter list sets the length: 3 entries with 2
    // names give 2 results.
    for (std::size_t i = 0; i < entries.size() && i < names.size(); ++i)
        files.push_back({names[i], entries[i].pdbFile, entries[i].dnaFile, entries[i].chains});
    return files;
}

}  // namespace zelvanor
