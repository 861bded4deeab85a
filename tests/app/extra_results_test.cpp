/*
 * Checks the optional outputs (JSON, SVG, PyMOL and ChimeraX scripts, progress) by running the
 * program on the example data. The pairwise, average and align tests follow one pattern: a plain
 * run and a run with extras get the same task arguments, and the console text must agree between
 * them. The extra files are then compared with stored golden figures, with the console, or with
 * what another tool reads from them. Each test works in its own scratch folder, and the steps that
 * need PyMOL come last because they may skip the rest of the test.
 */
#include "app/extra_results.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../support/console_text.hpp"
#include "../support/golden_pairs.hpp"
#include "../support/run_tool.hpp"

namespace zelvanor {
namespace {

using testing_support::ComparableConsole;
using testing_support::cScratchDir;
using testing_support::FindGolden;
using testing_support::HaveTool;
using testing_support::Quoted;
using testing_support::ReadFile;
using testing_support::ReadGoldenPairs;
using testing_support::ReadOutputsBack;
using testing_support::RunShell;
using testing_support::RunZelvanor;
using testing_support::Split;
using testing_support::SplitLines;
using testing_support::tGoldenRow;
using testing_support::tRun;
using testing_support::WriteFile;

// Both roots come from macros set by the build. Runs whose arguments name inputs such as
// puzzles/... or sets/... are given kExamples as their folder, since those paths are relative to
// it.
const std::string kExamples = ZELVANOR_EXAMPLES;
const std::string kExpected = std::string(ZELVANOR_TEST_DATA) + "/expected";

// A number as the console prints it (default stream formatting).
std::string Printed(double value) {
    // Default formatting keeps six significant digits, so 12.3456789 becomes "12.3457".
    // Comparisons therefore go from the full JSON number to the console text and not the other way
    // round.
    std::ostringstream out;
    out << value;
    return out.str();
}

// Loads a PyMOL script headless from its folder and reports "objects atoms". Debian's pymol
// needs Debian's python3, which the search path may hide behind another one.
tRun PymolCount(const std::filesystem::path& folder, const std::string& script) {
    // The leading @ makes PyMOL run the script under test, and the print after it reports what
    // that script loaded, for example "COUNT 2 " followed by the number of atoms. The helper file
    // is left in the folder, so call this after the folder's contents have been compared.
    WriteFile(folder / "count.pml", "@" + script +
                                        "\nprint(\"COUNT\", len(cmd.get_names(\"objects\")), "
                                        "cmd.count_atoms(\"all\"))\n");
    // Changing into the folder lets the script find structure files that it names without a path.
    // The shorter PATH applies to this one command only.
    return RunShell("cd " + Quoted(folder) + " && PATH=/usr/bin:/bin pymol -cq count.pml", folder);
}

// Counts lines that begin with ATOM, adding each comparison as 0 or 1. An atom on a HETATM line
// would be in PyMOL's count but not in this one.
std::size_t AtomLines(const std::filesystem::path& pdb) {
    std::size_t count = 0;
    for (const std::string& line : SplitLines(ReadFile(pdb))) count += line.rfind("ATOM", 0) == 0;
    return count;
}

// Looks at the fixed path instead of searching PATH, because PymolCount runs with /usr/bin and
// /bin only. A copy installed elsewhere would not be found there.
bool HavePymol() { return std::filesystem::exists("/usr/bin/pymol"); }

// Ends with a space on purpose: the test appends --p-output-path directly to it. The same holds
// for kAverageArguments below.
const std::string kPairArguments =
    "-p --p-input-pdb1 puzzles/rp01/1_solution_0_rpr.pdb --p-input-3dna1 puzzles/rp01/1_solution_0_rpr.out "
    "--p-input-chain1 AB --p-input-pdb2 puzzles/rp01/1_bujnicki_2_rpr.pdb --p-input-3dna2 "
    "puzzles/rp01/1_bujnicki_2_rpr.out --p-input-chain2 AB --p-output-file-prefix rp01 ";

// Runs one pair twice, into the folders plain and extra, and then checks the JSON of the second
// run against the golden row of the same pair.
TEST(PairwiseExtras, JsonHoldsTheGoldenFiguresAndTheOwnFilesStayTheSame) {
    cScratchDir dir;
    const tRun plain = RunZelvanor(kPairArguments + "--p-output-path " + Quoted(dir / "plain"), kExamples, dir.Path());
    ASSERT_EQ(plain.status, 0) << plain.err;
    const tRun extra = RunZelvanor(kPairArguments + "--p-output-path " + Quoted(dir / "extra") + " --json " +
                                       Quoted(dir / "pair.json") + " --pymol --chimerax --progress",
                                   kExamples, dir.Path());
    ASSERT_EQ(extra.status, 0) << extra.err;
    EXPECT_EQ(ComparableConsole(extra.out), ComparableConsole(plain.out));
    // Even with --progress a pairwise run writes nothing to standard error.
    EXPECT_EQ(extra.err, "");
    for (const char* file : {"rp01_1.pdb", "rp01_2.pdb"})
        EXPECT_EQ(ReadFile(dir / "extra" / file), ReadFile(dir / "plain" / file)) << file;
    // The two runs write to different folders, so a path inside the Jmol script may differ by that
    // folder name. It is mapped back before the texts are compared.
    EXPECT_EQ(std::regex_replace(ReadFile(dir / "extra" / "rp01.jmol"), std::regex("/extra/"), "/plain/"),
              ReadFile(dir / "plain" / "rp01.jmol"));

    const nlohmann::json json = nlohmann::json::parse(ReadFile(dir / "pair.json"));
    const std::vector<tGoldenRow> goldenRows = ReadGoldenPairs();
    const tGoldenRow* row =
        FindGolden(goldenRows, "puzzles/rp01/1_solution_0_rpr.pdb", "puzzles/rp01/1_bujnicki_2_rpr.pdb", "0");
    ASSERT_NE(row, nullptr);
    const tGoldenRow& golden = *row;
    const double distance = json.at("distance").get<double>();
    // Exact equality is meant here: the JSON must carry enough digits to read back as the same
    // double as the golden text. The figures further down are allowed a small tolerance.
    EXPECT_EQ(distance, std::stod(golden.at("score")));
    EXPECT_NE(extra.out.find("Distance: " + Printed(distance) + "\n"), std::string::npos) << extra.out;
    EXPECT_EQ(json.at("first").at("pdb_file"), "puzzles/rp01/1_solution_0_rpr.pdb");
    EXPECT_EQ(json.at("second").at("chains"), "AB");
    EXPECT_EQ(json.at("first").at("nucleotides"), std::stoi(golden.at("nt_cnt1")));
    EXPECT_EQ(json.at("second").at("gssus"), std::stoi(golden.at("gssu_cnt2")));
    // Pairs each JSON field with the golden column that holds the same figure under another
    // spelling.
    for (const auto& [field, column] :
         std::map<std::string, std::string>{{"p_value", "p-value"}, {"rmsd", "RMSD"}, {"psi", "PSI"}, {"pid", "PID"}})
        EXPECT_NEAR(json.at(field).get<double>(), std::stod(golden.at(column)), 1e-12) << field;
    EXPECT_EQ(json.at("aligned_nucleotides"), std::stoi(golden.at("cnt_aligned_nucleotides")));
    EXPECT_EQ(json.at("identical_aligned_nucleotides"), std::stoi(golden.at("cnt_exact_based_matches")));
    const std::vector<std::string> rotation = Split(golden.at("rotation"), ',');
    // The golden rotation is a flat list in row order, while the JSON nests three rows. Entry k =
    // 5 is compared with row 5 / 3 = 1, column 5 % 3 = 2.
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(json.at("rotation")[k / 3][k % 3].get<double>(), std::stod(rotation[k]), 1e-12) << k;
    const std::vector<std::string> translation = Split(golden.at("translation"), ',');
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(json.at("translation")[k].get<double>(), std::stod(translation[k]), 1e-9) << k;
    EXPECT_EQ(json.at("aligned_gssus"), nlohmann::json::parse("[[1, 1]]"));

    // One row per nucleotide of the first structure; the mutual rows are the counted pairs.
    const auto& residues = json.at("residues");
    ASSERT_EQ(residues.size(), json.at("first").at("nucleotides").get<std::size_t>());
    int mutual = 0;
    int close = 0;
    // Inside the loop row is a JSON entry and hides the golden pointer of the same name. Each
    // nucleotide must have a partner with a distance, even when the pair is not mutual.
    for (const auto& row : residues) {
        ASSERT_TRUE(row.at("second").is_object());
        EXPECT_GE(row.at("distance").get<double>(), 0.0);
        mutual += row.at("mutual").get<bool>();
        // A pair counts as aligned when it is mutual and at most 4.0 apart. A mutual pair at 4.0
        // raises both counters, one at 4.1 only the first, and a pair at 1.0 that is not mutual
        // raises neither.
        close += row.at("mutual").get<bool>() && row.at("distance").get<double>() <= 4.0;
    }
    EXPECT_EQ(mutual, json.at("mutual_nearest_pairs").get<int>());
    EXPECT_EQ(close, json.at("aligned_nucleotides").get<int>());
    EXPECT_EQ(residues[0].at("first").at("chain"), "A");
    // The residue number is a JSON string, so a reader must not expect an integer.
    EXPECT_EQ(residues[0].at("first").at("number"), "1");

    // The ChimeraX script opens the package's files, which are there.
    const std::string cxc = ReadFile(dir / "extra" / "rp01.cxc");
    // The names carry no folder, so the script works when it is opened from the folder it lies in.
    EXPECT_NE(cxc.find("open rp01_1.pdb\nopen rp01_2.pdb\n"), std::string::npos) << cxc;
    // GTEST_SKIP leaves the test at once. New checks that do not need PyMOL belong above this
    // line, or they will not run on machines without it.
    if (!HavePymol()) GTEST_SKIP() << "PyMOL is not installed";
    const tRun pymol = PymolCount(dir / "extra", "rp01.pml");
    const std::size_t atoms = AtomLines(dir / "extra" / "rp01_1.pdb") + AtomLines(dir / "extra" / "rp01_2.pdb");
    EXPECT_NE(pymol.out.find("COUNT 2 " + std::to_string(atoms) + "\n"), std::string::npos) << pymol.out << pymol.err;
}

// An XML task replaces the command line's task options, but the extra outputs given beside
// it still apply, their files named relative to where the program was started.
TEST(PairwiseExtras, AnXmlTaskKeepsTheExtraOutputsOfTheCommandLine) {
    cScratchDir dir;
    const tRun run = RunZelvanor("-x " + Quoted(kExamples + "/pairwise/task.xml") + " --json result.json --progress",
                                 dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json json = nlohmann::json::parse(ReadFile(dir / "result.json"));
    EXPECT_NE(run.out.find("Distance: " + Printed(json.at("distance").get<double>()) + "\n"), std::string::npos);
    // This path fits the folder of task.xml, one level below the examples, and not the scratch
    // folder where result.json is written. The two relative paths thus have different starting
    // points.
    EXPECT_EQ(json.at("first").at("pdb_file"), "../puzzles/rp01/1_solution_0_rpr.pdb");
}

const std::string kAverageArguments =
    "-a -c average/average.cfg --a-input-file sets/rp21.txt --a-output-file-prefix rp21 --a-align-threshold 4 ";

// Compares the average of five structures with the golden JSON, then reads the tree picture and
// the PyMOL script back where the tools for it exist.
TEST(AverageExtras, JsonAndTreeMatchTheGoldenAverageAndTheOwnFilesStayTheSame) {
    cScratchDir dir;
    const tRun plain =
        RunZelvanor(kAverageArguments + "--a-output-path " + Quoted(dir / "plain"), kExamples, dir.Path());
    ASSERT_EQ(plain.status, 0) << plain.err;
    const tRun extra =
        RunZelvanor(kAverageArguments + "--a-output-path " + Quoted(dir / "extra") + " --json " +
                        Quoted(dir / "average.json") + " --svg " + Quoted(dir / "tree.svg") + " --pymol --chimerax",
                    kExamples, dir.Path());
    ASSERT_EQ(extra.status, 0) << extra.err;
    EXPECT_EQ(ComparableConsole(extra.out), ComparableConsole(plain.out));
    EXPECT_EQ(extra.err, plain.err);
    // Walks the plain folder only, so the scripts that the extra run adds do not count as
    // differences, while a file missing or changed there does.
    for (const auto& entry : std::filesystem::directory_iterator(dir / "plain"))
        EXPECT_EQ(ReadFile(dir / "extra" / entry.path().filename()), ReadFile(entry.path())) << entry.path();

    const nlohmann::json json = nlohmann::json::parse(ReadFile(dir / "average.json"));
    const nlohmann::json golden = nlohmann::json::parse(ReadFile(kExpected + "/average/rp21.STANDARD.json"));
    EXPECT_EQ(json.at("merge_order"), golden.at("finalName"));
    // Leaves are input positions counted from 0 and each merge joins two subtrees. Here 2 joins 0,
    // 3 joins 4, 1 joins that pair, and a last merge joins both halves: four merges for five
    // inputs.
    EXPECT_EQ(json.at("merge_tree"),
              nlohmann::json::parse(R"({"merge": [{"merge": [2, 0]}, {"merge": [1, {"merge": [3, 4]}]}]})"));
    EXPECT_EQ(json.at("mean"), golden.at("mean"));
    EXPECT_EQ(json.at("deviation"), golden.at("deviation"));
    ASSERT_EQ(json.at("inputs").size(), 5u);
    // Written out because the names serve twice below: as labels expected in the picture and as
    // parts of the file names rp21_<name>.pdb.
    const std::vector<std::string> names = {"21_3-A_1", "21_3-A_2", "21_3-A_3", "21_3-A_4", "21_s-A"};
    for (std::size_t i = 0; i < 5; ++i) {
        const auto& input = json.at("inputs")[i];
        EXPECT_EQ(input.at("distance_to_average"), golden.at("distances")[i]) << i;
        EXPECT_EQ(input.at("superposition").at("distance"), golden.at("distances")[i]) << i;
        // Each input's distance as the console lists it.
        const std::string line = golden.at("names")[i].get<std::string>() + ": " +
                                 Printed(input.at("distance_to_average").get<double>()) + "\n";
        EXPECT_NE(extra.out.find(line), std::string::npos) << line;
        EXPECT_EQ(input.at("name"), golden.at("names")[i]);
    }
    EXPECT_EQ(json.at("inputs")[4].at("pdb_file"), "puzzles/rp21/21_solution_2_rpr.pdb");

    // The alignment rows hold the residues of the golden alignment text, column for column.
    const std::vector<std::string> lines = SplitLines(golden.at("alignment").get<std::string>());
    const auto& rows = json.at("alignment").at("rows");
    ASSERT_EQ(rows.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Rebuilds the fixed-width text from the JSON cells. Each cell takes six characters,
        // right-aligned in five plus a space, so "12" becomes "   12 " and a gap becomes six
        // spaces. A cell longer than five characters would wrap the unsigned width and make the
        // string constructor throw.
        std::string rebuilt;
        for (const auto& cell : rows[i].at("residues"))
            rebuilt += cell.is_null()
                           ? std::string(6, ' ')
                           : (std::string(5 - cell.get<std::string>().size(), ' ') + cell.get<std::string>() + " ");
        EXPECT_EQ(rebuilt, lines[i]) << i;
    }

    // An ordinary condition rather than a skip, so that the PyMOL check below still runs when
    // these tools are absent.
    if (HaveTool("python3") && HaveTool("rsvg-convert")) {
        const tRun picture =
            ReadOutputsBack("svg " + Quoted(dir / "tree.svg") + " " + Quoted(dir / "tree.png"), dir.Path());
        ASSERT_EQ(picture.status, 0) << picture.out << picture.err;
        for (std::size_t i = 0; i < 5; ++i) {
            // Line ends on both sides demand that the label is a whole line of the output, not a
            // part of a longer one. The distance is searched in the same way, with four decimals.
            EXPECT_NE(picture.out.find("\n" + names[i] + "\n"), std::string::npos) << names[i];
            char distance[32];
            std::snprintf(distance, sizeof distance, "\n%.4f\n", golden.at("distances")[i].get<double>());
            EXPECT_NE(picture.out.find(distance), std::string::npos) << distance;
        }
    }
    if (!HavePymol()) GTEST_SKIP() << "PyMOL is not installed";
    const tRun pymol = PymolCount(dir / "extra", "rp21.pml");
    std::size_t atoms = AtomLines(dir / "extra" / "rp21.pdb");
    for (const std::string& name : names) atoms += AtomLines(dir / "extra" / ("rp21_" + name + ".pdb"));
    // Six objects are expected: the average and the five superposed inputs, whose atoms were added
    // up above.
    EXPECT_NE(pymol.out.find("COUNT 6 " + std::to_string(atoms) + "\n"), std::string::npos) << pymol.out << pymol.err;
}

// The plain run also shows the default: with standard error not a terminal, nothing is drawn
// unless --progress asks for it.
TEST(AverageExtras, ProgressCountsTheMergeStepsOnStandardErrorAndChangesNothingElse) {
    cScratchDir dir;
    const tRun plain =
        RunZelvanor(kAverageArguments + "--a-output-path " + Quoted(dir / "plain"), kExamples, dir.Path());
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err, "");
    const tRun shown = RunZelvanor(kAverageArguments + "--a-output-path " + Quoted(dir / "shown") + " --progress",
                                   kExamples, dir.Path());
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(ComparableConsole(shown.out), ComparableConsole(plain.out));
    for (const auto& entry : std::filesystem::directory_iterator(dir / "plain"))
        EXPECT_EQ(ReadFile(dir / "shown" / entry.path().filename()), ReadFile(entry.path())) << entry.path();

    // Five inputs take four merges; the line is redrawn in place and ended once.
    EXPECT_NE(shown.err.find("\rAverage merge steps: 0/4"), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find("\rAverage merge steps: 4/4"), std::string::npos) << shown.err;
    // Stops the test on empty output, because back() on an empty string is undefined.
    ASSERT_FALSE(shown.err.empty());
    EXPECT_EQ(shown.err.back(), '\n');
    EXPECT_EQ(std::count(shown.err.begin(), shown.err.end(), '\n'), 1) << shown.err;
    std::istringstream drawings(shown.err);
    // Splits at the carriage returns. The output starts with one, so the first piece is empty and
    // skipped; "\rX 0/4\rX 1/4\n" gives "", "X 0/4" and "X 1/4\n". Each remaining piece must begin
    // with the label, so no other message can hide between the drawings.
    for (std::string drawing; std::getline(drawings, drawing, '\r');) {
        if (drawing.empty()) continue;
        EXPECT_EQ(drawing.rfind("Average merge steps: ", 0), 0u) << drawing;
    }
}

// Needs two stages: the average run writes rp21.aver into the scratch folder, and both align runs
// read it from there. The first run must succeed before the others mean anything.
TEST(AlignExtras, JsonListsTheConsoleDistancesAndProgressStaysOnStandardError) {
    cScratchDir dir;
    const tRun average =
        RunZelvanor(kAverageArguments + "--a-output-path " + Quoted(dir.Path()), kExamples, dir.Path());
    ASSERT_EQ(average.status, 0) << average.err;
    const std::string arguments =
        "-l -c average/average.cfg --l-input-file " + Quoted(dir / "rp21.aver") + " --l-dataset-file sets/rp01.txt ";
    const tRun plain = RunZelvanor(arguments, kExamples, dir.Path());
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err, "");
    const tRun extra =
        RunZelvanor(arguments + "--progress --json " + Quoted(dir / "align.json"), kExamples, dir.Path());
    ASSERT_EQ(extra.status, 0) << extra.err;
    EXPECT_EQ(ComparableConsole(extra.out), ComparableConsole(plain.out));
    EXPECT_NE(extra.err.find("\rComparisons with the average: 5/5"), std::string::npos) << extra.err;

    const nlohmann::json json = nlohmann::json::parse(ReadFile(dir / "align.json"));
    // These five are the inputs of the average, while the five structures below come from the
    // separate dataset sets/rp01.txt. The equal counts are a coincidence of the data.
    EXPECT_EQ(json.at("average").at("inputs").size(), 5u);
    EXPECT_NE(extra.out.find("Mean     : " + Printed(json.at("average").at("mean").get<double>()) + "\n"),
              std::string::npos);
    const auto& structures = json.at("structures");
    ASSERT_EQ(structures.size(), 5u);
    for (const auto& structure : structures) {
        // Rebuilds the console line from the JSON, including the space after the semicolon, so the
        // name and the rounded distance must both agree with what the user sees.
        const std::string line = structure.at("name").get<std::string>() +
                                 " - aver : " + Printed(structure.at("distance_to_average").get<double>()) + "; \n";
        EXPECT_NE(extra.out.find(line), std::string::npos) << line;
        // The per-residue table runs over the average's nucleotides.
        EXPECT_EQ(structure.at("superposition").at("residues").size(),
                  json.at("average").at("nucleotides").get<std::size_t>());
    }
}

}  // namespace
}  // namespace zelvanor
