#include "driver/average_task.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include "average/alignment_text.hpp"
#include "average/ma_result.hpp"
#include "average/multi_align.hpp"
#include "average/structure_set.hpp"
#include "driver/extra_results.hpp"
#include "driver/result_xml.hpp"
#include "driver/run_config.hpp"
#include "driver/trace_colours.hpp"
#include "structure/average_archive.hpp"
#include "structure/message_error.hpp"
#include "structure/pdb_writer.hpp"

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

std::vector<std::string> InputFileStems(const std::vector<std::string>& names) {
    std::map<std::string, int> uses;
    for (const std::string& name : names) ++uses[name];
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

// Reports a file the flow cannot create and ends the task.
int CannotWrite(const std::string& name, int error) {
    std::cerr << "Cannot write " << name << ": " << std::strerror(error) << std::endl;
    return 1;
}

}  // namespace

int RunAverage(const tOptionMap& options, bool xmlMode, const std::vector<tStructureLinks>& structures) {
    const std::string prefix = RequiredOption<std::string>(options, "a-output-file-prefix");
    const std::string inputFile = xmlMode ? std::string() : RequiredOption<std::string>(options, "a-input-file");
    const std::string directory = OutputDirectory(RequiredOption<std::string>(options, "a-output-path"));
    const std::string base = directory + prefix;
    const std::string averageFile = base + ".aver";
    const std::string logPath =
        LogPath(RequiredOption<std::string>(options, "a-output-path"), RequiredOption<std::string>(options, "a-log-file"));

    const tExtraOutputs extra = ReadExtraOutputs(options, "average");
    ReadRunConfig(RequiredOption<std::string>(options, "configuration-file"));
    InitScheduler(GetRunConfig().threads);

    std::cout << "Parsing the input structures..." << std::endl;
    cStructureSet set;
    try {
        if (xmlMode)
            LoadStructures(structures, set);
        else
            set = ReadStructureList(inputFile);
    } catch (const std::exception& e) {
        std::cerr << "There was a problem parsing: " << e.what() << std::endl;
        return 1;
    }
    std::cout << "Finished parsing the input structures." << std::endl;

    if (set.count == 0) {
        std::cerr << "Error: size of the input dataset cannot be 0" << std::endl;
        return 1;
    }
    if (set.count < 2) {
        std::cerr << kTooFewStructures << std::endl;
        return 1;
    }

    cStopwatch clock;
    std::cout << "Structures parsed. Starting..." << std::endl;
    MAResult result;
    try {
        const std::unique_ptr<MultiAlign> builder = CreateMultiAlign(GetRunConfig().njAlgorithm, &set);
        result = builder->Run();
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
    std::cout << "Finished. Comparison time: " << clock.ElapsedSeconds() << "s" << std::endl;
    const auto inputs = static_cast<std::size_t>(set.count);
    if (result.superpositions.size() != inputs || result.distances.size() != inputs) {
        std::cerr << "The average structure could not be built: the builder returned " << result.superpositions.size()
                  << " superpositions for " << inputs << " inputs" << std::endl;
        return 1;
    }

    bool stored = false;
    try {
        stored = StoreAverage(result, averageFile);
    } catch (const std::exception&) {
        stored = false;
    }
    if (!stored) {
        std::cerr << "There was a problem storing the average structure into " << averageFile
                  << ". Does the output directory exist?" << std::endl;
        return 1;
    }

    // The viewing package: the average as model 1 and input i as model i + 2.
    const std::string scriptFile = base + ".jmol";
    std::ofstream script(scriptFile);
    if (!script) return CannotWrite(scriptFile, errno);
    const std::vector<std::string> stems = InputFileStems(set.names);
    std::vector<std::string> inputPdbFiles;
    try {
        script << "background White\n";
        script << "appendNew = true\n";
        WritePdb(result.average, base + ".pdb", 'A');
        script << "load " << prefix << ".pdb\n";
        for (int i = 0; i < set.count; ++i) {
            const std::string inputPdb = prefix + "_" + stems[static_cast<std::size_t>(i)] + ".pdb";
            WriteSuperposedPdb(set.Structure(i), result.superpositions[static_cast<std::size_t>(i)],
                               directory + inputPdb, InputChainLetter(i));
            script << "load append " << inputPdb << "\n";
            inputPdbFiles.push_back(inputPdb);
        }
    } catch (const cMessageError& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
    script << "select all; trace only;\n";
    const std::vector<std::string> colours = MakeTraceColours(set.count);
    for (int i = 0; i < set.count; ++i)
        script << "select */" << (i + 2) << "; color trace " << colours[static_cast<std::size_t>(i)] << "\n";
    script << "select */1; color trace Black\n";
    script << "\n";
    script.close();
    if (!script) return CannotWrite(scriptFile, errno);

    try {
        const double threshold =
            options.count("a-align-threshold") ? RequiredOption<double>(options, "a-align-threshold") : 0.0;
        // Only the JSON names the inputs' files; the list is read again for it alone.
        const std::vector<tStructureLinks> entries =
            xmlMode || extra.jsonFile.empty() ? structures : ReadStructureListEntries(inputFile);
        const tAverageRun run{InputFilesOf(entries, set.names), &set, &result, threshold};
        WriteAverageExtras(extra, {directory, prefix, inputPdbFiles, colours}, run);
    } catch (const cMessageError& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }

    if (logPath.empty()) return 0;
    std::ofstream log(logPath);
    if (!log) {
        std::cerr << "There was a problem opening the log file " << logPath << "." << std::endl;
        return 0;
    }
    const double threshold = RequiredOption<double>(options, "a-align-threshold");
    log << "<zelvanor>\n";
    const int nearest = NearestInputIndex(result.distances);
    std::vector<std::vector<int>> collector;
    for (int i = 0; i < set.count; ++i) {
        const std::size_t slot = static_cast<std::size_t>(i);
        const std::string& name = xmlMode && slot < structures.size() ? structures[slot].id : set.names[slot];
        log << BuildResultXml("", result.superpositions[slot], result.average, set.Structure(i), "average", name,
                              "A", "", collector, threshold);
    }
    log << "<alignment>\n";
    try {
        log << BuildAlignmentText(set, collector, nearest, threshold, result);
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
    log << "</alignment>\n";
    log << "</zelvanor>\n";
    log.close();
    if (!log) return CannotWrite(logPath, errno);
    return 0;
}

}  // namespace zelvanor
