#include "app/average_task.hpp"
#include "app/required_option.hpp"
#include "report/file_stems.hpp"

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include "average/alignment_text.hpp"
#include "average/ma_result.hpp"
#include "average/multi_align.hpp"
#include "average/run_together.hpp"
#include "average/structure_set.hpp"
#include "report/average_console.hpp"
#include "app/extra_results.hpp"
#include "report/jmol_script.hpp"
#include "report/result_xml.hpp"
#include "report/progress.hpp"
#include "app/run_config.hpp"
#include "app/task_frame.hpp"
#include "report/trace_colours.hpp"
#include "io/average_archive.hpp"
#include "base/message_error.hpp"
#include "base/output_file.hpp"
#include "io/pdb_writer.hpp"

namespace zelvanor {

char InputChainLetter(int i) {
    constexpr int kUpper = 25;  // 'B' ... 'Z'
    constexpr int kLower = 26;  // 'a' ... 'z'
    constexpr int kDigits = 10; // '0' ... '9'
    const int k = i % (kUpper + kLower + kDigits);
    if (k < kUpper) return static_cast<char>('B' + k);
    if (k < kUpper + kLower) return static_cast<char>('a' + (k - kUpper));
    return static_cast<char>('0' + (k - kUpper - kLower));
}

int NearestInputIndex(const std::vector<double>& distances) {
    double best = 1000000.0;
    int nearest = 0;
    for (std::size_t i = 0; i < distances.size(); ++i) {
        if (distances[i] < best) {
            best = distances[i];
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

namespace {

// The viewing package: the average as model 1 and input i as model i + 2. Returns what the
// other viewers' scripts need to show the same package.
tAverageOutputs WriteViewingPackage(const cStructureSet& set, const MAResult& result, const std::string& directory,
                                    const std::string& prefix) {
    tAverageOutputs package{directory, prefix, {}, {}};
    cOutputFile script(directory + prefix + ".jmol");
    std::ostream& out = script.Stream();
    const std::vector<std::string> stems = InputFileStems(set.names);
    out << "background White\n";
    out << "appendNew = true\n";
    // The PDB files are written at once; the script, written last, names them in this order.
    std::vector<std::function<void()>> writers;
    writers.emplace_back([&] { WritePdb(result.average, directory + prefix + ".pdb", 'A'); });
    out << "load " << JmolFileName(prefix + ".pdb") << "\n";
    for (int i = 0; i < set.count; ++i) {
        const std::string inputPdb = prefix + "_" + stems[static_cast<std::size_t>(i)] + ".pdb";
        writers.emplace_back([&, i, path = directory + inputPdb] {
            const tSuperpositionResult& placement = result.superpositions[static_cast<std::size_t>(i)];
            WriteSuperposedPdb(set.Structure(i), placement.rotation, placement.translation, path, InputChainLetter(i));
        });
        out << "load append " << JmolFileName(inputPdb) << "\n";
        package.inputPdbFiles.push_back(inputPdb);
    }
    RunTogether(writers);
    out << "select all; trace only;\n";
    const std::vector<std::string> colours = MakeTraceColours(set.count);
    for (int i = 0; i < set.count; ++i)
        out << "select */" << (i + 2) << "; color trace " << colours[static_cast<std::size_t>(i)] << "\n";
    out << "select */1; color trace Black\n";
    out << "\n";
    script.Close();
    package.traceColours = colours;
    return package;
}

// One record per input (named by its XML id when the task came from a task file), then the
// multiple alignment.
void WriteAverageLog(std::ostream& log, const cStructureSet& set, const MAResult& result,
                     const std::vector<tStructureLinks>* xmlStructures, double threshold) {
    log << "<zelvanor>\n";
    const int nearest = NearestInputIndex(result.distances);
    std::vector<std::vector<int>> collector;
    for (int i = 0; i < set.count; ++i) {
        const std::size_t slot = static_cast<std::size_t>(i);
        const std::string& name =
            xmlStructures != nullptr && slot < xmlStructures->size() ? (*xmlStructures)[slot].id : set.names[slot];
        log << BuildResultXml("", result.superpositions[slot], result.average, set.Structure(i), "average", name,
                              "A", "", collector, threshold);
    }
    log << "<alignment>\n";
    log << BuildAlignmentText(set, collector, nearest, threshold, result);
    log << "</alignment>\n";
    log << "</zelvanor>\n";
}

// What the average task was asked for.
struct tAverageRequest {
    bool xmlMode = false;
    std::string listFile;  // empty for an XML task, which names its structures itself
    std::string directory;
    std::string prefix;
    std::string averageFile;
    std::string logPath;
    tExtraOutputs extra;
    std::string configurationFile;
    // The multiple alignment's threshold; 0 (no alignment in the JSON) when it is not given.
    double alignThreshold = 0.0;
};

// Reads the options in the order that decides which missing option is reported.
tAverageRequest ReadAverageRequest(const tOptionMap& options, bool xmlMode) {
    tAverageRequest request;
    request.xmlMode = xmlMode;
    request.prefix = RequiredOption<std::string>(options, "a-output-file-prefix");
    if (!xmlMode) request.listFile = RequiredOption<std::string>(options, "a-input-file");
    const std::string outputPath = RequiredOption<std::string>(options, "a-output-path");
    request.directory = OutputDirectory(outputPath);
    request.averageFile = request.directory + request.prefix + ".aver";
    request.logPath = LogPath(outputPath, RequiredOption<std::string>(options, "a-log-file"));
    // The log ends with the multiple alignment, which needs the threshold: without one the
    // task would do all its work and fail at the last file.
    if (!request.logPath.empty() && options.count("a-align-threshold") == 0)
        throw cUsageError("the option '--a-align-threshold' is required when '--a-log-file' names a log: the log's "
                          "multiple alignment keeps the residues within that distance of the average");
    if (options.count("a-align-threshold")) request.alignThreshold = RequiredOption<double>(options, "a-align-threshold");
    request.extra = ReadExtraOutputs(options, "average");
    request.configurationFile = RequiredOption<std::string>(options, "configuration-file");
    return request;
}

// Loads the inputs with the loading lines; a set of fewer than two structures ends the task.
cStructureSet LoadAverageInputs(const tAverageRequest& request, const std::vector<tStructureLinks>& structures) {
    std::cout << "Parsing the input structures..." << std::endl;
    cStructureSet set = LoadTaskSet({request.xmlMode ? &structures : nullptr, request.listFile});
    std::cout << "Finished parsing the input structures." << std::endl;
    RequireStructures(set);
    if (set.count < 2) ThrowComposed(kTooFewStructures);
    return set;
}

// Runs the configured builder with the average console and checks that it placed every input.
MAResult BuildAverage(const cStructureSet& set, const tExtraOutputs& extra) {
    const cStopwatch clock;
    std::cout << "Structures parsed. Starting..." << std::endl;
    const int algorithm = GetRunConfig().njAlgorithm;
    cAverageConsole console(std::cout, std::cerr, algorithm, ProgressWanted(extra.progress),
                            StandardOutputIsTerminal());
    console.AnnounceBuilder();
    const std::unique_ptr<MultiAlign> builder = CreateMultiAlign(algorithm, &set, CurrentBuilderSettings(), console);
    MAResult result = builder->Run();
    std::cout << "Finished. Comparison time: " << clock.ElapsedSeconds() << "s" << std::endl;
    const auto inputs = static_cast<std::size_t>(set.count);
    if (result.superpositions.size() != inputs || result.distances.size() != inputs)
        ThrowComposed("The average structure could not be built: the builder returned " +
                      std::to_string(result.superpositions.size()) + " superpositions for " + std::to_string(inputs) +
                      " inputs");
    return result;
}

// The stored average, the viewing package and the extra outputs asked for.
void WriteAverageFiles(const tAverageRequest& request,
                       const std::vector<tStructureLinks>& structures, const cStructureSet& set,
                       const MAResult& result) {
    RequireConsistentAverage(result, request.averageFile);
    StoreAverage(result, request.averageFile);
    const tAverageOutputs package = WriteViewingPackage(set, result, request.directory, request.prefix);
    // Only the JSON names the inputs' files; the list is read again for it alone.
    const std::vector<tStructureLinks> entries = request.xmlMode || request.extra.jsonFile.empty()
                                                     ? structures
                                                     : ReadStructureListEntries(request.listFile);
    WriteAverageExtras(request.extra, package, {InputFilesOf(entries, set.names), &set, &result, request.alignThreshold});
}

// The XML log, when one is asked for and can be opened.
void WriteAverageLogFile(const tAverageRequest& request,
                         const std::vector<tStructureLinks>& structures, const cStructureSet& set,
                         const MAResult& result) {
    const std::unique_ptr<cOutputFile> log = OpenTaskLog(request.logPath);
    if (!log) return;
    WriteAverageLog(log->Stream(), set, result, request.xmlMode ? &structures : nullptr, request.alignThreshold);
    log->Close();
}

}  // namespace

int RunAverage(const tOptionMap& options, bool xmlMode, const std::vector<tStructureLinks>& structures) {
    const tAverageRequest request = ReadAverageRequest(options, xmlMode);
    if (!StartTask(request.configurationFile,
                   {request.averageFile, request.logPath, request.extra.jsonFile, request.extra.svgFile}))
        return 1;
    return RunTaskSteps([&] {
        const cStructureSet set = LoadAverageInputs(request, structures);
        const MAResult result = BuildAverage(set, request.extra);
        WriteAverageFiles(request, structures, set, result);
        WriteAverageLogFile(request, structures, set, result);
    });
}

}  // namespace zelvanor
