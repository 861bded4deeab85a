#include "app/set_loading.hpp"

#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "../support/run_zelvanor.hpp"
#include "annotate/base_pair_annotation.hpp"

namespace zelvanor {
namespace {

using testing_support::cScratchDir;
using testing_support::Quoted;
using testing_support::ReadFile;
using testing_support::RunZelvanor;
using testing_support::SplitLines;
using testing_support::WriteFile;
using tToolRun = testing_support::tRun;

const std::string kExamples = ZELVANOR_EXAMPLES;
const std::string kPdb = kExamples + "/puzzles/rp04/4_solution_0_rpr.pdb";
const std::string kDna = kExamples + "/puzzles/rp04/4_solution_0_rpr.out";

// The reader's note for each of the two models, which end at ENDMDL lines.
const std::string kModelNotes = "\nWATCH OUT: 9XYZ has wrong number of chains in one of it's models!\n"
                                "\nWATCH OUT: 9XYZ has wrong number of chains in one of it's models!\n";

// The rp04 solution twice, as two models of a file whose HEADER names it 9XYZ.
std::string WriteTwoModels(const cScratchDir& dir) {
    std::string atoms;
    for (const std::string& line : SplitLines(ReadFile(kPdb)))
        if (line.rfind("ATOM", 0) == 0) atoms += line + "\n";
    const std::string path = (dir / "two_models.pdb").string();
    WriteFile(path, "HEADER    RIBONUCLEIC ACID                        01-JAN-00   9XYZ\nMODEL        1\n" + atoms +
                        "ENDMDL\nMODEL        2\n" + atoms + "ENDMDL\nEND\n");
    return path;
}

TEST(SetLoading, ModelNotesAppearBetweenTheLoadingLinesOfTheirStructure) {
    cScratchDir dir;
    const std::string twoModels = WriteTwoModels(dir);
    WriteFile(dir / "list.txt", twoModels + "\n" + kDna + "\nA\n\n" + kPdb + "\n" + kDna + "\nA\n");
    const tToolRun run = RunZelvanor("-t --t-input-file list.txt", dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    // Standard error holds only the one warning for the file of several models.
    EXPECT_EQ(run.err, "warning: " + twoModels + ": the file has 2 models; only the first is compared.\n");
    // The other structure's lines may come between (the two load in parallel), but never
    // inside the notes and the line that ends the structure.
    const std::size_t started = run.out.find("Parsing " + twoModels + "\n");
    ASSERT_NE(started, std::string::npos) << run.out;
    EXPECT_NE(run.out.find(kModelNotes + "Finished parsing " + twoModels + "\n", started), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("WATCH OUT"), run.out.find(kModelNotes) + 1) << "two notes, both of the two-model file";
    EXPECT_EQ(run.out.rfind("WATCH OUT"), run.out.find(kModelNotes) + kModelNotes.size() / 2 + 1);
}

TEST(SetLoading, ModelNotesOfAStructureThatFailsToLoadAreStillShown) {
    cScratchDir dir;
    const std::string twoModels = WriteTwoModels(dir);
    // Chain Q selects nothing: the load fails after the file was read.
    const tToolRun run =
        RunZelvanor("-p --p-input-pdb1 " + Quoted(twoModels) + " --p-input-3dna1 " + Quoted(kDna) +
                        " --p-input-chain1 Q --p-input-pdb2 " + Quoted(kPdb) + " --p-input-3dna2 " + Quoted(kDna) +
                        " --p-input-chain2 A --p-output-file-prefix x",
                    dir.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, kModelNotes);
    EXPECT_EQ(run.err.rfind("Problem when parsing the input structre " + twoModels + ": No nucleotide residues", 0), 0u)
        << run.err;
}

TEST(SetLoading, ConsoleLinesAreWholeLinesInLoadingOrderPerStructure) {
    std::ostringstream out, err;
    cLoadConsole console(out, err);
    tStructureLinks builtIn;
    builtIn.pdbFile = "a.pdb";
    builtIn.dnaFile = "-";
    console.SetLoadStarted({builtIn});
    console.StructureLoadStarted(builtIn);
    console.StructureLoadEnded(builtIn, tLoadNotes{{"ignored here"}, {"1ABC"}}, false);
    EXPECT_EQ(out.str(), "Parsing a.pdb\n\nWATCH OUT: 1ABC has wrong number of chains in one of it's models!\n");
    EXPECT_EQ(err.str(), std::string(kBuiltInAnnotationNote) + "\n");
}

}  // namespace
}  // namespace zelvanor
