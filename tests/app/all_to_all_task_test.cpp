/*
 * Runs the program with -t and checks the printed matrix, in which row i holds the distances from
 * structure i, as the first of a pair, to the listed structures as the second. Expected cells come
 * from three other routes: CompareStructures called in the test, the golden pair table, and a -p
 * run of one pair. RunOnList writes the list and starts the program; the tests then find the rows
 * by position from the end or by their closing semicolon. Further tests cover a run on one CPU, a
 * single structure and input that cannot be read.
 */
#include "base/parallel_for.hpp"
#include "app/all_to_all_task.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/golden_pairs.hpp"
#include "../support/run_zelvanor.hpp"
#include "../support/structure_lists.hpp"
#include "compare/compare_structures.hpp"
#include "compare/parameters.hpp"

namespace zelvanor {
namespace {

using testing_support::cScratchDir;
using testing_support::ReadFile;
using testing_support::RunZelvanor;
using testing_support::tListedStructure;
using testing_support::tRun;
using testing_support::WriteExampleList;

std::string Example(const std::string& relative) { return std::string(ZELVANOR_EXAMPLES) + "/" + relative; }

// Runs the program in the test's scratch folder with a list of the given structures.
tRun RunOnList(const std::string& options, const std::vector<tListedStructure>& entries, const cScratchDir& dir) {
    const auto list = WriteExampleList(dir / "list.txt", entries);
    return RunZelvanor(options + " --t-input-file '" + list.string() + "'", dir.Path());
}

// Formats like a matrix cell without its semicolon, so that distances can be compared as text:
// 5.20641 becomes 5.2064.
std::string Fixed4(double value) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(4) << value;
    return out.str();
}

// The tests index this list, so its order matters: the pairwise test takes entries 1 and 2, and
// expected cells are computed in list order.
const std::vector<tListedStructure> kThree = {
    {"puzzles/rp03/3_solution_0_rpr.pdb", "puzzles/rp03/3_solution_0_rpr.out", "A"},
    {"puzzles/rp01/1_solution_0_rpr.pdb", "puzzles/rp01/1_solution_0_rpr.out", "AB"},
    {"puzzles/rp04/4_solution_0_rpr.pdb", "puzzles/rp04/4_solution_0_rpr.out", "A"}};

TEST(AllToAll, PrintsTheMatrixOfEveryOrderedPair) {
    const cScratchDir dir;
    const tRun run = RunOnList("-t", kThree, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    const std::vector<std::string> lines = testing_support::SplitLines(run.out);
    ASSERT_GE(lines.size(), 4u);
    // Loading comes first, then one row per structure, then the time.
    EXPECT_EQ(lines.front(), "Parsing the input structures...");
    // Counted from the end, so the number of progress lines does not matter: three rows and the
    // time line make four. Of 10 lines, counted from 0, the rows are 6, 7 and 8 and the parse time
    // is 5.
    const std::size_t firstRow = lines.size() - 4;
    EXPECT_TRUE(std::regex_match(lines[firstRow - 1], std::regex(R"(Parse time: [0-9.e+-]+s)"))) << lines[firstRow - 1];
    EXPECT_TRUE(std::regex_match(lines.back(), std::regex(R"(Comparison time: [0-9.e+-]+s)"))) << lines.back();
    // The time has at most 4 significant digits.
    const std::string seconds = lines.back().substr(17, lines.back().size() - 18);
    // The label "Comparison time: " has 17 characters and the closing s is one more, hence 17 and
    // 18 above. "Comparison time: 0.1234s" leaves 0.1234, with five digits of which four are
    // significant.
    int digits = 0;
    for (char c : seconds) digits += c >= '0' && c <= '9';
    EXPECT_LE(digits, 5) << seconds;  // a leading "0." counts one more

    std::vector<cRNAStructure> structures;
    for (const tListedStructure& entry : kThree)
        structures.emplace_back(Example(entry.pdb), Example(entry.dna), entry.chains, "", "");
    const std::regex cell(R"(-?[0-9]+\.[0-9]{4};)");
    for (int i = 0; i < 3; ++i) {
        const std::string& row = lines[firstRow + i];
        std::vector<std::string> cells;
        // The iterator steps over text that is not a cell, so the count alone would accept a row
        // with stray characters; joining the cells again catches those.
        for (std::sregex_iterator it(row.begin(), row.end(), cell), end; it != end; ++it) cells.push_back(it->str());
        ASSERT_EQ(cells.size(), 3u) << row;
        EXPECT_EQ(cells[0] + cells[1] + cells[2], row);  // nothing else on the row
        // The self-distance is at rounding level.
        EXPECT_EQ(cells[i], "0.0000;") << row;
        // Both (i, j) and (j, i) are computed, with the row as first structure, so a transposed
        // matrix fails wherever the two distances differ.
        for (int j = 0; j < 3; ++j) {
            if (i == j) continue;
            const double score = CompareStructures(structures[i], structures[j], tDravexParameters{}, false).score;
            EXPECT_EQ(cells[j], Fixed4(score) + ";") << i << "," << j;
        }
    }
}

// The documented example, run from examples/: row i holds the distances from solution i
// (first) to every solution (second), which the golden pair figures give independently.
TEST(AllToAll, TenSolutionsExampleMatchesTheGoldenPairDistances) {
    // The list name is relative to the examples folder. With && a failed cd gives a nonzero status
    // and the program does not start.
    const std::string command = "cd '" + std::string(ZELVANOR_EXAMPLES) + "' && '" + ZELVANOR_EXECUTABLE +
                                "' -t --t-input-file sets/solutions.txt";
    const cScratchDir dir;
    const auto out = dir / "solutions.out";
    ASSERT_EQ(std::system((command + " >'" + out.string() + "'").c_str()), 0);
    const std::vector<std::string> lines = testing_support::SplitLines(ReadFile(out));

    std::vector<std::string> order;  // PDB paths in list order, as the golden table names them
    {
        std::ifstream list(Example("sets/solutions.txt"));
        // Groups are separated by empty lines and start with the PDB path. The counter is 0 at the
        // start of a group, so that line is kept and the ones after it are passed over; repeated
        // empty lines do no harm.
        int inGroup = 0;
        for (std::string line; std::getline(list, line);) {
            if (line.empty()) inGroup = 0;
            else if (inGroup++ == 0) order.push_back(line);
        }
    }
    ASSERT_EQ(order.size(), 10u);

    std::vector<std::vector<double>> matrix;
    for (const std::string& line : lines) {
        // The closing semicolon tells rows from progress and time lines. Splitting
        // "0.0000;9.8617;" gives two cells, as getline yields no empty one after the last
        // semicolon.
        if (line.empty() || line.back() != ';') continue;
        std::vector<double> row;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ';');) row.push_back(std::stod(cell));
        matrix.push_back(row);
    }
    ASSERT_EQ(matrix.size(), 10u);
    for (const auto& row : matrix) ASSERT_EQ(row.size(), 10u);

