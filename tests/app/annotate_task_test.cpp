// Runs without 3DNA files: the --annotate option and the built-in annotation in the tasks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "../support/console_text.hpp"
#include "../support/pdb_text.hpp"
#include "../support/run_zelvanor.hpp"
#include "annotate/base_pair_annotation.hpp"

namespace zelvanor {
namespace {

namespace fs = std::filesystem;
using testing_support::BlockOf;
using testing_support::cScratchDir;
using testing_support::Quoted;
using testing_support::ReadFile;
using testing_support::RunZelvanor;
using testing_support::WithoutTimings;
using testing_support::WriteFile;

const fs::path kExamples = ZELVANOR_EXAMPLES;
// Standard error is compared with this exact text, so a note printed once per structure would
// fail.
const std::string kNote = std::string(kBuiltInAnnotationNote) + "\n";

// Structures load in parallel, so their progress lines come in any order.
std::string WithoutProgress(const std::string& out) {
    // Removes lines such as "Parsing puzzles..." and "Finished parsing puzzles..." with their
    // newlines; "Parsing the input structures..." stays and is still compared.
    return std::regex_replace(out, std::regex("(Finished parsing|Parsing) puzzles[^\n]*\n"), "");
}

TEST(Annotate, WritesA3dnaStyleFileThatLoadsLikeTheOriginal) {
    cScratchDir dir;
    const fs::path solution = kExamples / "puzzles/rp01/1_solution_0_rpr";
    const fs::path model = kExamples / "puzzles/rp01/1_bujnicki_1_rpr";
    // The output name is relative, so mine.out lands in the scratch folder that the program is
    // started in, while the PDB path is given in full.
    const auto written =
        RunZelvanor("--annotate " + Quoted(solution.string() + ".pdb") + " --annotate-output mine.out", dir.Path());
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.err, "");
    EXPECT_EQ(written.out, "21 base pairs of " + solution.string() + ".pdb written to mine.out\n");
    const std::string text = ReadFile(dir / "mine.out");
    EXPECT_EQ(text.rfind("    3DNA v2.3 compatible base-pair annotation written by zelvanor\n", 0), 0u);
    EXPECT_NE(text.find("File name: 1_solution_0_rpr.pdb\nNumber of base-pairs: 21\n"), std::string::npos);
    EXPECT_EQ(BlockOf(text), BlockOf(ReadFile(solution.string() + ".out")));

    // Used as the 3DNA file of a pairwise run it gives the golden distance of the pair.
    const auto pairwise = RunZelvanor(
        "-p --p-input-pdb1 " + Quoted(solution.string() + ".pdb") +
            " --p-input-3dna1 mine.out --p-input-chain1 AB --p-input-pdb2 " + Quoted(model.string() + ".pdb") +
            " --p-input-3dna2 " + Quoted(model.string() + ".out") + " --p-input-chain2 AB --p-output-file-prefix x",
        dir.Path());
    EXPECT_EQ(pairwise.status, 0);
    EXPECT_EQ(pairwise.err, "");
    EXPECT_NE(pairwise.out.find("Distance: 0.487286\n"), std::string::npos);

    // Without an output file the same text goes to standard output.
    const auto printed = RunZelvanor("--annotate " + Quoted(solution.string() + ".pdb"), dir.Path());
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(printed.out, text);
}

// The first three runs share one folder and one output name, so an x.out left by one of them would
// also fail the checks after it.
TEST(Annotate, ProblemsEndWithAMessageAndNoFile) {
    cScratchDir dir;
    const auto missing = RunZelvanor("--annotate none.pdb --annotate-output x.out", dir.Path());
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "The base pairs could not be annotated: none.pdb could not be opened.\n");
    EXPECT_FALSE(fs::exists(dir / "x.out"));

    // A folder with a PDB name exists but cannot be read as a file; its message differs from that
    // of an absent file.
    fs::create_directory(dir / "folder.pdb");
    const auto folder = RunZelvanor("--annotate folder.pdb --annotate-output x.out", dir.Path());
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(folder.err,
              "The base pairs could not be annotated: folder.pdb could not be read: it is a folder, not a file.\n");
    EXPECT_FALSE(fs::exists(dir / "x.out"));

    // The line keeps the PDB columns: 18 to 20, the residue name, are blank, and the chain A
    // stands in column 22. The message has to give the line number, here 1.
    WriteFile(dir / "nameless.pdb", "ATOM      1  N1      A   1       1.000   2.000   3.000  1.00  0.00           N\n");
    const auto nameless = RunZelvanor("--annotate nameless.pdb --annotate-output x.out", dir.Path());
    EXPECT_EQ(nameless.status, 1);
    EXPECT_EQ(nameless.err,
              "The base pairs could not be annotated: nameless.pdb: line 1 is an atom without a residue "
              "name\n");
    EXPECT_FALSE(fs::exists(dir / "x.out"));

