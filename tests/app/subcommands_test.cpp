// The subcommands as a user runs them: zelvanor score, matrix, compare, average, align.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/files.hpp"
#include "../support/golden_pairs.hpp"
#include "../support/gzip_files.hpp"
#include "../support/run_tool.hpp"
#include "../support/run_zelvanor.hpp"

namespace zelvanor {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using tJson = nlohmann::json;

const fs::path kExamples = ZELVANOR_EXAMPLES;
// Relative to kExamples. The golden table and the JSON rows are matched by this very text, so runs
// that pass it start in kExamples, while runs that start in the scratch directory pass the full
// path instead.
const std::string kRp01 = "puzzles/rp01/";
const std::string kReference = kRp01 + "1_solution_0_rpr.pdb";

// tJson::parse throws on text that is not valid JSON, so a truncated or empty output fails the
// calling test by exception.
tJson ReadJson(const fs::path& path) { return tJson::parse(ReadFile(path)); }

// The models scored against the rp01 solution whose figures the golden table holds: three
// two-chain models of the same RNA and the one-chain solutions of other puzzles.
const std::vector<std::string> kGoldenModels = {
    kRp01 + "1_bujnicki_2_rpr.pdb", kRp01 + "1_bujnicki_3_rpr.pdb", kRp01 + "1_bujnicki_4_rpr.pdb",
    "puzzles/rp04/4_solution_0_rpr.pdb", "puzzles/rp15/15_solution_0_rpr.pdb", "puzzles/rp21/21_solution_2_rpr.pdb"};

// Puts a blank before each word, so the result is appended straight to a command. Nothing is
// quoted, so it suits only names without blanks.
std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += " " + word;
    return text;
}

TEST(ScoreCommand, FiguresAreThoseOfThePairwiseRunsBitForBit) {
    cScratchDir dir;
    // Kept in a variable for the whole test because FindGolden hands back pointers to its rows.
    const std::vector<tGoldenRow> golden = ReadGoldenPairs();
    // The built-in annotation gives the pairs of the 3DNA files, so both give the golden figures.
    for (const std::string annotation : {"", " --3dna-beside"}) {
        // The annotation text brings its own leading blank and is empty for the built-in
        // annotation. Both rounds write the same two files, so the second round replaces the
        // output of the first.
        const tRun run = RunZelvanor("score" + annotation + " " + kReference + Joined(kGoldenModels) + " --json " +
                                         Quoted(dir / "score.json") + " --tsv " + Quoted(dir / "score.tsv"),
                                     kExamples, dir.Path());
        ASSERT_EQ(run.status, 0) << annotation << run.err;
        const tJson json = ReadJson(dir / "score.json");
        EXPECT_EQ(json["reference"], kReference);
        ASSERT_EQ(json["models"].size(), kGoldenModels.size());
        // Distances are not negative, so the first row passes the order check below whatever its
        // value.
        double previous = 0.0;
        for (std::size_t i = 0; i < json["models"].size(); ++i) {
            const tJson& row = json["models"][i];
            const tGoldenRow* expected = FindGolden(golden, kReference, row["model"].get<std::string>(), "0");
            ASSERT_NE(expected, nullptr) << row["model"];
            // Ranks count from 1 in the order of the rows, so the row at index 0 has rank 1.
            EXPECT_EQ(row["rank"], i + 1);
            // An exact comparison of doubles: it holds only if the JSON carries enough digits to
            // read back to the same value that the text in the golden table gives.
            EXPECT_EQ(row["distance"].get<double>(), std::stod(expected->at("score"))) << row["model"] << annotation;
            // The recorded p-values went through another formula's rounding; the distances did not.
            EXPECT_DOUBLE_EQ(row["p_value"].get<double>(), std::stod(expected->at("p-value"))) << row["model"];
            EXPECT_EQ(row["psi"].get<double>(), std::stod(expected->at("PSI"))) << row["model"];
            EXPECT_EQ(row["pid"].get<double>(), std::stod(expected->at("PID"))) << row["model"];
            // The model is the second structure of the golden pair, hence the second nucleotide
            // count.
            EXPECT_EQ(row["nucleotides"], std::stoi(expected->at("nt_cnt2"))) << row["model"];
            EXPECT_GE(row["distance"].get<double>(), previous);  // best first
            previous = row["distance"].get<double>();
        }
        // The TSV holds the same rows: the header, then "model" first and the distance in full.
        const std::vector<std::string> lines = SplitLines(ReadFile(dir / "score.tsv"));
        // Stops the test before lines[1] is read from a file that is too short: six models and the
        // header need at least seven lines.
        ASSERT_GE(lines.size(), kGoldenModels.size() + 1);
        EXPECT_EQ(lines[0],
                  "model\trank\tchains\tnucleotides\tdistance\tp_value\tpsi\tpid\trmsd\trmsd_atoms\ttm_score\t"
                  "tm_score_model\tlddt\tinf_all\tinf_wc\tinf_nwc\tdi\tcorrespondence\tsequence_identity\terror");
        // Fields count from 0, so with the columns model, rank, chains, nucleotides, distance the
        // distance is field 4.
        const std::vector<std::string> first = Split(lines[1], '\t');
        EXPECT_EQ(first[0], json["models"][0]["model"]);
        EXPECT_EQ(std::stod(first[4]), json["models"][0]["distance"].get<double>());
        // The console names the reference and every model on a line of its own.
        EXPECT_NE(run.out.find("Reference: " + kReference + " (46 nucleotides in chains A,B)"), std::string::npos);
        for (const std::string& model : kGoldenModels) EXPECT_NE(run.out.find(model), std::string::npos) << model;
    }
}

