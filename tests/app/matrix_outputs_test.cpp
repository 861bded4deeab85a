/*
 * Checks the files an all-to-all run writes on request, by running the built tool on the bundled
 * puzzle 1 list and reading the results back. The first test compares a plain run with one that
 * also asks for TSV, JSON, SVG and progress: the console text must stay the same, and the JSON
 * must repeat the golden scores. Outside programs then read the files, and the test stops early
 * where one is not installed. The second test gives command lines that must be refused and checks
 * status, message and that no comparison took place.
 */
#include "app/matrix_outputs.hpp"

#include <algorithm>
#include <fstream>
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
using testing_support::HaveTool;
using testing_support::Quoted;
using testing_support::ReadFile;
using testing_support::ReadGoldenPairs;
using testing_support::ReadOutputsBack;
using testing_support::RunZelvanor;
using testing_support::tGoldenRow;
using testing_support::tRun;
using testing_support::WriteFile;

const std::string kExamples = ZELVANOR_EXAMPLES;

// Four models of puzzle 1 and its native, in list order: the models share the display name
// "1_bu-AB".
const std::vector<std::string> kRp01Names = {"1_bu-AB_1", "1_bu-AB_2", "1_bu-AB_3", "1_bu-AB_4", "1_so-AB"};

// The golden distance from the native of puzzle 1 to its model k, without the extra superposition.
std::map<int, double> GoldenNativeToModel() {
    // The key is the single character after the model prefix: "puzzles/rp01/1_bujnicki_2_rpr.pdb"
    // gives '2' - '0' = 2. This works for one-digit model numbers only.
    std::map<int, double> scores;
    const std::string model = "puzzles/rp01/1_bujnicki_";
    for (const tGoldenRow& row : ReadGoldenPairs())
        if (row.at("pdb1") == "puzzles/rp01/1_solution_0_rpr.pdb" && row.at("pdb2").rfind(model, 0) == 0 &&
            row.at("extra_superposition") == "0")
            scores[row.at("pdb2")[model.size()] - '0'] = std::stod(row.at("score"));
    return scores;
}

tRun RunAllToAll(const std::string& extra, const cScratchDir& dir) {
    return RunZelvanor("-t --t-input-file sets/rp01.txt " + extra, kExamples, dir.Path());
}

TEST(MatrixOutputs, TablesReadBackAndTheConsoleStaysAsItWas) {
    cScratchDir dir;
    const tRun plain = RunAllToAll("", dir);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err, "");
    const tRun extra = RunAllToAll("--tsv " + Quoted(dir / "m.tsv") + " --json " + Quoted(dir / "m.json") + " --svg " +
                                       Quoted(dir / "m.svg") + " --progress",
                                   dir);
    ASSERT_EQ(extra.status, 0) << extra.err;
    EXPECT_EQ(ComparableConsole(extra.out), ComparableConsole(plain.out));
    // Progress is one line redrawn on standard error, ending with the whole count.
    EXPECT_NE(extra.err.find("\rAll-to-all comparisons: 25/25"), std::string::npos) << extra.err;
    EXPECT_EQ(extra.err.back(), '\n');
    EXPECT_EQ(extra.out.find("All-to-all comparisons"), std::string::npos);

    const nlohmann::json json = nlohmann::json::parse(ReadFile(dir / "m.json"));
    const std::map<int, double> golden = GoldenNativeToModel();
    // The fixed count keeps the loop below from passing because rows are missing. Model k stands
    // in column k - 1 and the native, last in the list, in row 4, so model 1 is read from
    // matrix[4][0]. The scores must be equal as doubles, not just close.
    ASSERT_EQ(golden.size(), 3u);
    for (const auto& [model, score] : golden) EXPECT_EQ(json.at("matrix")[4][model - 1].get<double>(), score) << model;

    // GTEST_SKIP returns from the test, so without python3 the picture is not checked either; the
    // checks above have already run.
    if (!HaveTool("python3")) GTEST_SKIP() << "python3 is not installed";
    WriteFile(dir / "console.txt", extra.out);
    std::string names;
    for (const std::string& name : kRp01Names) names += " '" + name + "'";
    const tRun tables = ReadOutputsBack(
        "matrix " + Quoted(dir / "m.tsv") + " " + Quoted(dir / "m.json") + " " + Quoted(dir / "console.txt") + names,
        dir.Path());
    EXPECT_EQ(tables.status, 0) << tables.out << tables.err;
    EXPECT_EQ(tables.out, "ok\n");

    if (!HaveTool("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed";
    const tRun picture = ReadOutputsBack("svg " + Quoted(dir / "m.svg") + " " + Quoted(dir / "m.png"), dir.Path());
    ASSERT_EQ(picture.status, 0) << picture.out << picture.err;
    // Every name labels a row and a column; the picture says how it ordered them.
    for (const std::string& name : kRp01Names) {
        const std::string line = "\n" + name + "\n";
        // The newlines around the name make it match a whole line. The second search starts one
        // character later, so it can still use the closing newline of the first match when the two
        // lines are adjacent.
        const std::size_t first = picture.out.find(line);
        ASSERT_NE(first, std::string::npos) << name;
        EXPECT_NE(picture.out.find(line, first + 1), std::string::npos) << name;
    }
    EXPECT_NE(picture.out.find("average linkage on min(d(i,j), d(j,i))"), std::string::npos);
}

TEST(MatrixOutputs, RefusesWhatItCannotWrite) {
    cScratchDir dir;
    // The first case puts m.tsv below this plain file, so making its parent folder has to fail.
    WriteFile(dir / "blocker", "a file where a folder should be");
    // Status 1 is expected where the file system stops the run, 2 where the options are refused.
    // The message may be any part of standard error.
    struct tCase {
        std::string arguments;
        int status;
        std::string message;
    };
    const std::vector<tCase> cases = {
        // A folder that cannot be made ends the run before any comparison.
        {"-t --t-input-file sets/rp01.txt --tsv " + Quoted(dir / "blocker" / "m.tsv"), 1,
         "Cannot create the output folder " + (dir / "blocker").string()},
        {"-t --t-input-file sets/rp01.txt --tsv ''", 2, "the option '--tsv' needs a file name"},
        {"-t --t-input-file sets/rp01.txt --pymol", 2,
         "the option '--pymol' applies to the average, pairwise task only"},
        {"-t --t-input-file sets/rp01.txt --t-shard 1/2 --t-block-file b --json j", 2,
         "give '--tsv', '--json' and '--svg' to the '--t-merge' run"},
        {"-l --l-input-file x.aver --l-dataset-file sets/rp01.txt --svg p.svg", 2,
         "the option '--svg' applies to the all-to-all, average task only, not to align"},
    };
    for (const tCase& c : cases) {
        const tRun run = RunZelvanor(c.arguments, kExamples, dir.Path());
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << "\n" << run.err;
        EXPECT_EQ(run.out.find("Comparison time"), std::string::npos) << c.arguments;
    }
    // b is the block file named by the sharded case; the refused run must not leave it behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "b"));
}

}  // namespace
}  // namespace zelvanor
