// Pairwise runs on structures given as mmCIF and gzipped files print and write exactly what
// the runs on the PDB originals do.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "../support/gzip_files.hpp"
#include "../support/run_zelvanor.hpp"

namespace zelvanor {
namespace {

namespace fs = std::filesystem;
using testing_support::cScratchDir;
using testing_support::Quoted;
using testing_support::ReadFile;
using testing_support::ReadGunzipped;
using testing_support::RunZelvanor;
using testing_support::WriteFile;
using testing_support::WriteGzipped;

const fs::path kExamples = ZELVANOR_EXAMPLES;
// The same structures converted with `gemmi convert x.pdb x.cif` and gzipped.
const fs::path kConverted = fs::path(ZELVANOR_TEST_DATA) / "mmcif";

struct tPairCase {
    const char* first;  // puzzle folder / file stem
    const char* chains1;
    const char* second;
    const char* chains2;
};

// The outputs that do not depend on how the inputs were named: the console without its
// timing, the two PDB files and the Jmol script.
struct tOutputs {
    int status = -1;
    std::string console;
    std::string pdb1;
    std::string pdb2;
    std::string jmol;
    std::string warnings;  // standard error as it was
};

tOutputs RunPair(const fs::path& first, const fs::path& dna1, const fs::path& second, const fs::path& dna2,
                 const std::string& chains1, const std::string& chains2, const cScratchDir& dir,
                 const std::string& options = "") {
    const std::string arguments = "-p --p-input-pdb1 " + Quoted(first) + " --p-input-3dna1 " + Quoted(dna1) +
                                  " --p-input-chain1 '" + chains1 + "' --p-input-pdb2 " + Quoted(second) +
                                  " --p-input-3dna2 " + Quoted(dna2) + " --p-input-chain2 '" + chains2 +
                                  "' --p-output-file-prefix pair " + options;
    const auto run = RunZelvanor(arguments, dir.Path());
    tOutputs outputs;
    outputs.status = run.status;
    outputs.warnings = run.err;
    // Warnings name the input files, which differ between the two forms by design.
    outputs.console = std::regex_replace(run.out, std::regex("Comparison time: [0-9.e+-]+s"), "Comparison time: Ts") +
                      std::regex_replace(run.err, std::regex("warning: [^\n]*\n"), "");
    outputs.pdb1 = ReadFile(dir / "pair_1.pdb");
    outputs.pdb2 = ReadFile(dir / "pair_2.pdb");
    outputs.jmol = ReadFile(dir / "pair.jmol");
    return outputs;
}

void ExpectSame(const tOutputs& actual, const tOutputs& expected) {
    EXPECT_EQ(actual.status, expected.status);
    EXPECT_EQ(actual.console, expected.console);
    EXPECT_EQ(actual.pdb1, expected.pdb1);
    EXPECT_EQ(actual.pdb2, expected.pdb2);
    EXPECT_EQ(actual.jmol, expected.jmol);
}

TEST(MmcifInput, ConvertedAndGzippedStructuresGiveTheFiguresOfThePdbOriginals) {
    const tPairCase cases[] = {
        {"rp01/1_solution_0_rpr", "AB", "rp01/1_bujnicki_1_rpr", "AB"},
        {"rp21/21_solution_2_rpr", "A", "rp21/21_3dRNA_1_rpr", "A"},
        {"rp14_free/14_solution_free_0_rpr", "A", "rp01/1_solution_0_rpr", "AB"},
    };
    // How a structure is handed over, made from its PDB original and its converted mmCIF.gz.
    struct tVariant {
        const char* name;
        fs::path (*make)(const fs::path& pdb, const fs::path& cifGz, const cScratchDir& dir);
    };
    const tVariant variants[] = {
        {"mmCIF.gz", [](const fs::path&, const fs::path& cifGz, const cScratchDir&) { return cifGz; }},
        {"mmCIF",
         [](const fs::path&, const fs::path& cifGz, const cScratchDir& dir) {
             const fs::path cif = dir / cifGz.stem().string();
             WriteFile(cif, ReadGunzipped(cifGz.string()));
             return cif;
         }},
        {"mmCIF named .pdb",
         [](const fs::path&, const fs::path& cifGz, const cScratchDir& dir) {
             const fs::path named = dir / (cifGz.stem().stem().string() + "_cif.pdb");
             WriteFile(named, ReadGunzipped(cifGz.string()));
             return named;
         }},
        {"PDB.gz",
         [](const fs::path& pdb, const fs::path&, const cScratchDir& dir) {
             const fs::path packed = dir / (pdb.filename().string() + ".gz");
             WriteGzipped(packed.string(), ReadFile(pdb));
             return packed;
         }},
    };

    cScratchDir dir;
    for (const tPairCase& c : cases) {
        const fs::path pdb1 = kExamples / "puzzles" / (std::string(c.first) + ".pdb");
        const fs::path pdb2 = kExamples / "puzzles" / (std::string(c.second) + ".pdb");
        const fs::path dna1 = fs::path(pdb1).replace_extension(".out");
        const fs::path dna2 = fs::path(pdb2).replace_extension(".out");
        const tOutputs expected = RunPair(pdb1, dna1, pdb2, dna2, c.chains1, c.chains2, dir);
        ASSERT_EQ(expected.status, 0) << expected.console;
        ASSERT_NE(expected.console.find("Distance: "), std::string::npos);

        for (const tVariant& v : variants) {
            SCOPED_TRACE(std::string(c.first) + " / " + c.second + " as " + v.name);
            const fs::path in1 = v.make(pdb1, kConverted / (pdb1.stem().string() + ".cif.gz"), dir);
            const fs::path in2 = v.make(pdb2, kConverted / (pdb2.stem().string() + ".cif.gz"), dir);
            ExpectSame(RunPair(in1, dna1, in2, dna2, c.chains1, c.chains2, dir), expected);
        }
    }
}

// The rp01 model the renamed solution below is compared with.
const fs::path kRp01 = kExamples / "puzzles/rp01";
const fs::path kModel = kRp01 / "1_bujnicki_1_rpr.pdb";
const fs::path kModelDna = kRp01 / "1_bujnicki_1_rpr.out";

// The rp01 solution with its chains A and B renamed AA and BB, written as long.cif and
// long.out (in the 3DNA file the names take the place of a padding dot, so the columns stay
// put).
void WriteRenamedSolution(const cScratchDir& dir) {
    // auth_asym_id is the last but one item of every atom row of the converted file.
    const std::string cif = ReadGunzipped((kConverted / "1_solution_0_rpr.cif.gz").string());
    std::string renamed = std::regex_replace(cif, std::regex(" ([AB]) (\\d+)\n"), " $1$1 $2\n");
    ASSERT_NE(renamed, cif);
    WriteFile(dir / "long.cif", renamed);
    std::string dnaText = ReadFile(kRp01 / "1_solution_0_rpr.out");
    dnaText = std::regex_replace(dnaText, std::regex("\\.>([AB]):"), ">$1$1:");
    dnaText = std::regex_replace(dnaText, std::regex(":([AB])<\\."), ":$1$1<");
    WriteFile(dir / "long.out", dnaText);
}

TEST(MmcifInput, LongChainNamesAreChosenByNameAndWrittenWithOneLetter) {
    cScratchDir dir;
    const fs::path pdb = kRp01 / "1_solution_0_rpr.pdb";
    const fs::path dna = kRp01 / "1_solution_0_rpr.out";
    ASSERT_NO_FATAL_FAILURE(WriteRenamedSolution(dir));

    const tOutputs expected = RunPair(pdb, dna, kModel, kModelDna, "AB", "AB", dir);
    ASSERT_EQ(expected.status, 0) << expected.console;
    // The written file takes the first character of the chains text as its chain letter.
    ExpectSame(RunPair(dir / "long.cif", dir / "long.out", kModel, kModelDna, "AA,BB", "AB", dir), expected);
    EXPECT_EQ(RunPair(dir / "long.cif", dir / "long.out", kModel, kModelDna, " AA, BB,", "AB", dir).console,
              expected.console);

    // One chain alone, by its name or as a list of one.
    const tOutputs chainA = RunPair(pdb, dna, kModel, kModelDna, "A", "AB", dir);
    ASSERT_EQ(chainA.status, 0) << chainA.console;
    ExpectSame(RunPair(dir / "long.cif", dir / "long.out", kModel, kModelDna, "AA", "AB", dir), chainA);

    const auto unknown = RunZelvanor(
        "-p --p-input-pdb1 long.cif --p-input-3dna1 long.out --p-input-chain1 AA,CC"
        " --p-input-pdb2 " +
            Quoted(kModel) + " --p-input-3dna2 " + Quoted(kModelDna) +
            " --p-input-chain2 AB --p-output-file-prefix unknown",
        dir.Path());
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("The chain CC named in the chains text \"AA,CC\" is not in long.cif; its chains are "
                               "AA, BB. Name chains as the file does."),
              std::string::npos)
        << unknown.err;
    EXPECT_FALSE(fs::exists(dir / "unknown_1.pdb"));
}

// Ranges and exclusions name the chains AA and BB of the renamed rp01 solution as the file
// does, and select what A and B select in the PDB original.
TEST(MmcifInput, RangesAndExclusionsNameLongChains) {
    cScratchDir dir;
    const fs::path pdb = kRp01 / "1_solution_0_rpr.pdb";
    const fs::path dna = kRp01 / "1_solution_0_rpr.out";
    ASSERT_NO_FATAL_FAILURE(WriteRenamedSolution(dir));

    struct tSelection {
        const char* pdb;  // options for the PDB original
        const char* cif;  // the same for the renamed mmCIF
    };
    const tSelection selections[] = {
        {"--p-ranges1 'A-1:A-12;B-3:B-20'", "--p-ranges1 'AA-1:AA-12;BB-3:BB-20'"},
        {"--p-exclusion-list1 'A-2;A-3;B-7'", "--p-exclusion-list1 'AA-2;AA-3;BB-7'"},
        {"--p-ranges1 'B-1:B-23' --p-exclusion-list1 'B-9'", "--p-ranges1 'BB-1:BB-23' --p-exclusion-list1 'BB-9'"},
    };
    for (const tSelection& selection : selections) {
        SCOPED_TRACE(selection.cif);
        const tOutputs expected = RunPair(pdb, dna, kModel, kModelDna, "AB", "AB", dir, selection.pdb);
        ASSERT_EQ(expected.status, 0) << expected.console;
        const tOutputs full = RunPair(pdb, dna, kModel, kModelDna, "AB", "AB", dir);
        ASSERT_NE(expected.pdb1, full.pdb1);  // the selection leaves residues out
        const tOutputs actual =
            RunPair(dir / "long.cif", dir / "long.out", kModel, kModelDna, "AA,BB", "AB", dir, selection.cif);
        ExpectSame(actual, expected);
        // Every range and exclusion names residues of the file: no warning says otherwise.
        EXPECT_EQ(actual.warnings.find("names no nucleotide"), std::string::npos) << actual.warnings;
    }

    // A range of a chain the file does not have is still noticed.
    const tOutputs missing = RunPair(dir / "long.cif", dir / "long.out", kModel, kModelDna, "AA,BB", "AB", dir,
                                     "--p-ranges1 'AA-1:AA-12;CC-1:CC-5'");
    EXPECT_NE(missing.warnings.find("the range CC-1:CC-5 names no nucleotide of chains AA,BB"), std::string::npos)
        << missing.warnings;
}

TEST(MmcifInput, DamagedFilesStopTheRunWithTheirName) {
    cScratchDir dir;
    const std::string packed = ReadFile(kConverted / "1_solution_0_rpr.cif.gz");
    WriteFile(dir / "cut.cif.gz", packed.substr(0, packed.size() / 3));
    const std::string cif = ReadGunzipped((kConverted / "1_solution_0_rpr.cif.gz").string());
    WriteFile(dir / "broken.cif", cif.substr(0, cif.find("_atom_site.id")) + "_atom_site.id\n\"1 P P\n");
    const fs::path dna = kExamples / "puzzles/rp01/1_solution_0_rpr.out";

    for (const char* name : {"cut.cif.gz", "broken.cif"}) {
        SCOPED_TRACE(name);
        WriteFile(dir / "list.txt",
                  std::string(name) + "\n" + dna.string() + "\nAB\n\n" + name + "\n" + dna.string() + "\nAB\n");
        const auto listed = RunZelvanor("-t --t-input-file list.txt", dir.Path());
        EXPECT_EQ(listed.status, 1);
        EXPECT_NE(listed.err.find(name), std::string::npos) << listed.err;
        EXPECT_EQ(listed.out.find("0.0000"), std::string::npos) << "no matrix for a failed load";
    }
}

// The built-in annotation of an mmCIF file (`--annotate`, and a 3DNA entry "-") gives the
// block of its PDB original; with chains renamed AA and BB, the block names them so.
TEST(MmcifInput, BuiltInAnnotationReadsMmcifAsItsPdbOriginal) {
    cScratchDir dir;
    // The annotation text without its "File name:" line, which names the input.
    const auto annotation = [&](const fs::path& input) {
        const auto run = RunZelvanor("--annotate " + Quoted(input), dir.Path());
        EXPECT_EQ(run.status, 0) << run.err;
        return std::regex_replace(run.out, std::regex("File name: [^\n]*\n"), "");
    };
    for (const char* stem : {"rp01/1_solution_0_rpr", "rp01/1_bujnicki_1_rpr", "rp14_free/14_solution_free_0_rpr",
                             "rp21/21_solution_2_rpr", "rp21/21_3dRNA_1_rpr"}) {
        SCOPED_TRACE(stem);
        const fs::path pdb = kExamples / "puzzles" / (std::string(stem) + ".pdb");
        const std::string expected = annotation(pdb);
        ASSERT_NE(expected.find("Number of base-pairs: "), std::string::npos);
        ASSERT_EQ(expected.find("Number of base-pairs: 0\n"), std::string::npos);
        EXPECT_EQ(annotation(kConverted / (pdb.stem().string() + ".cif.gz")), expected);
    }

    ASSERT_NO_FATAL_FAILURE(WriteRenamedSolution(dir));
    std::string renamed = annotation(kRp01 / "1_solution_0_rpr.pdb");
    renamed = std::regex_replace(renamed, std::regex("\\.>([AB]):"), ">$1$1:");
    renamed = std::regex_replace(renamed, std::regex(":([AB])<\\."), ":$1$1<");
    EXPECT_EQ(annotation(dir / "long.cif"), renamed);

    // A structure without a 3DNA file, in a pairwise run.
    const fs::path pdb = kRp01 / "1_solution_0_rpr.pdb";
    const tOutputs expected = RunPair(pdb, "-", kModel, kModelDna, "AB", "AB", dir);
    ASSERT_EQ(expected.status, 0) << expected.console;
    ExpectSame(RunPair(kConverted / "1_solution_0_rpr.cif.gz", "-", kModel, kModelDna, "AB", "AB", dir), expected);
    ExpectSame(RunPair(dir / "long.cif", "-", kModel, kModelDna, "AA,BB", "AB", dir), expected);
}
// The XML log and the JSON results of a comparison name the chains AA and BB of the renamed
// rp01 solution by those names, where the PDB original's show A and B.
TEST(MmcifInput, LogsNameLongChainsAsTheFileDoes) {
    cScratchDir dir;
    ASSERT_NO_FATAL_FAILURE(WriteRenamedSolution(dir));
    // The log without its time record; chain names renamed as in the mmCIF file when asked.
    const auto log = [&](const fs::path& structure, const fs::path& dna, const std::string& chains, bool rename) {
        const tOutputs run =
            RunPair(structure, dna, structure, dna, chains, chains, dir, "--p-log-file pair.xml --json pair.json");
        EXPECT_EQ(run.status, 0) << run.console;
        std::string text = std::regex_replace(ReadFile(dir / "pair.xml"), std::regex("<time [^>]*>"), "");
        if (rename) text = std::regex_replace(text, std::regex("([>;:\\]])([AB])-([0-9])"), "$1$2$2-$3");
        return text;
    };
    const std::string expected = log(kRp01 / "1_solution_0_rpr.pdb", kRp01 / "1_solution_0_rpr.out", "AB", true);
    ASSERT_NE(expected.find("<stem1>AA-1;AA-2;"), std::string::npos) << expected;
    EXPECT_EQ(log(dir / "long.cif", dir / "long.out", "AA,BB", false), expected);
    const std::string json = ReadFile(dir / "pair.json");
    EXPECT_NE(json.find(R"("chain": "BB")"), std::string::npos) << json.substr(0, 2000);
    EXPECT_EQ(json.find(R"("chain": "B")"), std::string::npos);
}

}  // namespace
}  // namespace zelvanor