    // The input is good here, so the run gets as far as writing; the folder no/such does not
    // exist, and the message carries the system's reason.
    const auto unwritable = RunZelvanor(
        "--annotate " + Quoted(kExamples / "puzzles/rp21/21_solution_2_rpr.pdb") + " --annotate-output no/such/x.out",
        dir.Path());
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_EQ(unwritable.err, "Cannot write no/such/x.out: No such file or directory\n");
}

TEST(BuiltInAnnotation, PairwiseWithoutThe3dnaOptionsPrintsTheSameAndOneNote) {
    cScratchDir dir;
    const std::string a = (kExamples / "puzzles/rp03/3_solution_0_rpr").string();
    const std::string b = (kExamples / "puzzles/rp03/3_chen_1_rpr").string();
    const std::string common = " --p-input-chain1 A --p-input-chain2 A --p-output-file-prefix x -s";
    const auto withFiles =
        RunZelvanor("-p --p-input-pdb1 " + Quoted(a + ".pdb") + " --p-input-3dna1 " + Quoted(a + ".out") +
                        " --p-input-pdb2 " + Quoted(b + ".pdb") + " --p-input-3dna2 " + Quoted(b + ".out") + common,
                    dir.Path());
    // Read before the second run, which writes x_2.pdb under the same name and would replace it.
    const std::string firstPdb = ReadFile(dir / "x_2.pdb");
    // Covers both ways to leave the 3DNA file out: the option is absent for the first structure
    // and empty for the second. One note is expected although both are annotated.
    const auto builtIn = RunZelvanor("-p --p-input-pdb1 " + Quoted(a + ".pdb") + " --p-input-pdb2 " +
                                         Quoted(b + ".pdb") + " --p-input-3dna2 ''" + common,
                                     dir.Path());
    EXPECT_EQ(builtIn.status, 0);
    EXPECT_EQ(withFiles.status, 0);
    EXPECT_EQ(WithoutTimings(builtIn.out), WithoutTimings(withFiles.out));
    EXPECT_EQ(builtIn.err, kNote);
    EXPECT_EQ(withFiles.err, "");
    EXPECT_EQ(ReadFile(dir / "x_2.pdb"), firstPdb);

    // Other missing options are still usage errors.
    const auto noChain = RunZelvanor("-p --p-input-pdb1 " + Quoted(a + ".pdb") + " --p-input-pdb2 " +
                                         Quoted(b + ".pdb") + " --p-input-chain2 A --p-output-file-prefix x",
                                     dir.Path());
    // Status 2 marks a usage error, against 1 for a run that fails on its data.
    EXPECT_EQ(noChain.status, 2);
    EXPECT_EQ(noChain.err, "the option '--p-input-chain1' is required\nRun 'zelvanor --help' for the options.\n");
}

// The ten natives all against all, with "-" as the 3DNA entry of every list group.
TEST(BuiltInAnnotation, AllToAllOfTheSolutionsIsIdenticalWithDashEntries) {
    cScratchDir dir;
    const std::string list = ReadFile(kExamples / "sets/solutions.txt");
    // Replaces a whole line ending in .out by a dash: "a.pdb\na.out\nA" becomes "a.pdb\n-\nA". The
    // two checks below confirm that no such entry is left and that ten dashes stand in the list;
    // otherwise both runs could read the same files.
    WriteFile(dir / "dashes.txt", std::regex_replace(list, std::regex("\n[^\n]*\\.out\n"), "\n-\n"));
    const std::string dashes = ReadFile(dir / "dashes.txt");
    ASSERT_EQ(dashes.find(".out"), std::string::npos);
    ASSERT_EQ(std::count(dashes.begin(), dashes.end(), '-'), 10);
    const auto withFiles =
        RunZelvanor("-t --t-input-file " + Quoted(kExamples / "sets/solutions.txt"), kExamples, dir.Path());
    // Started in the examples folder like the first run, because the entries are still relative to
    // it although the list itself lies in the scratch folder.
    const auto builtIn = RunZelvanor("-t --t-input-file " + Quoted(dir / "dashes.txt"), kExamples, dir.Path());
    EXPECT_EQ(withFiles.status, 0);
    EXPECT_EQ(builtIn.status, 0);
    EXPECT_EQ(WithoutProgress(WithoutTimings(builtIn.out)), WithoutProgress(WithoutTimings(withFiles.out)));
    // A fixed beginning of the first row, so that two runs that agree on wrong distances still
    // fail.
    EXPECT_NE(builtIn.out.find("\n0.0000;9.8617;5.2064;"), std::string::npos);
    // The note comes once for ten structures, after whatever the run with 3DNA files writes to
    // standard error.
    EXPECT_EQ(builtIn.err, withFiles.err + kNote);
}

}  // namespace
}  // namespace zelvanor
