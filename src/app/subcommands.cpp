/*
 * Turns a command line that begins with a subcommand name into a request and runs it. One table
 * row per subcommand holds its texts, option bits, input limits and the function to run; the bits
 * decide which options the parser accepts and the help prints. RunSubcommandLine finds the row and
 * passes the arguments from the name onward to RunCommand, which parses, checks, sets the
 * parameters and the thread limit, and only then calls the row's function. Usage problems end with
 * status 2, other exceptions from that function with 1.
 */
#include "app/subcommands.hpp"

#include <iostream>
#include <sstream>

#include <boost/program_options.hpp>

#include "app/front_commands.hpp"
#include "app/run_config.hpp"
#include "app/task_services.hpp"
#include "base/message_error.hpp"
#include "base/parallel_for.hpp"
#include "report/score_table.hpp"

namespace po = boost::program_options;

namespace zelvanor {

namespace {

constexpr int kUsageStatus = 2;

// The options a subcommand takes besides its own.
enum tOptionSet : unsigned {
    // Each value is a bit of its own, so a row joins several with | and VisibleOptions tests them
    // with &. For example, kInputs | kJsonOnly is 1 + 256 = 257. A further option needs the next
    // unused power of two, 2048.
    kInputs = 1,         // --chains, --3dna-beside
    kAllModels = 2,      // --all-models
    kTables = 4,         // --tsv, --json
    kSvg = 8,            // --svg
    kSort = 16,          // --sort
    kSuperposed = 32,    // --superposed
    kKeepGoing = 64,     // --keep-going
    kOutputFolder = 128, // --output, --json (average, align)
    kJsonOnly = 256,     // --json
    kHtml = 512,         // --html
    kMetrics = 1024,     // --no-metrics, --correspondence
};

// One row of the table. The input limits count the positional arguments as typed, with the
// reference or the stored average among them, and a folder counts as one.
struct tSubcommand {
    const char* name;
    const char* usage;
    const char* summary;
    unsigned options;
    int minimumInputs;
    int maximumInputs;  // -1: no limit
    int (*run)(const tFrontRequest&);
};

const tSubcommand kSubcommands[] = {
    {"score", "zelvanor score [options] REFERENCE MODEL...",
     "Scores every model against the reference and prints them best first: the distance d(reference, model), "
     "its p-value, PSI and PID, and the assessment metrics RMSD, TM-score, lDDT, INF and DI. MODEL may be a "
     "folder: every .pdb, .ent, .cif or .mmcif file in it (also gzipped), in name order.",
     kInputs | kAllModels | kTables | kSort | kSuperposed | kKeepGoing | kHtml | kMetrics, 2, -1, RunScoreCommand},
    {"matrix", "zelvanor matrix [options] STRUCTURE...",
     "Compares every structure with every other and prints the matrix of distances: row i holds d(i, j). "
     "STRUCTURE may be a folder.",
     kInputs | kAllModels | kTables | kSvg | kHtml, 1, -1, RunMatrixCommand},
    {"compare", "zelvanor compare [options] A B",
     "Compares two structures and prints every figure of the comparison by name: the distance d(A, B), its "
     "p-value, the mutual-pair RMSD, PSI, PID, the placement of B onto A and the aligned GSSUs, then the "
     "assessment metrics of B against A (RMSD, TM-score, lDDT, INF, DI).",
     kInputs | kJsonOnly | kSuperposed | kHtml | kMetrics, 2, 2, RunCompareCommand},
    {"average", "zelvanor average [options] STRUCTURE... [--output DIR]",
     "Builds the average structure of the structures, as -a does, and writes it, the stored average "
     "(average.aver), the superposed inputs, a Jmol script and an XML log into the output folder. STRUCTURE may "
     "be a folder.",
     kInputs | kOutputFolder, 1, -1, RunAverageCommand},
    {"align", "zelvanor align [options] AVERAGE.aver STRUCTURE... [--output DIR]",
     "Compares every structure with a stored average, as -l does, and writes the XML log into the output folder. "
     "STRUCTURE may be a folder.",
     kInputs | kOutputFolder, 2, -1, RunAlignCommand},
};

const tSubcommand* FindSubcommand(const std::string& name) {
    for (const tSubcommand& command : kSubcommands)
        if (name == command.name) return &command;
    return nullptr;
}

// The same description serves the parser and the help text, so an option added here is accepted
// and documented together. An option whose bit the row lacks is not declared, and the parser then
// refuses it as unknown.
po::options_description VisibleOptions(const tSubcommand& command) {
    po::options_description options("Options");
    auto add = options.add_options();
    if (command.options & kInputs) {
        add("chains", po::value<std::string>(),
            "Chains of every structure not named with FILE:CHAINS (for example AB, or AA,AB for longer names). "
            "Without it every chain that holds nucleotides is used.");
        add("3dna-beside",
            "Take the base pairs from the 3DNA output beside each structure (x.out for x.pdb) instead of the "
            "built-in annotation.");
    }
    if (command.options & kAllModels)
        add("all-models",
            "Use every model of a file of several models (NMR ensembles, predictions) as a structure of its own, "
            "named FILE#2, FILE#3, ...; without it only the first model is used.");
    if (command.options & kTables) {
        add("tsv", po::value<std::string>(), "Also write the table to this file, tab-separated, numbers in full.");
        add("json", po::value<std::string>(), "Also write the table to this file as JSON, numbers in full.");
    }
    // json is declared above for kTables as well. No row has kTables together with either of these
    // bits, which keeps the name declared once; twice would make it ambiguous to the parser.
    if (command.options & (kJsonOnly | kOutputFolder))
        add("json", po::value<std::string>(), "Also write the results to this file as JSON.");
    if (command.options & kSvg)
        add("svg", po::value<std::string>(), "Also draw the matrix as a clustered heat map into this SVG file.");
    if (command.options & kSort)
        add("sort", po::value<std::string>()->default_value("distance"),
            ("Column that orders the table, best first: " + SortKeys() + ".").c_str());
    if (command.options & kSuperposed)
        add("superposed", po::value<std::string>(),
            "Write into this folder the reference and every model superposed onto it (all chains and atoms, in "
            "the input's format) with a PyMOL (.pml) and a ChimeraX (.cxc) script that load them.");
    if (command.options & kHtml)
        add("html", po::value<std::string>(),
            (command.options & kSvg)
                ? "Also write a report to open in a browser into this HTML file: the run, the matrix and its "
                  "clustered heat map, in one file that needs nothing else."
                : "Also write a report to open in a browser into this HTML file: the run, the table (sortable) and "
                  "a 3-D view of the reference and each model superposed, coloured by how far each nucleotide is "
                  "from the reference, in one file that needs nothing else.");
    if (command.options & kMetrics) {
        add("no-metrics", "Leave out the assessment metrics (RMSD, TM-score, lDDT, INF, DI): only the distance's "
                          "figures, placed by the distance's own superposition.");
        add("correspondence", po::value<std::string>()->default_value("auto"),
            "How residues of a model match the reference's for the metrics: numbering (chain order, residue number "
            "and insertion code), alignment (of the chain sequences), or auto (numbering when it gives at least 90 % "
            "of the model's residues the reference's residue name).");
    }
    if (command.options & kKeepGoing)
        add("keep-going",
            "A model that cannot be loaded or compared gets a row that says why, instead of ending the run.");
    if (command.options & kOutputFolder)
        add("output,o", po::value<std::string>()->default_value("."), "Folder for the files written.");
    // Declared for every subcommand and with a default, which is what lets RunCommand read the
    // value without a count() test.
    add("threads", po::value<int>()->default_value(0), "Threads to use; 0 for all cores.");
    add("progress", "Show progress on standard error even when it is not a terminal.");
    add("help,h", "Show this help.");
    return options;
}

// The text broken into lines of at most 80 characters at blanks.
std::string Wrapped(const std::string& text) {
    std::istringstream words(text);
    std::string wrapped, line, word;
    while (words >> word) {
        // The 1 is the blank before the word. A line of 74 characters still takes a word of 5 (74
        // + 1 + 5 = 80), while a word of 6 makes 81 and starts the next line. A word longer than
        // 80 is not cut; it stands alone on its line.
        if (!line.empty() && line.size() + 1 + word.size() > 80) {
            wrapped += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return wrapped + line + "\n";
}

std::string HelpText(const tSubcommand& command) {
    std::ostringstream text;
    text << "Usage: " << command.usage << "\n\n"
         << Wrapped(command.summary) << "\n"
         << Wrapped("A structure is a PDB or mmCIF file, plain or gzipped (told apart by content). FILE:CHAINS "
                    "uses only those chains of the file.")
         << "\n"
         << VisibleOptions(command);
    return text.str();
}

// Takes null when no subcommand was recognised, and then points to the general help. It returns
// the status so that callers can report and leave in one statement.
int UsageError(const tSubcommand* command, const std::string& problem) {
    if (command == nullptr)
        std::cerr << "zelvanor: " << problem
                  << "\nRun 'zelvanor SUBCOMMAND --help' for a subcommand's options, 'zelvanor --help' for the task "
                     "flags."
                  << std::endl;
    else
        std::cerr << "zelvanor " << command->name << ": " << problem << "\nRun 'zelvanor " << command->name
                  << " --help' for the options." << std::endl;
    return kUsageStatus;
}

// Gives empty text both for an option that was not typed and for one this subcommand does not
// declare, so RunCommand can read every name without looking at the option bits. An option with a
// default gives that default.
std::string OptionalText(const po::variables_map& map, const char* name) {
    return map.count(name) ? map[name].as<std::string>() : std::string();
}

// The command as a shell would take it back: "zelvanor" and the arguments, quoted where needed.
std::string CommandLineText(int argc, const char* const argv[]) {
    // The program name is fixed text because argv[0] is here the subcommand's name, which the loop
    // therefore adds like the other arguments.
    std::string text = "zelvanor";
    for (int i = 0; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool plain = !argument.empty() && argument.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOP"
                                                                          "QRSTUVWXYZ0123456789-_./:,=+#@%") ==
                                                    std::string::npos;
        if (plain) {
            text += " " + argument;
            continue;
        }
        std::string quoted = "'";
        // A single quote cannot stand inside single quotes, so it closes them, adds an escaped
        // quote and opens them again: it's becomes 'it'\''s'.
        for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        text += " " + quoted + "'";
    }
    return text;
}

// argv[0] must be the subcommand's name, since the parser skips the first element. The checks all
// return before the parameters and the thread limit are set, so a usage error found by them
// changes neither.
int RunCommand(const tSubcommand& command, int argc, const char* const argv[]) {
    const po::options_description visible = VisibleOptions(command);
    po::options_description all;
    all.add(visible);
    // The positional arguments need an option to land in. It is added to all but not to visible,
    // which keeps it out of the printed help; the -1 below lets it take any number of them.
    all.add_options()("inputs", po::value<std::vector<std::string>>());
    po::positional_options_description positional;
    positional.add("inputs", -1);
    po::variables_map map;
    try {
        po::store(po::command_line_parser(argc, argv).options(all).positional(positional).run(), map);
        po::notify(map);
    } catch (const po::error& e) {
        return UsageError(&command, e.what());
    }
    // Help comes before the count of inputs, so that --help works without a structure argument.
    if (map.count("help")) {
        std::cout << HelpText(command);
        return 0;
    }

    tFrontRequest request;
    request.command = command.name;
    if (map.count("inputs")) request.arguments = map["inputs"].as<std::vector<std::string>>();
    const int given = static_cast<int>(request.arguments.size());
    // A maximum of -1 switches off the upper test. For compare (2, 2) one argument fails the first
    // test and three fail the second; for score (2, -1) only fewer than two are refused.
    if (given < command.minimumInputs || (command.maximumInputs >= 0 && given > command.maximumInputs))
        return UsageError(&command, std::string("expected ") + command.usage + "; " + std::to_string(given) +
                                        " structure argument" + (given == 1 ? " was" : "s were") + " given");
    request.rules.chains = OptionalText(map, "chains");
    request.rules.dnaBeside = map.count("3dna-beside") > 0;
    request.rules.allModels = map.count("all-models") > 0;
    request.tsvFile = OptionalText(map, "tsv");
    request.jsonFile = OptionalText(map, "json");
    request.svgFile = OptionalText(map, "svg");
    request.sortKey = OptionalText(map, "sort");
    request.superposedFolder = OptionalText(map, "superposed");
    request.htmlFile = OptionalText(map, "html");
    request.commandLine = CommandLineText(argc, argv);
    request.outputFolder = OptionalText(map, "output");
    request.keepGoing = map.count("keep-going") > 0;
    request.progress = map.count("progress") > 0;
    request.metrics = map.count("no-metrics") == 0;
    // auto reaches no branch that assigns, so the request keeps the mode it was built with. The
    // bit guards the block because without the option the text is empty and would be refused.
    if (command.options & kMetrics) {
        const std::string correspondence = OptionalText(map, "correspondence");
        if (correspondence == "numbering")
            request.correspondence = tCorrespondenceMode::Numbering;
        else if (correspondence == "alignment")
            request.correspondence = tCorrespondenceMode::Alignment;
        else if (correspondence != "auto")
            return UsageError(&command, "--correspondence takes auto, numbering or alignment; \"" + correspondence +
                                            "\" is not one of them");
    }
    const int threads = map["threads"].as<int>();
    if (threads < 0) return UsageError(&command, "--threads takes 0 (all cores) or a positive number");
    // The bit is tested first: without --sort in the row, sortKey is empty and must not be looked
    // up as a column name.
    if ((command.options & kSort) && SortColumn(request.sortKey) == nullptr)
        return UsageError(&command, "--sort takes one of " + SortKeys() + "; \"" + request.sortKey +
                                        "\" is not one of them");
    SetCurrentParameters(tDravexParameters{});
    LimitParallelism(threads);
    // cUsageError is itself a std::exception, so its handler has to come first; behind the general
    // one, a usage error would end with 1 and without the pointer to --help.
    try {
        return command.run(request);
    } catch (const cUsageError& e) {
        return UsageError(&command, e.what());
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}

}  // namespace

std::string VersionText() { return std::string("zelvanor ") + ZELVANOR_VERSION; }

std::optional<int> RunSubcommandLine(int argc, const char* const argv[]) {
    if (argc < 2) return std::nullopt;
    const std::string first = argv[1];
    if (first == "--version" && argc == 2) {
        std::cout << VersionText() << std::endl;
        return 0;
    }
    if (first.empty() || first[0] == '-') return std::nullopt;
    const tSubcommand* command = FindSubcommand(first);
    if (command == nullptr) {
        // A lone word has always been accepted and ignored.
        if (argc == 2) return std::nullopt;
        std::string names;
        for (const tSubcommand& known : kSubcommands) names += std::string(names.empty() ? "" : ", ") + known.name;
        return UsageError(nullptr, "\"" + first + "\" is not a subcommand; the subcommands are " + names);
    }
    // Drops the program name, so that argv[0] of RunCommand is the subcommand: zelvanor score
    // a.pdb b.pdb arrives as the 3 arguments score, a.pdb and b.pdb.
    return RunCommand(*command, argc - 1, argv + 1);
}

}  // namespace zelvanor