// The folder is given once with a trailing slash and once without. The expected names are the same
// in both runs, with a single slash between folder and file.
TEST(ScoreCommand, SortChoosesTheOrderAndAFolderGivesItsStructuresOnly) {
    cScratchDir dir;
    // The folder holds the .out files beside the structures, which are not models.
    const tRun run = RunZelvanor("score --sort psi " + kReference + " puzzles/rp01/ --json " + Quoted(dir / "s.json"),
                                 kExamples, dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    const tJson json = ReadJson(dir / "s.json");
    std::set<std::string> models;
    // Lies above the psi of 1 that a structure scores against itself, so the first row passes the
    // check for falling values.
    double previous = 2.0;
    for (const tJson& row : json["models"]) {
        models.insert(row["model"].get<std::string>());
        EXPECT_LE(row["psi"].get<double>(), previous);
        previous = row["psi"].get<double>();
    }
    // Compared as a set, since the order is already checked in the loop. The reference lies in the
    // folder too and is therefore expected among the models.
    EXPECT_EQ(models, (std::set<std::string>{"puzzles/rp01/1_bujnicki_1_rpr.pdb", "puzzles/rp01/1_bujnicki_2_rpr.pdb",
                                             "puzzles/rp01/1_bujnicki_3_rpr.pdb", "puzzles/rp01/1_bujnicki_4_rpr.pdb",
                                             "puzzles/rp01/1_solution_0_rpr.pdb"}));
    // The reference scored against itself is at distance 0 and ranks first by distance.
    const tRun byDistance = RunZelvanor("score " + kReference + " puzzles/rp01 --json " + Quoted(dir / "d.json"),
                                        kExamples, dir.Path());
    ASSERT_EQ(byDistance.status, 0) << byDistance.err;
    const tJson first = ReadJson(dir / "d.json")["models"][0];
    EXPECT_EQ(first["model"], "puzzles/rp01/1_solution_0_rpr.pdb");
    // Superposing a structure on itself can leave a rounding error in the coordinates, so the
    // distance is compared with a tolerance, whereas psi is expected to be exactly 1.
    EXPECT_NEAR(first["distance"].get<double>(), 0.0, 1e-12);
    EXPECT_EQ(first["psi"], 1.0);
}

// Counts the residues of a chain that have a C4' or P atom, from the PDB text.
int NucleotidesOf(const fs::path& pdb, char chain) {
    // Holds the residue number with its insertion code, the five characters from index 22. A set
    // counts a residue once although it has both atoms, and a first residue that lacks its P atom
    // still counts through C4'.
    std::set<std::string> residues;
    for (const std::string& line : SplitLines(ReadFile(pdb)))
        if (line.rfind("ATOM", 0) == 0 && line.size() > 27 && line[21] == chain &&
            (line.substr(12, 4) == " C4'" || line.substr(12, 4) == " P  "))
            residues.insert(line.substr(22, 5));
    return static_cast<int>(residues.size());
}

TEST(ScoreCommand, ChainsAreFoundAndFileColonChainsNarrowsThem) {
    cScratchDir dir;
    const std::string model = kRp01 + "1_bujnicki_1_rpr.pdb";
    const int a = NucleotidesOf(kExamples / model, 'A');
    const int b = NucleotidesOf(kExamples / model, 'B');
    // With an empty chain A the expected counts for the whole file (a + b) and for chain B alone
    // (b) would be equal, and the cases could not tell narrowing from no narrowing.
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    const struct {
        std::string argument;
        std::string chains;
        int nucleotides;
    } cases[] = {{model, "A,B", a + b}, {model + ":B", "B", b}, {model + ":A,B", "A,B", a + b}};
    // Each case overwrites c.json, and the status is asserted before reading so that a failed run
    // is not judged by the file of the case before it.
    for (const auto& c : cases) {
        const tRun run = RunZelvanor("score " + kReference + " " + c.argument + " --json " + Quoted(dir / "c.json"),
                                     kExamples, dir.Path());
        ASSERT_EQ(run.status, 0) << c.argument << run.err;
        const tJson row = ReadJson(dir / "c.json")["models"][0];
        // The row names the file without the ":B" part of the argument; the chains have a field of
        // their own.
        EXPECT_EQ(row["model"], model) << c.argument;
        EXPECT_EQ(row["chains"], c.chains) << c.argument;
        EXPECT_EQ(row["nucleotides"], c.nucleotides) << c.argument;
    }
}

// The PDB text of a file's atoms between MODEL and ENDMDL lines.
std::string AsModel(int number, const fs::path& pdb) {
    std::string text = "MODEL     " + std::to_string(number) + "\n";
    // Only coordinate and TER lines are copied. An END line of the source would otherwise land
    // between the two models; the caller writes one END after the last.
    for (const std::string& line : SplitLines(ReadFile(pdb)))
        if (line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0 || line.rfind("TER", 0) == 0) text += line + "\n";
    return text + "ENDMDL\n";
}

TEST(ScoreCommand, AFileOfTwoModelsGivesItsFirstOrWithAllModelsBoth) {
    cScratchDir dir;
    const std::string rp21 = "puzzles/rp21/";
    WriteFile(dir / "two.pdb", AsModel(1, kExamples / (rp21 + "21_3dRNA_2_rpr.pdb")) +
                                   AsModel(2, kExamples / (rp21 + "21_3dRNA_3_rpr.pdb")) + "END\n");
    const std::string reference = Quoted(kExamples / (rp21 + "21_solution_2_rpr.pdb"));
    const std::string two = Quoted(dir / "two.pdb");
    const std::vector<tGoldenRow> golden = ReadGoldenPairs();
    // Looks up the recorded distance of a model file against the rp21 solution. A missing row
    // gives -1.0, which no distance equals, so the comparison fails with a readable message
    // instead of reading through a null pointer.
    const auto goldenDistance = [&](const std::string& model) {
        const tGoldenRow* row = FindGolden(golden, rp21 + "21_solution_2_rpr.pdb", rp21 + model, "0");
        return row == nullptr ? -1.0 : std::stod(row->at("score"));
    };

    // Without --all-models the run succeeds on the first model and says so in a warning. The
    // single row must then have the distance recorded for the file that was copied in as model 1.
    const tRun first = RunZelvanor("score " + reference + " " + two + " --json " + Quoted(dir / "1.json"), dir.Path());
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.err.find("warning: " + (dir / "two.pdb").string() +
                             " holds 2 models; only the first is used. Give --all-models to use each model."),
              std::string::npos)
        << first.err;
    const tJson one = ReadJson(dir / "1.json")["models"];
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]["distance"].get<double>(), goldenDistance("21_3dRNA_2_rpr.pdb"));

    const tRun all =
        RunZelvanor("score --all-models " + reference + " " + two + " --json " + Quoted(dir / "2.json"), dir.Path());
    ASSERT_EQ(all.status, 0) << all.err;
    // With every model in use nothing is left out, so the warning must be gone.
    EXPECT_EQ(all.err.find("warning"), std::string::npos) << all.err;
    std::map<std::string, double> distances;
    // The document needs a name of its own: looping over ReadJson(...)["models"] directly would
    // leave the loop with a reference into a temporary that is already destroyed.
    const tJson rows = ReadJson(dir / "2.json");
    for (const tJson& row : rows["models"])
        distances[row["model"].get<std::string>()] = row["distance"].get<double>();
    // The first model keeps the plain file name and the second gets "#2" after it. The map makes
    // the check independent of which of the two scores better.
    EXPECT_EQ(distances, (std::map<std::string, double>{{(dir / "two.pdb").string(), goldenDistance("21_3dRNA_2_rpr.pdb")},
                                                        {(dir / "two.pdb").string() + "#2",
                                                         goldenDistance("21_3dRNA_3_rpr.pdb")}}));
}

