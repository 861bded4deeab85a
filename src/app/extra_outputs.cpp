/*
 * Defines the options for extra results, checks them against the task being run, and moves them
 * from the command line into an XML task's options. One table of options and tasks decides what is
 * allowed, and it feeds both the check and the wording of its error. When a task brings its own
 * options, CarryExtraOutputOptions has to run before ReadExtraOutputs, since reading looks only at
 * the map it is given.
 */
#include "app/extra_outputs.hpp"

#include <algorithm>
#include <iterator>
#include <set>

#include <boost/filesystem.hpp>
#include <boost/program_options.hpp>

#include "app/required_option.hpp"

namespace zelvanor {

namespace po = boost::program_options;

namespace {

// The options whose value is a file name: refused when the name is empty, made absolute when
// carried over.
const char* const kFileOptions[] = {"json", "tsv", "svg"};

// The tasks each option applies to.
const std::set<std::string>& TasksOf(const std::string& option) {
    static const std::set<std::string> every{"pairwise", "all-to-all", "average", "align"};
    static const std::set<std::string> matrix{"all-to-all"};
    static const std::set<std::string> pictures{"all-to-all", "average"};
    static const std::set<std::string> packages{"pairwise", "average"};
    if (option == "tsv") return matrix;
    if (option == "svg") return pictures;
    static const std::set<std::string> pairwise{"pairwise"};
    if (option == "pymol" || option == "chimerax") return packages;
    if (option == "metrics") return pairwise;
    // Options not named above, json among them, apply to all four tasks. A new option does too
    // until it gets a line here.
    return every;
}

// The set is ordered, so the names come out alphabetically: the tasks of svg give "all-to-all,
// average".
std::string TaskList(const std::set<std::string>& tasks) {
    std::string text;
    for (const std::string& task : tasks) text += (text.empty() ? "" : ", ") + task;
    return text;
}

}  // namespace

po::options_description ExtraOutputOptions() {
    po::options_description extra("Additional results (files for other programs, pictures, progress)");
    extra.add_options()("json", po::value<std::string>(),
                        "Write the results of the task as JSON to this file as well (every task).")(
        "tsv", po::value<std::string>(),
        "All-to-all: write the distance matrix with the structure names as a tab-separated table to this file.")(
        "svg", po::value<std::string>(),
        "All-to-all: draw the matrix as a clustered heat map; average: draw the merge tree. The SVG picture goes to "
        "this file.")("pymol", "Pairwise and average: write a PyMOL script (.pml) beside the Jmol script.")(
        "chimerax", "Pairwise and average: write a ChimeraX script (.cxc) beside the Jmol script.")(
        "metrics", "Pairwise, with --json: add the assessment metrics of the second structure against the first "
                   "(RMSD, TM-score, lDDT, INF, DI, per-residue lDDT) to the JSON under \"metrics\".")(
        "progress", "Show the progress of long runs on standard error even when it is not a terminal.");
    return extra;
}

tExtraOutputs ReadExtraOutputs(const tOptionMap& options, const std::string& task) {
    // progress is left out because it suits every task. With --tsv and the task "average" the set
    // holds only "all-to-all", so the count is 0 and the error is thrown.
    for (const char* option : {"json", "tsv", "svg", "pymol", "chimerax", "metrics"}) {
        if (options.count(option) == 0 || TasksOf(option).count(task) > 0) continue;
        throw cUsageError("the option '--" + std::string(option) + "' applies to the " + TaskList(TasksOf(option)) +
                          " task only, not to " + task);
    }
    tExtraOutputs extra;
    if (options.count("json")) extra.jsonFile = RequiredOption<std::string>(options, "json");
    if (options.count("tsv")) extra.tsvFile = RequiredOption<std::string>(options, "tsv");
    if (options.count("svg")) extra.svgFile = RequiredOption<std::string>(options, "svg");
    extra.pymol = options.count("pymol") > 0;
    extra.chimerax = options.count("chimerax") > 0;
    extra.progress = options.count("progress") > 0;
    extra.metrics = options.count("metrics") > 0;
    // jsonFile is empty both without --json and with an empty value, so in the second case this
    // message comes before the one about the file name.
    if (extra.metrics && extra.jsonFile.empty())
        throw cUsageError("the option '--metrics' adds the metrics to the JSON results; give --json FILE as well");
    for (const char* option : kFileOptions)
        if (options.count(option) && RequiredOption<std::string>(options, option).empty())
            throw cUsageError("the option '--" + std::string(option) + "' needs a file name");
    return extra;
}

void CarryExtraOutputOptions(const tOptionMap& commandLine, tOptionMap& task) {
    for (const char* option : {"json", "tsv", "svg", "pymol", "chimerax", "progress", "metrics"}) {
        const auto it = commandLine.find(option);
        if (it == commandLine.end()) continue;
        po::variable_value value = it->second;
        const bool isFile = std::find(std::begin(kFileOptions), std::end(kFileOptions), std::string(option)) !=
                            std::end(kFileOptions);
        // An empty name stays empty: made absolute it would become the current folder and pass the
        // check for a missing file name in ReadExtraOutputs.
        if (isFile && !value.empty() && !value.as<std::string>().empty())
            value.value() = boost::filesystem::absolute(value.as<std::string>()).string();
        // Inserting into a map leaves an existing key untouched, so the task's own value is
        // removed first and the command line wins.
        task.erase(option);
        task.insert(std::make_pair(std::string(option), value));
    }
}

}  // namespace zelvanor