    int checked = 0;
    for (const testing_support::tGoldenRow& golden : testing_support::ReadGoldenPairs()) {
        if (golden.at("extra_superposition") != "0") continue;
        // A path that is not in the list gives the index of end(), which is 10 after the size
        // check above; such pairs are skipped before the matrix is indexed.
        const auto i = std::find(order.begin(), order.end(), golden.at("pdb1")) - order.begin();
        const auto j = std::find(order.begin(), order.end(), golden.at("pdb2")) - order.begin();
        if (i == 10 || j == 10) continue;
        // Printed with 4 decimals: within half a unit of the last place.
        EXPECT_NEAR(matrix[i][j], std::stod(golden.at("score")), 0.00005 + 1e-9)
            << golden.at("pdb1") << " -> " << golden.at("pdb2");
        ++checked;
    }
    // Ten structures make 10 * 9 = 90 ordered pairs without the diagonal. The count keeps the test
    // from passing when golden rows are absent or their paths do not match the list.
    EXPECT_EQ(checked, 90);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(matrix[i][i], 0.0);
}

// A cell of the matrix is the distance the pairwise task prints for the same ordered pair.
TEST(AllToAll, CellEqualsThePairwiseDistance) {
    const cScratchDir dir;
    const tRun matrixRun = RunOnList("-t", kThree, dir);
    ASSERT_EQ(matrixRun.status, 0) << matrixRun.err;
    const std::vector<std::string> lines = testing_support::SplitLines(matrixRun.out);
    ASSERT_GE(lines.size(), 4u);
    const std::string& row = lines[lines.size() - 4 + 1];  // from the second structure ...
    std::vector<double> cells;
    std::istringstream in(row);
    for (std::string cell; std::getline(in, cell, ';');) cells.push_back(std::stod(cell));
    ASSERT_EQ(cells.size(), 3u) << row;

    auto option = [](const std::string& name, const std::string& value) { return " --" + name + " '" + value + "'"; };
    const tListedStructure& first = kThree[1];
    const tListedStructure& second = kThree[2];  // ... to the third
    const tRun pairRun = RunZelvanor(
        "-p" + option("p-input-pdb1", Example(first.pdb)) + option("p-input-3dna1", Example(first.dna)) +
            option("p-input-chain1", first.chains) + option("p-input-pdb2", Example(second.pdb)) +
            option("p-input-3dna2", Example(second.dna)) + option("p-input-chain2", second.chains) +
            option("p-output-path", (dir / "pair").string()) + option("p-output-file-prefix", "pair"),
        dir.Path());
    ASSERT_EQ(pairRun.status, 0) << pairRun.err;
    // The label has 10 characters, and stod stops at the first character that is not part of the
    // number, so the text after it does not matter. For a distance of 5.20641 the tolerance is
    // 0.00005 + 0.000026.
    const std::size_t at = pairRun.out.find("Distance: ");
    ASSERT_NE(at, std::string::npos) << pairRun.out;
    const double distance = std::stod(pairRun.out.substr(at + 10));
    // 4 decimals against 6 significant digits.
    EXPECT_NEAR(cells[2], distance, 0.00005 + 0.000005 * distance) << row << " / " << pairRun.out;
}