// The rp01 solution as mmCIF with its chains A and B renamed AA and BB.
void WriteLongChainSolution(const fs::path& path) {
    // auth_asym_id is the last but one item of every atom row of the converted file.
    const std::string cif = ReadGunzipped((fs::path(ZELVANOR_TEST_DATA) / "mmcif/1_solution_0_rpr.cif.gz").string());
    // Matches the chain letter and the number that end a row and writes the letter twice, so " B
    // 1" at the end of a line becomes " BB 1". The line break in the pattern keeps it from
    // touching letters elsewhere in the row.
    const std::string renamed = std::regex_replace(cif, std::regex(" ([AB]) (\\d+)\n"), " $1$1 $2\n");
    // Fails if the pattern matched nothing, in which case the tests would run on one-letter
    // chains. A fatal assertion only leaves this function, so it must return void, and callers
    // wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_NE(renamed, cif);
    WriteFile(path, renamed);
}

TEST(ScoreCommand, LongChainNamesOfMmcifAreFoundAndNamed) {
    cScratchDir dir;
    ASSERT_NO_FATAL_FAILURE(WriteLongChainSolution(dir / "long.cif"));
    const std::string model = Quoted(kExamples / (kRp01 + "1_bujnicki_1_rpr.pdb"));
    // The baseline: the same model against the PDB form of the solution with its one-letter
    // chains. The long-named file must give exactly this distance.
    const tRun plain = RunZelvanor("score " + Quoted(kExamples / kReference) + " " + model + " --json " +
                                       Quoted(dir / "plain.json"),
                                   dir.Path());
    ASSERT_EQ(plain.status, 0) << plain.err;
    const tRun all = RunZelvanor("score long.cif " + model + " --json long.json", dir.Path());
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_NE(all.out.find("Reference: long.cif (46 nucleotides in chains AA,BB)"), std::string::npos) << all.out;
    EXPECT_EQ(ReadJson(dir / "long.json")["models"][0]["distance"], ReadJson(dir / "plain.json")["models"][0]["distance"]);
    // Names the chains in reverse order, which must not change the distance.
    const tRun narrowed = RunZelvanor("score long.cif:BB,AA " + model + " --json both.json", dir.Path());
    ASSERT_EQ(narrowed.status, 0) << narrowed.err;
    EXPECT_EQ(ReadJson(dir / "both.json")["models"][0]["distance"], ReadJson(dir / "plain.json")["models"][0]["distance"]);
    // One chain is a different reference from two, so no distance is compared here, only the
    // chains that the console reports.
    const tRun one = RunZelvanor("score long.cif:AA " + model, dir.Path());
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_NE(one.out.find("in chains AA)"), std::string::npos) << one.out;
}

