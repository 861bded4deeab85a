/*
 * Checks the command line from two sides. The first two tests call BuildAllowedOptions in the test
 * process and compare the result with a table written out by hand, entry by entry. The others
 * start the program through RunZelvanor and judge it by exit status, standard output and standard
 * error. Together they fix the help text, the order in which task flags win over each other, and
 * the shape of a parser error. The expected texts are literals, so a reworded option has to be
 * changed here as well.
 */
#include "app/command_line.hpp"

#include <limits>
#include <string>
#include <vector>

#include <boost/program_options.hpp>
#include <gtest/gtest.h>

#include "../support/run_zelvanor.hpp"

namespace po = boost::program_options;

namespace zelvanor {
namespace {

using testing_support::cScratchDir;
using testing_support::RunZelvanor;

// Second and last line of standard error after a parser error. The line end belongs to it, because
// the test compares the whole error output for equality.
const char* const kHint = "Run 'zelvanor --help' for the options.\n";

// Decides how many tokens the table test expects an option to take: kFlag none, kText and kDouble
// one, kTexts without limit. The table test does not tell kText from kDouble; that a threshold
// really holds a double is checked by the test of an almost empty parse.
enum tValueKind { kFlag, kText, kDouble, kTexts };

// One expected option. Rows are matched with the program's options by position, not by name, so a
// new option needs its row at the same place in the order.
struct tOptionRow {
    const char* longName;
    const char* shortName;  // "" when there is none
    tValueKind kind;
    const char* description;
};

// Shared by the two align-threshold options. Like the other descriptions it is compared character
// for character, spelling included, so it can only change together with the program's text.
const char* const kThreshold =
    "Threshold value which specifies how close a nucleotide needs to be to the average structure to be included in "
    "the multiple alignment.";
const char* const kLog = "Name of the XML log file. If none is supplied, no log will be created.";
const char* const kRanges =
    "Specification of ranges of residues to be included in the form C1-R1:C2-R2;C3-R3:C4-R4... R being the resiude "
    "sequence number and C being the chain id. If non specified, no restriction takes place.";
const char* const kExclusions =
    "Exclusion list contains the list of residues to be excluded from the comparison in the form C1-R1;C2-R2;... R "
    "being the resiude sequence number and C being the chain id. If non specified, no restriction takes place.";

// Every option in declaration order, with its description as the user reads it.
const std::vector<tOptionRow> kOptions = {
    {"help", "h", kFlag, "Produce help message."},
    {"configuration-file", "c", kText, "File containing the parameters of the application."},
    {"xml", "x", kText, "XML input file."},
    {"all-to-all", "t", kFlag, "Flag indicating all to all pairwise superposition task."},
    {"t-input-file", "", kText, "Input file."},
    {"t-shard", "", kText,
     "K/N: compute only the K-th of N equal shares of the rows (for example 2/3) and write them to the "
     "--t-block-file, so that the shares can run as separate jobs."},
    {"t-block-file", "", kText, "File for the rows of a shard, to be joined with --t-merge."},
    {"t-merge", "", kTexts,
     "Block files of all shards of one list: check that they fit together and print the whole matrix."},
    {"average", "a", kFlag, "Flag indicating the average structure building task."},
    {"a-input-file", "", kText, "File containing links to PDB and X3DNA files of the structures to be superposed."},
    {"a-output-path", "", kText,
     "Path for storing results. Note that serialized average structure will be created and saved allways but the PDB "
     "files and Jmol script only if 'Script' option in the configuration file is turned on."},
    {"a-output-file-prefix", "", kText, "Prefix of the output files."},
    {"a-align-threshold", "", kDouble, kThreshold},
    {"a-log-file", "", kText, kLog},
    {"align", "l", kFlag, "Flag indicating the alignment task."},
    {"l-input-file", "", kText, "File with a serialized average structure."},
    {"l-dataset-file", "", kText, "File with a dataset."},
    {"l-output-path", "", kText, "Path for storing results."},
    {"l-align-threshold", "", kDouble, kThreshold},
    {"l-log-file", "", kText, kLog},
    {"pairwise", "p", kFlag, "Flag indicating pairwise RNA structure superposition task."},
    {"p-input-pdb1", "", kText, "First RNA structure (PDB)."},
    {"p-input-3dna1", "", kText,
     "First secondary structure (3DNA); when absent or empty the base pairs are found by the built-in annotation."},
    {"p-input-chain1", "", kText, "Chains of the first structure to be superposed."},
    {"p-ranges1", "", kText, kRanges},
    {"p-exclusion-list1", "", kText, kExclusions},
    {"p-input-pdb2", "", kText, "Second RNA structure (PDB)."},
    {"p-input-3dna2", "", kText,
     "Second secondary structure (3DNA); when absent or empty the base pairs are found by the built-in annotation."},
    {"p-input-chain2", "", kText, "Chains of the second structure to be superposed."},
    {"p-ranges2", "", kText, kRanges},
    {"p-exclusion-list2", "", kText, kExclusions},
    {"p-output-path", "", kText, "Path for storing the results, i.e., the output PDB files and the resulting JMol script."},
    {"p-output-file-prefix", "", kText, "Prefix for the output files (pdb, jmol)."},
    {"p-log-file", "", kText, kLog},
    {"p-extra-superposition", "s", kFlag,
     "Flag allowing to run an extra RMSD superposition after DRAVEX with alignmnent defined by mutual nearest neighbors "
     "of DRAVEX's structural superposition."},
    {"json", "", kText, "Write the results of the task as JSON to this file as well (every task)."},
    {"tsv", "", kText,
     "All-to-all: write the distance matrix with the structure names as a tab-separated table to this file."},
    {"svg", "", kText,
     "All-to-all: draw the matrix as a clustered heat map; average: draw the merge tree. The SVG picture goes to this "
     "file."},
    {"pymol", "", kFlag, "Pairwise and average: write a PyMOL script (.pml) beside the Jmol script."},
    {"chimerax", "", kFlag, "Pairwise and average: write a ChimeraX script (.cxc) beside the Jmol script."},
    {"metrics", "", kFlag,
     "Pairwise, with --json: add the assessment metrics of the second structure against the first (RMSD, TM-score, "
     "lDDT, INF, DI, per-residue lDDT) to the JSON under \"metrics\"."},
    {"progress", "", kFlag, "Show the progress of long runs on standard error even when it is not a terminal."},
    {"annotate", "", kText,
     "PDB file whose base pairs are found by the built-in annotation and written in the layout of 3DNA's output (a "
     "header and the base-pair block), readable wherever a 3DNA file is expected."},
    {"annotate-output", "", kText, "File for the annotation; standard output when absent."},
    {"annotate-chains", "", kText,
     "Chains to annotate (for example AB), as if the PDB file held nothing else; all chains when absent."},
};

// Walks the table and the built options side by side. One option inserted in the middle shifts the
// later ones and makes them fail too, so the first reported name is the one to look at.
TEST(AllowedOptions, EveryOptionHasItsNamesValueAndDescriptionVerbatim) {
    const po::options_description allowed = BuildAllowedOptions();
    // Has to stop the test on a mismatch, since the loop uses one index for both lists and would
    // otherwise read past the shorter one.
    ASSERT_EQ(allowed.options().size(), kOptions.size());
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
        const tOptionRow& row = kOptions[i];
        const po::option_description& option = *allowed.options()[i];
        EXPECT_EQ(option.long_name(), row.longName);
        EXPECT_EQ(option.description(), row.description) << row.longName;
        // The formatted name is the only place where the short name is checked. With shortName "h"
        // the expected text is "-h [ --help ]"; with an empty one, as for t-input-file, it is just
        // "--t-input-file".
        EXPECT_EQ(option.format_name(), *row.shortName ? std::string("-") + row.shortName + " [ --" + row.longName + " ]"
                                                       : std::string("--") + row.longName);
        // Boost reports 0 tokens for a switch, 1 for an ordinary value and the largest unsigned
        // number for a multitoken value, which lets --t-merge take several block files in a row.
        const unsigned tokens = row.kind == kFlag ? 0u : row.kind == kTexts ? std::numeric_limits<unsigned>::max() : 1u;
        EXPECT_EQ(option.semantic()->max_tokens(), tokens) << row.longName;
    }
}

// Gives a single option and looks at what else lands in the map. An option with a default is
// present even when the user never typed it, so code asking whether it was given cannot rely on
// count() alone. A new default, or a lost one, changes the expected list.
TEST(AllowedOptions, OnlyTheOptionsWithDefaultsAreInAnEmptyParse) {
    const po::options_description allowed = BuildAllowedOptions();
    const char* argv[] = {"zelvanor", "--a-align-threshold", "2.5"};
    po::variables_map map;
    po::store(po::parse_command_line(3, argv, allowed), map);
    std::vector<std::string> defaulted;
    for (const auto& [name, value] : map)
        if (value.defaulted()) {
            // Only strings may have defaults here: as<std::string>() throws when a defaulted value
            // holds another type, which also fails the test.
            defaulted.push_back(name);
            EXPECT_EQ(value.as<std::string>(), "") << name;
        }
    // variables_map is a std::map, so the names come out sorted by text and not in declaration
    // order. The expected list has to stay alphabetical.
    EXPECT_EQ(defaulted, (std::vector<std::string>{"a-log-file", "a-output-path", "configuration-file", "l-log-file",
                                                   "l-output-path", "p-log-file", "p-output-path"}));
    EXPECT_DOUBLE_EQ(map["a-align-threshold"].as<double>(), 2.5);
}

// Takes the output of a run without arguments as the reference, checks its layout in samples, and
// then demands the very same text from runs that ask for help explicitly.
TEST(HelpText, NoArgumentsOrHelpPrintTheGroupsInOrder) {
    cScratchDir dir;
    const auto bare = RunZelvanor("", dir.Path());
    EXPECT_EQ(bare.status, 0);
    EXPECT_EQ(bare.err, "");
    const std::string& help = bare.out;

    const std::vector<std::string> captions = {
        "Allowed options:\n",
        "\nGeneral options:\n",
        "\nTask specified in a XML file:\n",
        "\nAll to all pairwise superposition options:\n",
        "\nOptions for building 1) an average RNA from a set of RNA structures 2) superposition of the structures "
        "onto the average structure:\n",
        "\nOptions for aligning a set of RNA structures to an average structure:\n",
        "\nOptions for comparison of two average structures.:\n",
        "\nAdditional results (files for other programs, pictures, progress):\n",
        "\nBase-pair annotation without 3DNA:\n",
    };
    // Each search starts behind the previous caption, which is what proves the order. "Allowed
    // options:\n" has 17 characters, so the second search starts at 17, exactly on the line end
    // that opens "\nGeneral options:\n".
    std::size_t at = 0;
    for (const std::string& caption : captions) {
        const std::size_t found = help.find(caption, at);
        ASSERT_NE(found, std::string::npos) << caption;
        at = found + caption.size();
    }
    // Searching backwards from position 0 can only match at the very start, so this says that
    // nothing is printed before the first caption.
    EXPECT_EQ(help.rfind("Allowed options:\n\nGeneral options:\n", 0), 0u);
    // The samples pin the column layout: descriptions start after 35 characters. The row of
    // --configuration-file fills 33 of them and is followed by two spaces, while shorter rows and
    // wrapped lines are padded to the same column.
    for (const char* line : {
             "\n  -h [ --help ]                    Produce help message.\n",
             "\n  -c [ --configuration-file ] arg  File containing the parameters of the \n"
             "                                   application.\n",
             "\n  -x [ --xml ] arg                 XML input file.\n",
             "\n  --t-input-file arg               Input file.\n",
             "\n  --l-output-path arg              Path for storing results.\n",
             "\n  --p-output-file-prefix arg       Prefix for the output files (pdb, jmol).\n",
         })
        EXPECT_NE(help.find(line), std::string::npos) << line;
    // The description ends with a line end and the frame adds one more.
    EXPECT_NE(help.find("                                   DRAVEX's structural superposition.\n\nAdditional"),
              std::string::npos);
    EXPECT_NE(help.find("                                   error even when it is not a terminal.\n\nBase-pair"),
              std::string::npos);
    const std::string tail = "                                   when absent.\n\n";
    // Guards the subtraction in the next check. With a shorter help text the unsigned difference
    // would wrap and substr would throw.
    ASSERT_GE(help.size(), tail.size());
    EXPECT_EQ(help.substr(help.size() - tail.size()), tail);

    // Help wins wherever it stands: before or after a task flag, beside all four task flags, and
    // with a stray word on the line. None of these may add a complaint on standard error.
    for (const char* arguments : {"-h", "--help", "-h -p", "-p -h --p-output-path x", "-t -a -l -p -h word"}) {
        const auto run = RunZelvanor(arguments, dir.Path());
        EXPECT_EQ(run.status, 0) << arguments;
        EXPECT_EQ(run.out, help) << arguments;
        EXPECT_EQ(run.err, "") << arguments;
    }
}

// Options alone start nothing. A configuration file, an output path, a threshold or a stray word
// without a task flag ends with status 0 and silence, unlike a completely empty command line,
// which prints the help.
TEST(Dispatch, WithoutATaskFlagNothingIsPrinted) {
    cScratchDir dir;
    for (const char* arguments : {"-c run.cfg", "word", "--p-output-path out word -c x", "--a-align-threshold 3"}) {
        const auto run = RunZelvanor(arguments, dir.Path());
        EXPECT_EQ(run.status, 0) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
        EXPECT_EQ(run.err, "") << arguments;
    }
}

// In the cases with two flags the one that must lose is typed first, so a program that simply
// followed the typed order would fail.
TEST(Dispatch, TheFirstTaskInOrderAllToAllAverageAlignPairwiseRuns) {
    cScratchDir dir;
    // Each flow is run without its options; what it complains about shows which one ran.
    struct tCase {
        const char* arguments;
        std::vector<std::string> ranOneOf;  // texts of the flow that must run
        std::vector<std::string> notRun;    // texts of the flows that must not
    };
    // For "-p -t" the error has to mention t-input-file or all-to-all and none of the pairwise,
    // average or align texts. The last case runs -p alone, to show that pairwise is reached when
    // no earlier task is asked for.
    const tCase cases[] = {
        {"-p -t", {"t-input-file", "all-to-all"}, {"--p-", "--a-", "--l-", "structre"}},
        {"-l -a", {"--a-", "average"}, {"--l-", "--p-", "align"}},
        {"-p -l", {"--l-", "align"}, {"--p-", "--a-"}},
        {"-p", {"--p-"}, {"--a-", "--l-", "--t-"}},
    };
    for (const tCase& c : cases) {
        const auto run = RunZelvanor(c.arguments, dir.Path());
        EXPECT_NE(run.status, 0) << c.arguments;
        // One matching text is enough to show that the flow ran, whereas each text in notRun must
        // be absent.
        bool ran = false;
        for (const auto& text : c.ranOneOf) ran = ran || run.err.find(text) != std::string::npos;
        EXPECT_TRUE(ran) << c.arguments << ": " << run.err;
        for (const auto& text : c.notRun) EXPECT_EQ(run.err.find(text), std::string::npos) << c.arguments << ": " << run.err;
    }
}

// Standard error must consist of exactly two lines, the message and kHint, and standard output
// must stay empty. Status 2 sets these errors apart from a run that succeeds.
TEST(Dispatch, ParserErrorsNameTheOptionAndExitWithStatusTwo) {
    cScratchDir dir;
    struct tCase {
        const char* arguments;
        const char* named;
    };
    // Covers an unknown long option, one behind a valid task flag, a missing value, a value that
    // is no number, and an unknown short option. The missing value is given as -x but looked for
    // under its long name, xml.
    for (const tCase& c : {tCase{"--bogus", "bogus"}, tCase{"-p --no-such-option x", "no-such-option"},
                           tCase{"-x", "xml"}, tCase{"--a-align-threshold abc", "a-align-threshold"},
                           tCase{"-p -q", "-q"}}) {
        const auto run = RunZelvanor(c.arguments, dir.Path());
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
        // Without a line end find() gives npos and the whole output becomes the first line. The
        // comparison with the hint below then fails, so a missing hint is still noticed.
        const std::string firstLine = run.err.substr(0, run.err.find('\n'));
        EXPECT_NE(firstLine.find(c.named), std::string::npos) << run.err;
        EXPECT_EQ(run.err, firstLine + "\n" + kHint);
    }
}

}  // namespace
}  // namespace zelvanor
