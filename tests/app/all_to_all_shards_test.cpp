/*
 * Checks that an all-to-all matrix computed in shards and merged from their block files equals the
 * one computed in a single run. Each shard run takes the list and a K/N share, prints its rows and
 * writes them to a JSON block; the merge run reads only the blocks. Other tests give the merge
 * blocks that are incomplete, overlapping, damaged or from another list, and expect it to refuse
 * them with status 1. Malformed options end with status 2, and failed writes with status 1. The
 * last test calls the row split directly, without running the tool.
 */
#include "app/all_to_all_shards.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "../support/run_zelvanor.hpp"

namespace zelvanor {
namespace {

using testing_support::cScratchDir;
using testing_support::Quoted;
using testing_support::ReadFile;
using testing_support::RunZelvanor;
using testing_support::SplitLines;
using testing_support::tRun;
using testing_support::WriteFile;

// Has to be an absolute path: the tests write paths built from it into lists that the tool reads
// while running from a scratch folder.
const std::filesystem::path kExamples = ZELVANOR_EXAMPLES;

// Reduces the output to the matrix rows, which are the lines ending in a semicolon, so that the
// timing line and other messages do not enter the comparison. The check for an empty line must
// come first, since back() on an empty string is undefined.
std::string MatrixRows(const std::string& out) {
    std::string rows;
    for (const std::string& line : SplitLines(out))
        if (!line.empty() && line.back() == ';') rows += line + "\n";
    return rows;
}

// The bundled solutions, run from examples/ as the README shows; the blocks go to the scratch folder.
TEST(AllToAllShards, ThreeShardsRunOutOfOrderMergeToTheUnshardedMatrix) {
    const cScratchDir dir;
    const std::string list = " --t-input-file sets/solutions.txt";
    // Builds the three table options with one file stem, so the whole and the merged run write
    // separate sets of files that can be compared by extension.
    const auto tables = [&](const std::string& stem) {
        return " --tsv " + Quoted(dir / (stem + ".tsv")) + " --json " + Quoted(dir / (stem + ".json")) + " --svg " +
               Quoted(dir / (stem + ".svg"));
    };
    const tRun whole = RunZelvanor("-t" + list + tables("whole"), kExamples, dir.Path());
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::string expected = MatrixRows(whole.out);
    ASSERT_EQ(SplitLines(expected).size(), 10u);

    // Indexed by shard number, so slot 0 stays unused. The shards run in the order 3, 1, 2, and
    // the rows are joined in the order 1, 2, 3 afterwards.
    std::string shardRows[4];
    for (const int k : {3, 1, 2}) {
        const std::string block = Quoted(dir / ("block" + std::to_string(k) + ".json"));
        const tRun shard = RunZelvanor("-t" + list + " --t-shard " + std::to_string(k) + "/3 --t-block-file " + block,
                                       kExamples, dir.Path());
        ASSERT_EQ(shard.status, 0) << shard.err;
        EXPECT_EQ(shard.err, "");
        // The timing line has to come last in a shard's output; the test of failed writes uses its
        // absence as the sign that no success was reported.
        EXPECT_EQ(SplitLines(shard.out).back().rfind("Comparison time: ", 0), 0u) << shard.out;
        shardRows[k] = MatrixRows(shard.out);
    }
    // Ten rows in shares of 3, 3 and 4, printed as the unsharded run prints them.
    EXPECT_EQ(shardRows[1] + shardRows[2] + shardRows[3], expected);
    EXPECT_EQ(SplitLines(shardRows[3]).size(), 4u);

    // The merge gets neither the list nor the structure files, and the blocks are named out of row
    // order, so it has to take the names, the rows and their positions from the blocks.
    const tRun merged = RunZelvanor("-t --t-merge block2.json block3.json block1.json" + tables("merged"), dir.Path());
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(merged.err, "");
    // Compares the full output and not only its rows: a merge prints the matrix and nothing else.
    EXPECT_EQ(merged.out, expected);
    // The other forms of the matrix too.
    for (const char* extension : {".tsv", ".json", ".svg"}) {
        const std::string wholeForm = ReadFile(dir / (std::string("whole") + extension));
        // Guards against two empty or nearly empty files passing as equal.
        EXPECT_GT(wholeForm.size(), 100u) << extension;
        EXPECT_EQ(ReadFile(dir / (std::string("merged") + extension)), wholeForm) << extension;
    }
}

// A structure listed with "-" for its 3DNA file is annotated by the program itself: the shards
// fingerprint the list without a 3DNA file to read and merge to the unsharded matrix.
TEST(AllToAllShards, ListWithBuiltInAnnotationShardsAndMerges) {
    const cScratchDir dir;
    const std::string puzzles = (kExamples / "puzzles").string();
    // The first and third entries use "-" while the second names a real 3DNA file, so one list
    // mixes both kinds. Blank lines separate the entries.
    WriteFile(dir / "list.txt", puzzles + "/rp03/3_solution_0_rpr.pdb\n-\nA\n\n" + puzzles +
                                    "/rp01/1_solution_0_rpr.pdb\n" + puzzles + "/rp01/1_solution_0_rpr.out\nAB\n\n" +
                                    puzzles + "/rp04/4_solution_0_rpr.pdb\n-\nA\n");
    const tRun whole = RunZelvanor("-t --t-input-file list.txt", dir.Path());
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::string expected = MatrixRows(whole.out);
    ASSERT_EQ(SplitLines(expected).size(), 3u);
    for (const char* k : {"1", "2"}) {
        const tRun shard = RunZelvanor(
            std::string("-t --t-input-file list.txt --t-shard ") + k + "/2 --t-block-file block" + k + ".json", dir.Path());
        ASSERT_EQ(shard.status, 0) << shard.err;
    }
    const tRun merged = RunZelvanor("-t --t-merge block1.json block2.json", dir.Path());
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(merged.out, expected);
}

// Three small structures; "other" differs from "list" in its last structure only.
class AllToAllMergeRefuses : public testing::Test {
protected:
    // Writes the blocks once for the suite, because each good one needs a run of the tool. The
    // damaged ones are made from text: one cut from a real block, two written by hand.
    static void SetUpTestSuite() {
        dir_ = new cScratchDir;
        // Returns the three lines of one entry; the blank line between entries is added where they
        // are joined.
        const auto entry = [](const std::string& stem, const std::string& chains) {
            return (kExamples / (stem + ".pdb")).string() + "\n" + (kExamples / (stem + ".out")).string() + "\n" +
                   chains + "\n";
        };
        const std::string first =
            entry("puzzles/rp01/1_solution_0_rpr", "AB") + "\n" + entry("puzzles/rp21/21_solution_2_rpr", "A") + "\n";
        WriteFile(*dir_ / "list.txt", first + entry("puzzles/rp01/1_bujnicki_1_rpr", "AB"));
        WriteFile(*dir_ / "other.txt", first + entry("puzzles/rp01/1_bujnicki_2_rpr", "AB"));
        // Each row is a list, a share and the block file to write. With three rows, a1, a2 and a3
        // hold one row each, while half2 is the second of two shares and holds rows 2 and 3.
        for (const auto& [list, shard, block] :
             std::vector<std::array<std::string, 3>>{{"list.txt", "1/3", "a1.json"},
                                                     {"list.txt", "2/3", "a2.json"},
                                                     {"list.txt", "3/3", "a3.json"},
                                                     {"list.txt", "2/2", "half2.json"},
                                                     {"other.txt", "3/3", "other3.json"}}) {
            const tRun run = RunZelvanor(
                "-t --t-input-file " + list + " --t-shard " + shard + " --t-block-file " + block, dir_->Path());
            ASSERT_EQ(run.status, 0) << run.err;
        }
        // The cut has to fall inside the block. For a text of 200 characters or fewer, substr
        // would return all of it and cut.json would be a valid block.
        WriteFile(*dir_ / "cut.json", ReadFile(*dir_ / "a2.json").substr(0, 200));
        // The text ends after a comma inside an open object, so each of the two files below
        // completes it with its own fields. It declares a single structure.
        const std::string header = R"({"format":"zelvanor all-to-all block","version":1,"list":"list.txt",)"
                                   R"("fingerprint":"f","structures":1,"names":["a"],)";
        // 1e20 is a valid JSON number but larger than a 64-bit integer can hold, so it has to be
        // refused as a count and not converted.
        WriteFile(*dir_ / "far.json", header + R"("first_row":1e20,"last_row":1,"rows":[]})");
        // Valid JSON whose only row has an empty distance list, although one structure requires
        // one distance.
        WriteFile(*dir_ / "short.json",
                  header + R"("first_row":1,"last_row":1,"rows":[{"text":"0.0000;","distances":[]}]})");
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // Runs in the scratch folder, so the blocks are given by bare names and the messages repeat
    // these names.
    static tRun Merge(const std::string& blocks) { return RunZelvanor("-t --t-merge " + blocks, dir_->Path()); }

    static cScratchDir* dir_;
};
cScratchDir* AllToAllMergeRefuses::dir_ = nullptr;

TEST_F(AllToAllMergeRefuses, IncompleteOrInconsistentBlocksWithAMessageNamingTheFiles) {
    const std::string prefix = "There was a problem merging the all-to-all blocks: ";
    // The message is only the beginning of the expected text, because some messages go on with a
    // fingerprint that the test does not know in advance.
    struct tCase {
        std::string blocks;
        std::string message;
    };
    // The row numbers follow from the shares: a1 and a3 leave a gap at row 2, a3 alone leaves rows
    // 1 to 2, and half2 overlaps with a2 at row 2 and with a3 at row 3. Messages count rows from
    // 1.
    const std::vector<tCase> cases = {
        {"a1.json a3.json",
         "no block holds row 2 of the 3 rows of list.txt (blocks given: a1.json, a3.json); compute the missing shards "
         "and merge again with their blocks."},
        {"a3.json",
         "no block holds rows 1 to 2 of the 3 rows of list.txt (blocks given: a3.json); compute the "
         "missing shards and merge again with their blocks."},
        {"a1.json a2.json a3.json half2.json",
         "a2.json and half2.json both hold row 2; give the block of each shard once."},
        {"a1.json half2.json a3.json", "half2.json and a3.json both hold row 3; give the block of each shard once."},
        {"a1.json a1.json a2.json a3.json", "a1.json and a1.json both hold row 1; give the block of each shard once."},
        {"a1.json a2.json other3.json",
         "other3.json holds rows of another structure list than a1.json (other.txt, 3 structures, fingerprint "},
        {"a1.json cut.json a3.json",
         "cut.json is not an all-to-all block written by 'zelvanor -t --t-shard' (it is not complete JSON)."},
        {"a1.json list.txt",
         "list.txt is not an all-to-all block written by 'zelvanor -t --t-shard' (it is not "
         "complete JSON)."},
        {"a1.json missing.json a3.json", "the block file missing.json could not be opened."},
        {"far.json",
         "far.json is not an all-to-all block written by 'zelvanor -t --t-shard' (first_row is not a count)."},
        {"short.json",
         "short.json is not an all-to-all block written by 'zelvanor -t --t-shard' (a row does not hold "
         "one distance per structure)."},
    };
    for (const tCase& c : cases) {
        const tRun run = Merge(c.blocks);
        EXPECT_EQ(run.status, 1) << c.blocks;
        // No rows may be printed before a refusal, or a script could take part of a matrix for the
        // whole.
        EXPECT_EQ(run.out, "") << c.blocks;
        // substr stops at the end of a shorter text, so a message that is cut short fails the
        // comparison instead of throwing.
        EXPECT_EQ(run.err.substr(0, prefix.size() + c.message.size()), prefix + c.message) << c.blocks;
        EXPECT_EQ(run.err.back(), '\n') << c.blocks;
    }
    // The two fingerprints differ although both lists have three structures.
    const tRun foreign = Merge("a1.json other3.json");
    EXPECT_NE(foreign.err.find("against list.txt, 3 structures, fingerprint "), std::string::npos) << foreign.err;

    // The complete set in any order, and a block of another shard count that fits, are accepted.
    const tRun whole = Merge("a3.json a2.json a1.json");
    ASSERT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(SplitLines(whole.out).size(), 3u);
    // Row 1 from the split into three and rows 2 and 3 from the split into two give all three rows
    // once. What counts is the coverage of rows, not a common shard count.
    const tRun mixed = Merge("half2.json a1.json");
    ASSERT_EQ(mixed.status, 0) << mixed.err;
    EXPECT_EQ(mixed.out, whole.out);
}

// The same list text run from two folders names other files: the blocks do not fit together.
TEST(AllToAllShards, SameListTextOverOtherFilesIsAnotherList) {
    const cScratchDir dir;
    // Both folders get this same text and the same file names. Only the contents behind second.pdb
    // and second.out differ, so the list text alone cannot tell the two lists apart.
    const std::string list = "first.pdb\nfirst.out\nAB\n\nsecond.pdb\nsecond.out\nAB\n";
    for (const auto& [folder, second] : std::vector<std::pair<std::string, std::string>>{
             {"here", "1_bujnicki_1_rpr"}, {"there", "1_bujnicki_2_rpr"}}) {
        std::filesystem::create_directories(dir / folder);
        WriteFile(dir / folder / "list.txt", list);
        for (const char* extension : {".pdb", ".out"}) {
            std::filesystem::copy_file(kExamples / "puzzles/rp01" / (std::string("1_solution_0_rpr") + extension),
                                       dir / folder / (std::string("first") + extension));
            std::filesystem::copy_file(kExamples / "puzzles/rp01" / (second + extension),
                                       dir / folder / (std::string("second") + extension));
        }
        for (const char* shard : {"1", "2"}) {
            // The block path leads one folder up, so the blocks of both folders end up side by
            // side in the scratch folder, where the merges below run.
            const tRun run = RunZelvanor(std::string("-t --t-input-file list.txt --t-shard ") + shard +
                                             "/2 --t-block-file ../" + folder + shard + ".json",
                                         dir / folder, dir.Path());
            ASSERT_EQ(run.status, 0) << run.err;
        }
    }
    // The control case: blocks made in one folder do merge, so the refusal below comes from mixing
    // the folders.
    EXPECT_EQ(RunZelvanor("-t --t-merge here1.json here2.json", dir.Path()).status, 0);
    // here1 holds row 1 and there2 holds row 2, so no row is missing or doubled and only the
    // difference between the lists can cause the refusal.
    const tRun mixed = RunZelvanor("-t --t-merge here1.json there2.json", dir.Path());
    EXPECT_EQ(mixed.status, 1);
    EXPECT_EQ(mixed.out, "");
    EXPECT_NE(mixed.err.find("there2.json holds rows of another structure list than here1.json (list.txt, 2 "
                             "structures, fingerprint "),
              std::string::npos)
        << mixed.err;
}

// list.txt is not created here, so each request has to be refused for its options before the input
// is opened. Status 2 separates these errors from failures during the work, which give 1.
TEST(AllToAllShards, MalformedShardRequestsAreUsageErrors) {
    const cScratchDir dir;
    const std::string hint = "\nRun 'zelvanor --help' for the options.\n";
    // Covers K below 1 and above N, a missing slash, letters, N of zero, a negative K and a
    // surplus part. The value -1/3 starts with a dash but still has to be read as the value of
    // --t-shard, since the message quotes it.
    for (const char* shard : {"0/3", "4/3", "3", "a/b", "1/0", "-1/3", "2/3/4"}) {
        const tRun run =
            RunZelvanor("-t --t-input-file list.txt --t-block-file b.json --t-shard " + std::string(shard), dir.Path());
        EXPECT_EQ(run.status, 2) << shard;
        EXPECT_EQ(run.out, "") << shard;
        EXPECT_EQ(run.err,
                  "the option '--t-shard' takes K/N, the K-th of N shares of the rows with 1 <= K <= N "
                  "(for example 2/3), not '" +
                      std::string(shard) + "'" + hint);
    }
    const tRun noBlock = RunZelvanor("-t --t-input-file list.txt --t-shard 1/2", dir.Path());
    EXPECT_EQ(noBlock.status, 2);
    EXPECT_EQ(noBlock.err,
              "the option '--t-shard' needs '--t-block-file' to name the file its rows are written to" + hint);
    const tRun table =
        RunZelvanor("-t --t-input-file list.txt --t-shard 1/2 --t-block-file b.json --tsv m.tsv", dir.Path());
    EXPECT_EQ(table.status, 2);
    EXPECT_EQ(table.err,
              "a shard holds only some rows; give '--tsv', '--json' and '--svg' to the '--t-merge' run" + hint);
    const tRun both = RunZelvanor("-t --t-merge a.json --t-shard 1/2 --t-block-file b.json", dir.Path());
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(both.err,
              "the option '--t-merge' joins blocks; it cannot be combined with '--t-shard' or "
              "'--t-block-file'" +
                  hint);
}

TEST(AllToAllShards, UnwritableBlockFileFailsWithoutClaimingSuccess) {
    const cScratchDir dir;
    WriteFile(dir / "one.txt", (kExamples / "puzzles/rp21/21_solution_2_rpr.pdb").string() + "\n" +
                                   (kExamples / "puzzles/rp21/21_solution_2_rpr.out").string() + "\nA\n");
    // A folder that cannot be created is refused before any work.
    WriteFile(dir / "plain", "a file, not a folder\n");
    const tRun early = RunZelvanor("-t --t-input-file one.txt --t-shard 1/1 --t-block-file plain/b.json", dir.Path());
    EXPECT_EQ(early.status, 1);
    EXPECT_EQ(early.out, "");
    EXPECT_EQ(early.err.rfind("Cannot create the output folder plain: ", 0), 0u) << early.err;
    // A write that fails after the file opened.
    const tRun run = RunZelvanor("-t --t-input-file one.txt --t-shard 1/1 --t-block-file /dev/full", dir.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "There was a problem writing the all-to-all block: Cannot write /dev/full: No space left on device\n");
    EXPECT_EQ(run.out.find("Comparison time"), std::string::npos) << run.out;
    // A missing folder is created.
    const tRun made = RunZelvanor("-t --t-input-file one.txt --t-shard 1/1 --t-block-file new/b.json", dir.Path());
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "new" / "b.json"));
}

// More shards than rows: the extra blocks are empty and the merge still gives every row once.
TEST(AllToAllShards, RowSharesCoverEveryRowOnce) {
    // The counts include no rows, fewer rows than shards, even splits and splits with a remainder.
    for (const int n : {0, 1, 2, 3, 10, 11, 1000})
        for (const int count : {1, 2, 3, 7, 12}) {
            int next = 0;
            for (int k = 1; k <= count; ++k) {
                // Ranges count from 0 and exclude their end, so each must start where the one
                // before ended. That rules out both gaps and overlaps.
                const tRowRange rows = tShardRequest{k, count, ""}.Rows(n);
                EXPECT_EQ(rows.first, next) << n << " " << k << "/" << count;
                // Shares differ by at most one row: 10 rows in 3 shares give 3 or 4 each, and 2
                // rows in 7 shares give 0 or 1.
                EXPECT_GE(rows.last - rows.first, n / count);
                EXPECT_LE(rows.last - rows.first, n / count + 1);
                next = rows.last;
            }
            // The last share has to end at n; otherwise the final rows would belong to no shard.
            EXPECT_EQ(next, n) << n << " " << count;
        }
}

}  // namespace
}  // namespace zelvanor