TEST(MatrixCommand, AFolderGivesTheMatrixOfTheEquivalentList) {
    cScratchDir dir;
    // The list the folder stands for: its structures in name order.
    std::vector<std::string> structures;
    // A directory iterator gives its entries in no fixed order, so the paths are sorted to get the
    // name order that the matrix rows are expected to have.
    for (const auto& entry : fs::directory_iterator(kExamples / "puzzles/rp21"))
        if (entry.path().extension() == ".pdb") structures.push_back(entry.path().string());
    std::sort(structures.begin(), structures.end());
    // Guards the access to expectedNames[4] below and makes a change in the folder's contents show
    // up here first.
    ASSERT_EQ(structures.size(), 5u);
    // Runs once with the built-in annotation, written "-" in the list, and once with the .out file
    // beside each structure.
    for (const bool beside : {false, true}) {
        // Each entry takes three lines: the structure, its annotation and the chain. An empty line
        // separates entries, because each ends with a line break and the next one begins with
        // another. With the files beside, "x.pdb" loses its last four characters and gets ".out".
        std::string list;
        for (const std::string& pdb : structures)
            list += (list.empty() ? "" : "\n") + pdb + "\n" +
                    (beside ? pdb.substr(0, pdb.size() - 4) + ".out" : std::string("-")) + "\nA\n";
        WriteFile(dir / "list.txt", list);
        const tRun t = RunZelvanor("-t --t-input-file list.txt --json t.json", dir.Path());
        ASSERT_EQ(t.status, 0) << t.err;
        const tRun m = RunZelvanor(std::string("matrix") + (beside ? " --3dna-beside " : " ") +
                                       Quoted(kExamples / "puzzles/rp21") + " --json m.json --tsv m.tsv --svg m.svg",
                                   dir.Path());
        ASSERT_EQ(m.status, 0) << m.err;
        const tJson matrix = ReadJson(dir / "m.json");
        // The list run and the folder run must give identical numbers, not merely close ones, so
        // any difference in order, chain or annotation between the two ways of input shows.
        EXPECT_EQ(matrix["matrix"], ReadJson(dir / "t.json")["matrix"]) << beside;
        // The names are expected as the folder given on the command line, a slash and the file
        // name.
        std::vector<std::string> expectedNames;
        for (const std::string& pdb : structures)
            expectedNames.push_back((kExamples / "puzzles/rp21").string() + "/" + fs::path(pdb).filename().string());
        EXPECT_EQ(matrix["names"], expectedNames);
        // The console labels rows by number and lists every file under its number.
        EXPECT_NE(m.out.find("  1  " + expectedNames[0] + "\n"), std::string::npos) << m.out;
        EXPECT_NE(m.out.find("Distances d(row, column):"), std::string::npos);
        // The picture names the structures by their file stems.
        const std::string svg = ReadFile(dir / "m.svg");
        EXPECT_NE(svg.find("21_3dRNA_1_rpr"), std::string::npos);
        // The full file name must not appear anywhere in the picture, so a label that keeps its
        // extension fails even if the stem is found.
        EXPECT_EQ(svg.find(".pdb"), std::string::npos);
        EXPECT_NE(ReadFile(dir / "m.tsv").find(expectedNames[4]), std::string::npos);
    }
}

