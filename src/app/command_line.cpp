/*
 * Turns the command line into one task run and its exit status. Subcommands are tried first;
 * otherwise Dispatch resets the shared settings, parses the flags, applies the gzip limit and, for
 * an XML task, replaces the options with those of the task file before it picks a task. The order
 * matters: the gzip limit is taken from the typed options before they are replaced, and the
 * working directory moves to the task file's folder only after that file has been read. Usage
 * errors end with status 2 and a hint, a task file that cannot be read with status 1.
 */
#include "app/command_line.hpp"

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/program_options.hpp>

#include "app/required_option.hpp"
#include "compare/parameters.hpp"
#include "app/run_config.hpp"
#include "app/align_task.hpp"
#include "app/annotate_task.hpp"
#include "app/all_to_all_task.hpp"
#include "app/average_task.hpp"
#include "app/extra_outputs.hpp"
#include "app/pairwise_task.hpp"
#include "app/subcommands.hpp"
#include "app/task_services.hpp"
#include "app/xml_task.hpp"
#include "base/message_error.hpp"
#include "base/parallel_for.hpp"
#include "base/quoted_value.hpp"
#include "io/structure_file.hpp"

namespace po = boost::program_options;

namespace zelvanor {

namespace {

const char* const kThresholdText =
    "Threshold value which specifies how close a nucleotide needs to be to the average structure to be included "
    "in the multiple alignment.";
const char* const kLogText = "Name of the XML log file. If none is supplied, no log will be created.";
const char* const kRangesText =
    "Specification of ranges of residues to be included in the form C1-R1:C2-R2;C3-R3:C4-R4... R being the resiude "
    "sequence number and C being the chain id. If non specified, no restriction takes place.";
const char* const kExclusionText =
    "Exclusion list contains the list of residues to be excluded from the comparison in the form C1-R1;C2-R2;... R "
    "being the resiude sequence number and C being the chain id. If non specified, no restriction takes place.";

const char* const kUsageHint = "Run 'zelvanor --help' for the options.";
// Status for a command line that cannot be used, kept apart from the 1 returned when the XML task
// file fails.
constexpr int kUsageStatus = 2;

}  // namespace

// Presence is tested later by count(), so defaults matter: an option declared with default_value
// counts as present even when it was not typed, while one without a default can be recognised as
// absent. No option declared here is marked as required, so a missing one does not stop the
// parsing.
po::options_description BuildAllowedOptions() {
    po::options_description general("General options");
    general.add_options()("help,h", "Produce help message.")(
        "configuration-file,c", po::value<std::string>()->default_value(""),
        "File containing the parameters of the application.");

    po::options_description xml("Task specified in a XML file");
    xml.add_options()("xml,x", po::value<std::string>(), "XML input file.");

    po::options_description allToAll("All to all pairwise superposition options");
    // --t-shard stays plain text here, so its K/N form is not checked by the parsing.
    allToAll.add_options()("all-to-all,t", "Flag indicating all to all pairwise superposition task.")(
        "t-input-file", po::value<std::string>(), "Input file.")(
        "t-shard", po::value<std::string>(),
        "K/N: compute only the K-th of N equal shares of the rows (for example 2/3) and write them to the "
        "--t-block-file, so that the shares can run as separate jobs.")(
        "t-block-file", po::value<std::string>(), "File for the rows of a shard, to be joined with --t-merge.")(
        "t-merge", po::value<std::vector<std::string>>()->multitoken(),
        "Block files of all shards of one list: check that they fit together and print the whole matrix.");

    po::options_description average(
        "Options for building 1) an average RNA from a set of RNA structures 2) superposition of the structures "
        "onto the average structure");
    // The threshold has no default, because the average task asks whether it was given: a log
    // without a threshold is a usage error there, and without either the threshold counts as 0.
    average.add_options()("average,a", "Flag indicating the average structure building task.")(
        "a-input-file", po::value<std::string>(),
        "File containing links to PDB and X3DNA files of the structures to be superposed.")(
        "a-output-path", po::value<std::string>()->default_value(""),
        "Path for storing results. Note that serialized average structure will be created and saved allways but "
        "the PDB files and Jmol script only if 'Script' option in the configuration file is turned on.")(
        "a-output-file-prefix", po::value<std::string>(), "Prefix of the output files.")(
        "a-align-threshold", po::value<double>(), kThresholdText)(
        "a-log-file", po::value<std::string>()->default_value(""), kLogText);

    po::options_description align("Options for aligning a set of RNA structures to an average structure");
    align.add_options()("align,l", "Flag indicating the alignment task.")(
        "l-input-file", po::value<std::string>(), "File with a serialized average structure.")(
        "l-dataset-file", po::value<std::string>(), "File with a dataset.")(
        "l-output-path", po::value<std::string>()->default_value(""), "Path for storing results.")(
        "l-align-threshold", po::value<double>(), kThresholdText)(
        "l-log-file", po::value<std::string>()->default_value(""), kLogText);

    po::options_description pairwise("Options for comparison of two average structures.");
    pairwise.add_options()("pairwise,p", "Flag indicating pairwise RNA structure superposition task.")(
        "p-input-pdb1", po::value<std::string>(), "First RNA structure (PDB).")(
        "p-input-3dna1", po::value<std::string>(),
        "First secondary structure (3DNA); when absent or empty the base pairs are found by the built-in "
        "annotation.")(
        "p-input-chain1", po::value<std::string>(), "Chains of the first structure to be superposed.")(
        "p-ranges1", po::value<std::string>(), kRangesText)(
        "p-exclusion-list1", po::value<std::string>(), kExclusionText)(
        "p-input-pdb2", po::value<std::string>(), "Second RNA structure (PDB).")(
        "p-input-3dna2", po::value<std::string>(),
        "Second secondary structure (3DNA); when absent or empty the base pairs are found by the built-in "
        "annotation.")(
        "p-input-chain2", po::value<std::string>(), "Chains of the second structure to be superposed.")(
        "p-ranges2", po::value<std::string>(), kRangesText)(
        "p-exclusion-list2", po::value<std::string>(), kExclusionText)(
        "p-output-path", po::value<std::string>()->default_value(""),
        "Path for storing the results, i.e., the output PDB files and the resulting JMol script.")(
        "p-output-file-prefix", po::value<std::string>(), "Prefix for the output files (pdb, jmol).")(
        "p-log-file", po::value<std::string>()->default_value(""), kLogText)(
        "p-extra-superposition,s",
        "Flag allowing to run an extra RMSD superposition after DRAVEX with alignmnent defined by mutual nearest "
        "neighbors of DRAVEX's structural superposition.");

    po::options_description annotate("Base-pair annotation without 3DNA");
    annotate.add_options()(
        "annotate", po::value<std::string>(),
        "PDB file whose base pairs are found by the built-in annotation and written in the layout of 3DNA's output "
        "(a header and the base-pair block), readable wherever a 3DNA file is expected.")(
        "annotate-output", po::value<std::string>(), "File for the annotation; standard output when absent.")(
        "annotate-chains", po::value<std::string>(),
        "Chains to annotate (for example AB), as if the PDB file held nothing else; all chains when absent.");

    po::options_description all("Allowed options");
    // The order of adding is the order of the groups in the help. Dispatch also checks the
    // argument names of an XML task against this set.
    all.add(general).add(xml).add(allToAll).add(average).add(align).add(pairwise).add(ExtraOutputOptions()).add(annotate);
    return all;
}

po::options_description BuildInputLimitOptions() {
    po::options_description limits("Input limits");
    // Read as text, not as a number, so that GzipLimitBytes can check each character itself and
    // refuse input such as "-1" or "1.5" with its own message.
    limits.add_options()("gzip-limit", po::value<std::string>(),
                         "The most MiB a gzipped structure file may unpack to (2048 when absent).");
    return limits;
}

namespace {

// The --gzip-limit of the command line, in bytes; 0 when it is absent. Read before an XML task
// replaces the options, so that it applies beside -x as well.
std::size_t GzipLimitBytes(const tOptionMap& options) {
    // A typed 0 is refused below, so 0 from here can mean only that the option is absent.
    if (options.count("gzip-limit") == 0) return 0;
    const std::string text = options["gzip-limit"].as<std::string>();
    constexpr std::size_t kMostMib = std::size_t{1} << 30;  // a pebibyte, far beyond any memory
    std::size_t mib = 0;
    bool digits = !text.empty();
    for (const char c : text) {
        // The size test comes before the multiplication: mib is at most 2^30 when it is
        // multiplied, so the result stays below 1.1e10 and cannot wrap in a 64-bit size_t. In a
        // longer number the next character turns digits false, and it stays false for the rest.
        digits = digits && c >= '0' && c <= '9' && mib <= kMostMib;
        if (digits) mib = mib * 10 + static_cast<std::size_t>(c - '0');
    }
    // The last digit may itself carry mib over the bound, after the loop's final test, so the
    // bound is checked once more; "1073741825" is caught only here.
    if (!digits || mib == 0 || mib > kMostMib)
        throw cUsageError("the option '--gzip-limit' needs a whole number of MiB from 1 to " +
                          std::to_string(kMostMib) + ", not " + text::QuotedValue(text));
    // MiB to bytes: "2048" gives 2048 * 1048576 = 2147483648.
    return mib << 20;
}

int Dispatch(int argc, const char* const argv[]) {
    // The parameters and the parallelism limit live outside this function, so they are set anew
    // before anything is parsed; a second call does not start from what an earlier one left.
    SetCurrentParameters(tDravexParameters{});
    LimitParallelism(0);

    const po::options_description allowed = BuildAllowedOptions();
    // What the command line accepts: the options the help lists, and the input limits, which it
    // does not list.
    po::options_description accepted;
    accepted.add(allowed).add(BuildInputLimitOptions());
    tOptionMap options;
    try {
        // Without positional options declared, bare words carry no name and are not stored.
        po::store(po::parse_command_line(argc, argv, accepted), options);
        po::notify(options);
        structure_file::LimitGzipText(GzipLimitBytes(options));
    } catch (const po::error& e) {
        std::cerr << e.what() << "\n" << kUsageHint << std::endl;
        return kUsageStatus;
    } catch (const cUsageError& e) {
        std::cerr << e.what() << "\n" << kUsageHint << std::endl;
        return kUsageStatus;
    }

    bool xmlMode = false;
    std::vector<tStructureLinks> structures;
    if (options.count("xml")) {
        const std::string taskFile = options["xml"].as<std::string>();
        try {
            // Copied before ReadXmlTask changes the options, because CarryExtraOutputOptions needs
            // the typed ones afterwards.
            const tOptionMap commandLine = options;
            std::vector<std::string> warnings;
            ReadXmlTask(taskFile, options, structures, &warnings);
            // find_nothrow with false asks for the exact name, so a shortened name in the task
            // file is reported too. The names are checked against the listed options alone, which
            // makes gzip-limit an ignored argument there.
            for (const auto& [name, value] : options)
                if (allowed.find_nothrow(name, false) == nullptr && !value.empty())
                    warnings.push_back(taskFile + ": the argument " + text::QuotedValue(name) +
                                       " is not an option of this program; it is ignored. Check its spelling.");
            ReportWarnings(warnings);
            CarryExtraOutputOptions(commandLine, options);
            // Relative names in the task (inputs, outputs, configuration, log) are meant
            // relative to the task file.
            boost::filesystem::current_path(boost::filesystem::absolute(taskFile).parent_path());
        } catch (const std::exception& e) {
            std::cerr << "There was a problem parsing the XML input file: " << e.what() << std::endl;
            return 1;
        }
        xmlMode = true;
    }

    // Tested after the parsing, so a faulty option beside --help is reported as a usage error
    // instead of showing the help. A bare program name counts as asking for help.
    if (options.count("help") || argc == 1) {
        std::cout << allowed << "\n";
        return 0;
    }

    try {
        // The first flag found wins: with both -t and -a given only the all-to-all task runs. That
        // task gets the options alone, without the structures of an XML task.
        if (options.count("all-to-all")) return RunAllToAll(options);
        if (options.count("average")) return RunAverage(options, xmlMode, structures);
        if (options.count("align")) return RunAlign(options, xmlMode, structures);
        if (options.count("pairwise")) return RunPairwise(options, xmlMode, structures);
        if (options.count("annotate")) return RunAnnotate(options);
    } catch (const cUsageError& e) {
        // Usage errors found by a task, such as a log asked for without a threshold, are answered
        // like those of the parser.
        std::cerr << e.what() << "\n" << kUsageHint << std::endl;
        return kUsageStatus;
    }
    // Reached when no task flag was given, for example with --configuration-file alone; this
    // counts as success.
    return 0;
}

}  // namespace

int RunProgram(int argc, const char* const argv[]) {
    // The subcommands and --version come first; anything else is the task flags' command line.
    const std::optional<int> subcommand = RunSubcommandLine(argc, argv);
    // The test is whether a status is present, not its value, so a subcommand that returns 0 still
    // ends the program here.
    return subcommand ? *subcommand : Dispatch(argc, argv);
}

}  // namespace zelvanor
