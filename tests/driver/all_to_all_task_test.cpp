/*
 * Runs the built program as a separate process on list files written to the temporary directory
 * and checks its exit status, its two output streams and the printed distance matrix. WriteList
 * makes the input, RunProgram captures the result, and the expected cells come from calling
 * CompareStructures directly on the same files. The remaining tests cover a single structure and
 * lists that cannot be loaded.
 */
#include "driver/all_to_all_task.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "compare/compare_structures.hpp"
#include "compare/parameters.hpp"

namespace zelvanor {
namespace {

// Outcome of one program run; a status of -1 means there was no normal exit.
struct tRun {
    int status = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened gives an empty string, so a missing capture file looks like no
// output.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path TempPath(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("zelvanor_all_to_all_" + name);
}

// Waits for the program to end and removes the capture files after reading them. The tag names
// those files, so runs that overlap in time need different tags.
tRun RunProgram(const std::string& arguments, const std::string& tag) {
    const auto out = TempPath(tag + ".out"), err = TempPath(tag + ".err");
    // The quotes keep paths with spaces in one shell word. The arguments are inserted as they are,
    // so callers quote their own paths.
    const std::string command = std::string("'") + ZELVANOR_EXECUTABLE + "' " + arguments + " >'" + out.string() +
                                "' 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    tRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
}

std::string Example(const std::string& relative) { return std::string(ZELVANOR_EXAMPLES) + "/" + relative; }

struct tListed {
    std::string stem;
    std::string chains;
};

// Writes three lines per structure with an empty line between entries, so two structures take
// seven lines. The stream closes on return, which puts the text on disk before the program reads
// it. The caller removes the file.
std::filesystem::path WriteList(const std::string& tag, const std::vector<tListed>& entries) {
    const auto path = TempPath(tag + ".txt");
    std::ofstream out(path);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (k) out << "\n";
        out << Example(entries[k].stem + ".pdb") << "\n" << Example(entries[k].stem + ".out") << "\n"
            << entries[k].chains << "\n";
    }
    return path;
}

// A final newline adds no empty element, so the last element is the last printed line; the tests
// count back from it.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Fixed4(double value) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(4) << value;
    return out.str();
}

const std::vector<tListed> kThree = {{"puzzles/rp03/3_solution_0_rpr", "A"},
                                     {"puzzles/rp01/1_solution_0_rpr", "AB"},
                                     {"puzzles/rp04/4_solution_0_rpr", "A"}};

TEST(AllToAll, PrintsTheMatrixOfEveryOrderedPair) {
    const auto list = WriteList("three", kThree);
    const tRun run = RunProgram("-t --t-input-file '" + list.string() + "'", "three");
    std::filesystem::remove(list);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_GE(lines.size(), 4u);
    // Loading comes first, then one row per structure, then the time.
    EXPECT_EQ(lines.front(), "Parsing the input structures...");
    const std::size_t firstRow = lines.size() - 4;
    EXPECT_TRUE(std::regex_match(lines[firstRow - 1], std::regex(R"(Parse time: [0-9.e+-]+s)"))) << lines[firstRow - 1];
    EXPECT_TRUE(std::regex_match(lines.back(), std::regex(R"(Comparison time: [0-9.e+-]+s)"))) << lines.back();
    // The time has at most 4 significant digits.
    const std::string seconds = lines.back().substr(17, lines.back().size() - 18);
    // The label before the number has 17 characters and the unit one, so "Comparison time: 1.234s"
    // leaves "1.234", which counts four digits.
    int digits = 0;
    for (char c : seconds) digits += c >= '0' && c <= '9';
    EXPECT_LE(digits, 5) << seconds;  // a leading "0." counts one more

    std::vector<cRNAStructure> structures;
    for (const tListed& entry : kThree)
        structures.emplace_back(Example(entry.stem + ".pdb"), Example(entry.stem + ".out"), entry.chains, "", "");
    const std::regex cell(R"(-?[0-9]+\.[0-9]{4};)");
    for (int i = 0; i < 3; ++i) {
        const std::string& row = lines[firstRow + i];
        std::vector<std::string> cells;
        // The iterator skips text that does not match, so stray characters show up only when the
        // joined cells are compared with the row.
        for (std::sregex_iterator it(row.begin(), row.end(), cell), end; it != end; ++it) cells.push_back(it->str());
        ASSERT_EQ(cells.size(), 3u) << row;
        EXPECT_EQ(cells[0] + cells[1] + cells[2], row);  // nothing else on the row
        // The self-distance is at rounding level.
        EXPECT_EQ(cells[i], "0.0000;") << row;
        // Both (i, j) and (j, i) are computed and compared, so the matrix is not assumed to be
        // symmetric.
        for (int j = 0; j < 3; ++j) {
            if (i == j) continue;
            // The run gets no parameter options, so the current parameters of this process have to
            // equal the program's defaults for the cells to agree.
            const double score = CompareStructures(structures[i], structures[j], CurrentParameters(), false).score;
            EXPECT_EQ(cells[j], Fixed4(score) + ";") << i << "," << j;
        }
    }
}

TEST(AllToAll, OneStructureGivesOneRow) {
    const auto list = WriteList("one", {kThree[0]});
    const tRun run = RunProgram("-t --t-input-file '" + list.string() + "'", "one");
    std::filesystem::remove(list);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    // The sizes are unsigned: without this check, fewer than two lines would wrap the index below
    // to a huge value.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "0.0000;");
}

TEST(AllToAll, UnreadableListEndsWithTheMessage) {
    const std::string path = TempPath("no_such_list.txt").string();
    const tRun run = RunProgram("-t --t-input-file '" + path + "'", "unreadable");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "There was a problem parsing: Error: the input file " + path + " could not be opened.\n");
    // The progress line is printed before the list is opened, so it appears even though nothing
    // loads.
    EXPECT_EQ(run.out, "Parsing the input structures...\n");
}

TEST(AllToAll, FailedLoadInTheMiddleEndsWithTheMessage) {
    // Valid entries on both sides show that one failure ends the whole run rather than dropping a
    // row.
    const auto list = WriteList("failing", {kThree[0], {"puzzles/rp01/no_such_structure", "A"}, kThree[2]});
    const tRun run = RunProgram("-t --t-input-file '" + list.string() + "'", "failing");
    std::filesystem::remove(list);
    EXPECT_EQ(run.status, 1);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(run.err.rfind("There was a problem parsing: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("no_such_structure.pdb"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("Comparison time"), std::string::npos);
}

}  // namespace
}  // namespace zelvanor