TEST(CompareCommand, PrintsEveryFigureByNameAsThePairwiseJsonHasIt) {
    cScratchDir dir;
    const tRun run = RunZelvanor("compare " + kReference + " " + kRp01 + "1_bujnicki_2_rpr.pdb --json " +
                                     Quoted(dir / "c.json"),
                                 kExamples, dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    // A named table, because the pointer from FindGolden must stay valid until the last check.
    const std::vector<tGoldenRow> table = ReadGoldenPairs();
    const tGoldenRow* golden = FindGolden(table, kReference, kRp01 + "1_bujnicki_2_rpr.pdb", "0");
    ASSERT_NE(golden, nullptr);
    const tJson json = ReadJson(dir / "c.json");
    EXPECT_EQ(json["distance"].get<double>(), std::stod(golden->at("score")));
    // The log's RMSD (of the mutual nearest pairs) is pair_rmsd here: rmsd is the standard one.
    EXPECT_EQ(json["pair_rmsd"].get<double>(), std::stod(golden->at("RMSD")));
    // A name must start a line and be followed by a blank. This keeps "rmsd" from being found
    // inside "pair_rmsd" or "rmsd_atoms". The line break put before the output lets the very first
    // line match too.
    for (const char* name : {"first", "second", "distance", "p_value", "pair_rmsd", "psi", "pid", "mutual_nearest_pairs",
                             "aligned_nucleotides", "identical_aligned_nucleotides", "rotation", "translation",
                             "aligned_gssus", "rmsd", "rmsd_atoms", "tm_score", "tm_score_model", "lddt", "inf_all",
                             "inf_wc", "inf_nwc", "di", "correspondence", "sequence_identity", "global_superposition"})
        EXPECT_NE(("\n" + run.out).find(std::string("\n") + name + " "), std::string::npos) << name << "\n" << run.out;
    // Looks for the recorded digits as text, so a console figure rounded to fewer digits than the
    // golden table has fails.
    EXPECT_NE(run.out.find(golden->at("score")), std::string::npos) << run.out;
}

// Each bad command must print nothing to standard output and explain itself on standard error.
// Status 2 stands for a command line that cannot be understood, such as an unknown option or too
// few structures, and status 1 for input that cannot be used, such as a missing file or a chain
// without nucleotides.
TEST(Subcommands, BadInputGivesAMessageAndStatus) {
    cScratchDir dir;
    // A lone CA atom of an alanine: a well-formed structure file without the P or C4' atom by
    // which nucleotides are recognised.
    WriteFile(dir / "protein.pdb",
              "ATOM      1  CA  ALA A   1      11.104   6.134  -6.504  1.00  0.00           C\nEND\n");
    WriteFile(dir / "notes.out", "Strand I  Strand II  Helix\n");
    fs::create_directories(dir / "empty");
    // Gives the folder a file that is not a structure, so it has contents and still offers nothing
    // to score.
    WriteFile(dir / "empty/readme.txt", "nothing\n");
    const std::string reference = Quoted(kExamples / kReference);
    const std::string model = Quoted(kExamples / (kRp01 + "1_bujnicki_1_rpr.pdb"));
    const struct {
        std::string arguments;
        int status;
        std::string message;
    } cases[] = {
        {"score " + reference + " missing.pdb", 1, "missing.pdb: no such file or folder. Check the path."},
        {"score " + reference + " empty", 1, "empty: the folder holds no structure files"},
        {"scroe " + reference + " " + model, 2, "zelvanor: \"scroe\" is not a subcommand; the subcommands are score, "
                                                "matrix, compare, average, align"},
        {"score --colour " + reference + " " + model, 2, "zelvanor score: unrecognised option '--colour'"},
        {"score " + reference, 2, "zelvanor score: expected zelvanor score [options] REFERENCE MODEL...; 1 structure "
                                  "argument was given"},
        {"score --sort name " + reference + " " + model, 2, "--sort takes one of nucleotides, distance, p_value, psi, pid"},
        {"score --correspondence best " + reference + " " + model, 2,
         "--correspondence takes auto, numbering or alignment; \"best\" is not one of them"},
        {"score " + reference + " " + model + ":C", 1, "1_bujnicki_1_rpr.pdb: the chains \"C\" hold no nucleotides. "
                                                       "Chains with nucleotides in "},
        {"score " + reference + " " + model + ":A,C", 1, "no nucleotides in chain C named by the chains text \"A,C\""},
        {"score " + reference + " protein.pdb", 1, "protein.pdb holds no nucleotides (residues with a P or C4' atom)"},
        {"score " + reference + " notes.out", 1, "notes.out is not a structure file"},
        {"matrix " + reference + " protein.pdb", 1, "protein.pdb holds no nucleotides"},
        {"compare " + reference + " missing.pdb", 1, "missing.pdb: no such file or folder."},
        {"compare " + reference, 2, "zelvanor compare: expected zelvanor compare [options] A B"},
    };
    for (const auto& c : cases) {
        const tRun run = RunZelvanor(c.arguments, dir.Path());
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.err;
        EXPECT_EQ(run.out, "") << c.arguments;
        // The messages are fragments searched for anywhere in standard error, since the full text
        // also holds paths that differ from run to run.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << "\n" << run.err;
    }
}

TEST(ScoreCommand, KeepGoingGivesAFailedModelARowThatSaysWhy) {
    cScratchDir dir;
    WriteFile(dir / "protein.pdb",
              "ATOM      1  CA  ALA A   1      11.104   6.134  -6.504  1.00  0.00           C\nEND\n");
    // The bad model comes first and the good one second, so the check that the failed row is last
    // shows that rows are ordered by outcome and not by argument.
    const std::string arguments =
        "score " + Quoted(kExamples / kReference) + " protein.pdb " + Quoted(kExamples / (kRp01 + "1_bujnicki_1_rpr.pdb"));
    // Without --keep-going one bad model ends the whole run, and neither console rows nor a JSON
    // file may be left behind.
    const tRun stopped = RunZelvanor(arguments + " --json s.json", dir.Path());
    EXPECT_EQ(stopped.status, 1);
    EXPECT_EQ(stopped.out, "");
    EXPECT_FALSE(fs::exists(dir / "s.json"));

    // The good model is scored and the files are written, yet the status stays 1 so that a calling
    // script still notices the failure.
    const tRun going = RunZelvanor(arguments + " --keep-going --json k.json --tsv k.tsv", dir.Path());
    EXPECT_EQ(going.status, 1);
    EXPECT_NE(going.err.find("1 of 2 models could not be scored"), std::string::npos) << going.err;
    const std::vector<std::string> lines = SplitLines(going.out);
    // Fatal, because lines[3] is read next.
    ASSERT_EQ(lines.size(), 4u) << going.out;  // reference, header, two rows
    EXPECT_NE(lines[3].find("protein.pdb"), std::string::npos) << going.out;
    EXPECT_NE(lines[3].find("not scored: protein.pdb holds no nucleotides"), std::string::npos) << going.out;
    const tJson rows = ReadJson(dir / "k.json")["models"];
    EXPECT_EQ(rows[0]["rank"], 1);
    EXPECT_EQ(rows[1]["model"], "protein.pdb");
    // A failed model has null figures rather than zeros, since a distance of 0 would read as a
    // perfect match.
    EXPECT_TRUE(rows[1]["rank"].is_null());
    EXPECT_TRUE(rows[1]["distance"].is_null());
    EXPECT_NE(rows[1]["error"].get<std::string>().find("holds no nucleotides"), std::string::npos);
}

TEST(ScoreCommand, SuperposedFilesHoldEveryChainAndAtomAndLoadInPymol) {
    // The check script needs PyMOL's Python module. The import is tried in a separate process, and
    // any status other than 0 skips the test instead of failing it.
    if (!HaveTool("/usr/bin/python3") || std::system("/usr/bin/python3 -c 'import pymol' 2>/dev/null") != 0)
        GTEST_SKIP() << "PyMOL's Python module is not installed";
    cScratchDir dir;
    ASSERT_NO_FATAL_FAILURE(WriteLongChainSolution(dir / "long.cif"));
    fs::copy_file(kExamples / kReference, dir / "reference.pdb");
    // Copies the models under the short names m1.pdb and m2.pdb, from which the expected output
    // names are formed.
    for (int k = 1; k <= 2; ++k)
        fs::copy_file(kExamples / (kRp01 + "1_bujnicki_" + std::to_string(k) + "_rpr.pdb"),
                      dir / ("m" + std::to_string(k) + ".pdb"));
    // The models differ in kind: a whole PDB file, a two-chain file narrowed to chain B for
    // scoring, and an mmCIF file with two-letter chains.
    const tRun run = RunZelvanor("score reference.pdb m1.pdb m2.pdb:B long.cif --superposed out --json s.json", dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    // The reference keeps its file name, while each model gets "_superposed" before its own
    // extension, so long.cif stays mmCIF. The two script files are named after the reference.
    for (const char* file : {"reference.pdb", "m1_superposed.pdb", "m2_superposed.pdb", "long_superposed.cif",
                             "reference.pml", "reference.cxc"})
        EXPECT_TRUE(fs::exists(dir / "out" / file)) << file;
    // Runs in the scratch directory because the package folder, the PyMOL script and the JSON file
    // are passed as relative paths.
    const tRun check = RunShell("cd " + Quoted(dir.Path()) + " && /usr/bin/python3 '" +
                                    std::string(ZELVANOR_TEST_SUPPORT) + "/superposed_check.py' out out/reference.pml s.json",
                                dir.Path());
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    // PyMOL echoes the script's commands before the last line.
    ASSERT_GE(check.out.size(), 3u);
    // size() is unsigned, so on output shorter than three characters size() - 3 would wrap round
    // and substr would throw; the assertion above stops the test first.
    EXPECT_EQ(check.out.substr(check.out.size() - 3), "ok\n") << check.out << check.err;
    // The compare subcommand writes the same package for its pair.
    const tRun pair = RunZelvanor("compare reference.pdb long.cif --superposed pair", dir.Path());
    ASSERT_EQ(pair.status, 0) << pair.err;
    EXPECT_TRUE(fs::exists(dir / "pair/long_superposed.cif"));
    // The script must load the file by its bare name, which works when it is run from the package
    // folder and lets that folder be moved.
    EXPECT_NE(ReadFile(dir / "pair/reference.pml").find("load long_superposed.cif, long_superposed"), std::string::npos);
}

TEST(Subcommands, HelpAndVersion) {
    cScratchDir dir;
    for (const char* command : {"score", "matrix", "compare", "average", "align"}) {
        const tRun run = RunZelvanor(std::string(command) + " --help", dir.Path());
        EXPECT_EQ(run.status, 0) << command;
        // rfind with start position 0 can match only at the beginning, so the usage line must be
        // the first thing printed.
        EXPECT_EQ(run.out.rfind(std::string("Usage: zelvanor ") + command + " [options]", 0), 0u) << run.out;
        EXPECT_NE(run.out.find("--threads"), std::string::npos) << command;
        EXPECT_EQ(run.err, "");
    }
    const tRun version = RunZelvanor("--version", dir.Path());
    EXPECT_EQ(version.status, 0);
    // regex_match must cover the entire output, so any text before the name or after the line
    // break fails.
    EXPECT_TRUE(std::regex_match(version.out, std::regex("zelvanor [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << version.out;
}

// The two runs are chained: average writes avg/average.aver and align then takes that file
// together with the folder. A failed first run therefore ends the test, as the second would have
// no input.
TEST(Subcommands, AverageAndAlignRunOnFilesAndFolders) {
    cScratchDir dir;
    const std::string folder = Quoted(kExamples / "puzzles/rp21");
    const tRun average = RunZelvanor("average --3dna-beside " + folder + " -o avg --json avg.json", dir.Path());
    ASSERT_EQ(average.status, 0) << average.err;
    EXPECT_TRUE(fs::exists(dir / "avg/average.aver"));
    // One input for each of the five structures in the rp21 folder; the .out files beside them are
    // not counted.
    EXPECT_EQ(ReadJson(dir / "avg.json")["inputs"].size(), 5u);
    const tRun align = RunZelvanor("align avg/average.aver " + folder + " -o aligned", dir.Path());
    ASSERT_EQ(align.status, 0) << align.err;
    // The line searched for carries the label "aver", and align.xml must be in the folder given
    // with -o.
    EXPECT_NE(align.out.find(" - aver : "), std::string::npos) << align.out;
    EXPECT_TRUE(fs::exists(dir / "aligned/align.xml"));
}

}  // namespace
}  // namespace zelvanor