// Keeps just the lines closed by a semicolon, in their order, because the times differ from run to
// run.
std::string MatrixRows(const std::string& out) {
    std::string rows;
    for (const std::string& line : testing_support::SplitLines(out))
        if (!line.empty() && line.back() == ';') rows += line + "\n";
    return rows;
}

// The cells are computed in parallel; the text must be the one of a single-threaded run.
TEST(AllToAll, OneThreadAndAllThreadsPrintTheSameMatrix) {
    // A nonzero status means that taskset is absent or cannot bind to CPU 0; then there is no
    // single-threaded run to compare with.
    if (std::system("taskset -c 0 true >/dev/null 2>&1") != 0) GTEST_SKIP() << "taskset is not available";
    if (ParallelismLimit() < 2) GTEST_SKIP() << "a single core runs nothing in parallel";
    const cScratchDir dir;
    // The first structure is listed twice: a repeated entry keeps its own row and column, which
    // makes 4 * 4 cells.
    const auto list = WriteExampleList(dir / "list.txt", {kThree[0], kThree[1], kThree[2], kThree[0]});
    const std::string arguments = "-t --t-input-file '" + list.string() + "'";
    const tRun all = RunZelvanor(arguments, dir.Path());
    // OpenMP sizes itself from the CPUs the process may use.
    const std::string command = std::string("taskset -c 0 '") + ZELVANOR_EXECUTABLE + "' " + arguments;
    const auto out = dir / "threads_one.out";
    const int status = std::system((command + " >'" + out.string() + "' 2>/dev/null").c_str());
    const std::string one = ReadFile(out);
    ASSERT_EQ(all.status, 0) << all.err;
    ASSERT_EQ(status, 0);
    // Without this count, two outputs that both lack a matrix would compare equal.
    EXPECT_EQ(std::count(one.begin(), one.end(), ';'), 16);
    EXPECT_EQ(MatrixRows(all.out), MatrixRows(one));
}

TEST(AllToAll, OneStructureGivesOneRow) {
    const cScratchDir dir;
    const tRun run = RunOnList("-t", {kThree[0]}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = testing_support::SplitLines(run.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "0.0000;");
}

TEST(AllToAll, UnreadableListEndsWithTheMessage) {
    const cScratchDir dir;
    const std::string path = (dir / "no_such_list.txt").string();
    const tRun run = RunZelvanor("-t --t-input-file '" + path + "'", dir.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "There was a problem parsing: Error: the input file " + path + " could not be opened.\n");
    EXPECT_EQ(run.out, "Parsing the input structures...\n");
}

// The bad entry stands between two good ones. rfind with position 0 tests for a prefix; after it,
// the message has to name the file that failed, and no comparison time may have been printed.
TEST(AllToAll, FailedLoadInTheMiddleEndsWithTheMessage) {
    const cScratchDir dir;
    const tRun run = RunOnList(
        "-t", {kThree[0], {"puzzles/rp01/no_such_structure.pdb", "puzzles/rp01/no_such_structure.out", "A"}, kThree[2]},
        dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("There was a problem parsing: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("no_such_structure.pdb"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("Comparison time"), std::string::npos);
}

}  // namespace
}  // namespace zelvanor
