/*
 * Builds an average of at least two structures and writes it with what is needed to view and check
 * it. RunAverage loads the set, runs the MultiAlign builder and checks that its result has one
 * superposition and one distance per input, because the writers index both by input number. It
 * then stores the average, writes the PDB files with their Jmol script, then the extra outputs and
 * lastly the optional log. Input order is the shared key throughout: index i picks the structure,
 * name, superposition, chain letter and colour.
 */
#include "driver/average_task.hpp"

#include <iostream>
#include <map>
#include <memory>
#include <set>

#include "average/alignment_text.hpp"
#include "average/ma_result.hpp"
#include "average/multi_align.hpp"
#include "average/structure_set.hpp"
#include "driver/average_console.hpp"
#include "driver/extra_results.hpp"
#include "driver/jmol_script.hpp"
#include "driver/result_xml.hpp"
#include "driver/progress.hpp"
#include "driver/run_config.hpp"
#include "driver/set_loading.hpp"
#include "driver/trace_colours.hpp"
#include "structure/average_archive.hpp"
#include "structure/message_error.hpp"
#include "structure/output_file.hpp"
#include "structure/pdb_writer.hpp"

namespace zelvanor {

// Cycles through 61 characters: i = 0 gives 'B', 24 gives 'Z', 25 gives 'a', 51 gives '0', 60
// gives '9', and 61 is 'B' again, so letters repeat in larger sets. 'A' is left out because the
// average is written with it. The index must not be negative.
char InputChainLetter(int i) {
    constexpr int kUpper = 25;  // 'B' ... 'Z'
    constexpr int kLower = 26;  // 'a' ... 'z'
    constexpr int kDigits = 10; // '0' ... '9'
    const int k = i % (kUpper + kLower + kDigits);
    if (k < kUpper) return static_cast<char>('B' + k);
    if (k < kUpper + kLower) return static_cast<char>('a' + (k - kUpper));
    return static_cast<char>('0' + (k - kUpper - kLower));
}

// The strict comparison keeps the first of equal distances: {3.0, 1.5, 1.5} gives 1. The result is
// 0 for an empty vector, and also when no distance lies below the starting value of best.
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

// Gives each input a distinct stem, so that no input's PDB file overwrites another's. A name used
// once stays as it is; a repeated one gets its position counted from 1: {"a", "b", "a"} becomes
// {"a_1", "b", "a_3"}.
std::vector<std::string> InputFileStems(const std::vector<std::string>& names) {
    std::map<std::string, int> uses;
    for (const std::string& name : names) ++uses[name];
    // Starts with all the names, including those further on, so a made-up stem cannot take a later
    // input's own name: {"a", "a", "a_1"} gives {"a_1_", "a_2", "a_1"}.
    std::set<std::string> taken(names.begin(), names.end());
    std::vector<std::string> stems;
    stems.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (uses[names[i]] == 1) {
            stems.push_back(names[i]);
            continue;
        }
        std::string stem = names[i] + "_" + std::to_string(i + 1);
        while (taken.count(stem)) stem += "_";
        taken.insert(stem);
        stems.push_back(stem);
    }
    return stems;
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
    // The average has to be loaded first: Jmol numbers models in load order, and the select lines
    // below count on it being model 1. The script gets names without the directory, so it expects
    // the PDB files beside it.
    WritePdb(result.average, directory + prefix + ".pdb", 'A');
    out << "load " << JmolFileName(prefix + ".pdb") << "\n";
    for (int i = 0; i < set.count; ++i) {
        const std::string inputPdb = prefix + "_" + stems[static_cast<std::size_t>(i)] + ".pdb";
        const tSuperpositionResult& placement = result.superpositions[static_cast<std::size_t>(i)];
        // Applies the rotation and translation found for this input, so the file holds coordinates
        // already placed on the average and the script needs no transformation.
        WriteSuperposedPdb(set.Structure(i), placement.rotation, placement.translation, directory + inputPdb,
                           InputChainLetter(i));
        out << "load append " << JmolFileName(inputPdb) << "\n";
        package.inputPdbFiles.push_back(inputPdb);
    }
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
    // One collector goes through all the calls in input order and is then handed to
    // BuildAlignmentText, so the records must be built before the alignment.
    std::vector<std::vector<int>> collector;
    for (int i = 0; i < set.count; ++i) {
        const std::size_t slot = static_cast<std::size_t>(i);
        // Falls back to the set's own name when there is no task file or when its list is shorter
        // than the set.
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

}  // namespace

int RunAverage(const tOptionMap& options, bool xmlMode, const std::vector<tStructureLinks>& structures) {
    const std::string prefix = RequiredOption<std::string>(options, "a-output-file-prefix");
    // The input file option is required only outside XML mode, where the structures do not come
    // from the caller.
    const std::string inputFile = xmlMode ? std::string() : RequiredOption<std::string>(options, "a-input-file");
    const std::string directory = OutputDirectory(RequiredOption<std::string>(options, "a-output-path"));
    const std::string base = directory + prefix;
    const std::string averageFile = base + ".aver";
    const std::string logPath =
        LogPath(RequiredOption<std::string>(options, "a-output-path"), RequiredOption<std::string>(options, "a-log-file"));

    const tExtraOutputs extra = ReadExtraOutputs(options, "average");
    ApplyRunConfig(RequiredOption<std::string>(options, "configuration-file"));

    if (!PrepareOutputFolders({averageFile, logPath, extra.jsonFile, extra.svgFile})) return 1;

    std::cout << "Parsing the input structures..." << std::endl;
    cStructureSet set;
    try {
        if (xmlMode)
            LoadStructureEntries(structures, set);
        else
            set = LoadStructureList(inputFile);
    } catch (const std::exception& e) {
        std::cerr << "There was a problem parsing: " << e.what() << std::endl;
        return 1;
    }
    ReportWarnings(set.warnings);
    std::cout << "Finished parsing the input structures." << std::endl;

    // An empty set has its own message; a single structure is turned away by the next check, as
    // the builder is run for two or more.
    if (set.count == 0) {
        std::cerr << "Error: size of the input dataset cannot be 0" << std::endl;
        return 1;
    }
    if (set.count < 2) {
        std::cerr << kTooFewStructures << std::endl;
        return 1;
    }

    // Started after parsing, so the reported time covers building the average and not reading the
    // inputs.
    cStopwatch clock;
    std::cout << "Structures parsed. Starting..." << std::endl;
    MAResult result;
    try {
        cAverageConsole console(std::cout, std::cerr, GetRunConfig().njAlgorithm,
                                ProgressWanted(extra.progress),
                                StandardOutputIsTerminal());
        console.AnnounceBuilder();
        // The builder is given the address of set and is declared after console, so it is
        // destroyed before either of them.
        const std::unique_ptr<MultiAlign> builder =
            CreateMultiAlign(GetRunConfig().njAlgorithm, &set, CurrentBuilderSettings(), console);
        result = builder->Run();
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
    std::cout << "Finished. Comparison time: " << clock.ElapsedSeconds() << "s" << std::endl;
    const auto inputs = static_cast<std::size_t>(set.count);
    // The writers below index these vectors without bounds checks, so a short result must stop
    // here.
    if (result.superpositions.size() != inputs || result.distances.size() != inputs) {
        std::cerr << "The average structure could not be built: the builder returned " << result.superpositions.size()
                  << " superpositions for " << inputs << " inputs" << std::endl;
        return 1;
    }

    try {
        // Stored before the other outputs, so a failure in a later step still leaves the average
        // file on disk.
        StoreAverage(result, averageFile);
        const tAverageOutputs package = WriteViewingPackage(set, result, directory, prefix);
        // The threshold may be absent for the JSON, which then uses 0.0; the log further down
        // requires the option, but only once a log path is given and the file has opened.
        const double jsonThreshold =
            options.count("a-align-threshold") ? RequiredOption<double>(options, "a-align-threshold") : 0.0;
        // Only the JSON names the inputs' files; the list is read again for it alone.
        const std::vector<tStructureLinks> entries =
            xmlMode || extra.jsonFile.empty() ? structures : ReadStructureListEntries(inputFile);
        WriteAverageExtras(extra, package, {InputFilesOf(entries, set.names), &set, &result, jsonThreshold});
        if (logPath.empty()) return 0;
        const std::unique_ptr<cOutputFile> log = cOutputFile::OpenOrNull(logPath);
        if (!log) {
            // The average and its viewing files are already written by now, so a log that cannot
            // be opened is reported without changing the return code from 0.
            std::cerr << "There was a problem opening the log file " << logPath << "." << std::endl;
            return 0;
        }
        const double threshold = RequiredOption<double>(options, "a-align-threshold");
        WriteAverageLog(log->Stream(), set, result, xmlMode ? &structures : nullptr, threshold);
        log->Close();
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
    return 0;
}

}  // namespace zelvanor
