// Inputs that are legal but probably not meant give a warning and change nothing else; inputs
// and outputs that fail give a message naming the file and status 1.

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/gzip_files.hpp"
#include "../support/run_zelvanor.hpp"

namespace zelvanor {
namespace {

namespace fs = std::filesystem;
using testing_support::cScratchDir;
using testing_support::ReadFile;
using testing_support::RunZelvanor;
using testing_support::tRun;
using testing_support::WriteFile;
using testing_support::WriteGzipped;

// Runs the program on questionable or bad input and checks its exit status, its messages and the
// files it leaves. The helpers build command lines and damaged variants of the rp21 solution, and
// WriteFixtures puts these into a new scratch folder for each case of one large table. A run that
// only warns is followed by a baseline run with the questionable part removed or replaced, and the
// two must agree in console text and files. Expected texts are partly computed from the same
// helpers, so a change to a helper can move both the input and the expected message.
const fs::path kPuzzle = fs::path(ZELVANOR_EXAMPLES) / "puzzles" / "rp21";
// A path without extension: ".pdb" is added for the structure and ".out" for its 3DNA output.
// Being absolute or not depends on the build setting, so it is used as it stands in every command
// and message.
const std::string kSolution = (kPuzzle / "21_solution_2_rpr").string();
const std::string kModel = (kPuzzle / "21_3dRNA_1_rpr").string();
const std::string kRp03Native = (fs::path(ZELVANOR_EXAMPLES) / "puzzles" / "rp03" / "3_solution_0_rpr").string();
const std::string kSampleAverage = (fs::path(ZELVANOR_TEST_DATA) / "average" / "sample.aver").string();
// A stored average with the coordinates 123456.789 and 1e300.
const std::string kExtremeAverage = (fs::path(ZELVANOR_TEST_DATA) / "average" / "extreme_values.aver").string();

// The pairwise task on the solution and a model of one puzzle; `first` replaces the first
// structure's options.
std::string Pairwise(const std::string& first, const std::string& extra = "", const std::string& folder = "out") {
    // The second structure, the file prefix and, by default, the output folder are fixed, so two
    // command lines differ only in what a case changes. `extra` comes last and takes any further
    // options.
    return "-p " + first + " --p-input-pdb2 " + kModel + ".pdb --p-input-3dna2 " + kModel +
           ".out --p-input-chain2 A --p-output-path " + folder + " --p-output-file-prefix r " + extra;
}

std::string First(const std::string& pdb, const std::string& dna, const std::string& chains) {
    // The quotes keep an empty value as an argument of its own, as in the mmCIF cases, which give
    // no 3DNA file.
    return "--p-input-pdb1 '" + pdb + "' --p-input-3dna1 '" + dna + "' --p-input-chain1 '" + chains + "'";
}

// Must stay below kSolution: objects at namespace scope are initialised in the order of their
// definitions within a file, and this one reads that string.
const std::string kPlainFirst = First(kSolution + ".pdb", kSolution + ".out", "A");

// Console lines without the timing, which differs run to run, sorted because structures load
// in parallel and report in any order.
std::vector<std::string> Untimed(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> kept;
    // Drops the whole line wherever "time: " stands in it. Repeated lines are kept, so a message
    // printed twice in one run and once in the other still shows as a difference.
    for (std::string line; std::getline(in, line);)
        if (line.find("time: ") == std::string::npos) kept.push_back(line);
    std::sort(kept.begin(), kept.end());
    return kept;
}

std::vector<std::pair<std::string, std::string>> FilesIn(const fs::path& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    // A folder that does not exist counts as empty instead of throwing. The test relies on this
    // both for runs that make no output folder and for its deliberately absent folder "none".
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.emplace_back(entry.path().filename().string(), ReadFile(entry.path()));
    // Directory iteration has no set order, so the list is sorted by name to make two folders
    // comparable with ==. Each pair carries the contents too, so a changed file is noticed as well
    // as a missing one.
    std::sort(files.begin(), files.end());
    return files;
}

// Three lines, without the blank line that separates groups. Callers add that themselves, which
// lets them build lists with too few or too many separators.
std::string Group(const std::string& stem) { return stem + ".pdb\n" + stem + ".out\nA\n"; }

std::string Task(const std::string& type, const std::string& parameters) {
    // Each task reads list.txt, so two task files differ only in type and parameters. `parameters`
    // must be whole lines ending in a newline, or empty.
    return "<task-file>\n<task type=\"" + type + "\"/>\n<arguments>\n"
           "<argument name=\"input-file\" value=\"list.txt\"/>\n</arguments>\n<dravex-parameters>\n" +
           parameters + "</dravex-parameters>\n</task-file>\n";
}

// The solution's 3DNA output with the residue names of strand I's first four pairs changed
// (C, C, G, G become G, G, C, C): the same pairs, which the comparison reads, with bases that
// are not the PDB file's.
std::string RenamedBases() {
    std::string pairs = ReadFile(kSolution + ".out");
    // Moves to the start of the line after the "Strand I" heading, where the first pair stands.
    std::size_t at = pairs.find('\n', pairs.find("Strand I")) + 1;
    for (int line = 0; line < 4; ++line, at = pairs.find('\n', at) + 1) {
        // Finds the letter inside the first brackets of the pair. In ":[..C]C-----G[..G]:" that is
        // the first C, and the second one, two characters on past the "]", is the same base again.
        const std::size_t field = pairs.find(":[..", at) + 4;
        const char renamed = pairs[field] == 'C' ? 'G' : 'C';
        // Both letters change together, so ":[..C]C-----G[..G]:" becomes ":[..G]G-----G[..G]:".
        // Residue numbers and the partner on the other strand stay, so the pair still matches
        // residues of the PDB file. The first pair gives the message "A-1 is G in the 3DNA file
        // but C in the PDB file", and the four lines give its "4 of 14".
        pairs[field] = renamed;
        pairs[field + 2] = renamed;
    }
    return pairs;
}

// A model of the solution as a MODEL ... ENDMDL block.
std::string Model(int number) {
    std::string atoms;
    std::istringstream in(ReadFile(kSolution + ".pdb"));
    // Copies atom records only, so that no other record of the solution, such as an END, lands
    // between MODEL and ENDMDL.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0) atoms += line + "\n";
    return "MODEL        " + std::to_string(number) + "\n" + atoms + "ENDMDL\n";
}

// The solution with every third atom's coordinate of column `first` (31, 39 or 47: x, y or z)
// replaced by an eight-column text, and the number of the first line so changed: a third of the
// atoms at -inf compared with the solution gave "Distance: 0".
std::pair<std::string, int> EveryThirdAtom(std::size_t first, const std::string& field) {
    std::istringstream in(ReadFile(kSolution + ".pdb"));
    std::string text;
    int lineNumber = 0, atoms = 0, firstChanged = 0;
    for (std::string line; std::getline(in, line);) {
        // Counts every line, not just atoms, because the program's messages give the line number
        // in the file.
        ++lineNumber;
        // The count of atoms rises only when the line is an atom record, as && stops before it
        // otherwise. The 3rd, 6th, 9th and so on are changed.
        if ((line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0) && ++atoms % 3 == 0) {
            // PDB columns count from 1 and string positions from 0. `field` must be eight
            // characters wide to keep later columns in place. The table passes "" where it wants
            // only the line number, which does not depend on the text.
            line.replace(first - 1, 8, field);
            if (firstChanged == 0) firstChanged = lineNumber;
        }
        text += line + "\n";
    }
    return {text, firstChanged};
}

// An mmCIF table of three atoms whose third, on line 13, has the z coordinate `z`.
std::string ThreeAtomsAsMmcif(const std::string& z) {
    return "data_three\nloop_\n_atom_site.group_PDB\n_atom_site.label_atom_id\n_atom_site.label_comp_id\n"
           "_atom_site.label_asym_id\n_atom_site.label_seq_id\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n"
           "_atom_site.Cartn_z\nATOM P G A 1 1.0 2.0 3.0\nATOM \"C4'\" G A 1 4.0 5.0 6.0\nATOM P C A 2 7.0 8.0 " +
           z + "\n";
}

// The solution after REMARK lines that make the whole text `size` bytes long.
std::string PaddedSolution(std::size_t size) {
    // `size` must exceed the solution's own length by at least 7, the shortest closing line; the
    // unsigned subtraction below would otherwise wrap round. A full filler line is 81 bytes with
    // its newline, and the loop keeps 8 bytes back for the closing line.
    const std::string pdb = ReadFile(kSolution + ".pdb");
    std::string text;
    while (text.size() + pdb.size() + 81 + 8 <= size) text += "REMARK 99 " + std::string(70, 'x') + "\n";
    // "REMARK" and the newline take 7 bytes, and spaces fill what is left. If 50 bytes remain
    // beside the solution and the filler, 43 spaces make the line exactly 50, so the total hits
    // `size` to the byte.
    text += "REMARK" + std::string(size - pdb.size() - text.size() - 7, ' ') + "\n";
    return text + pdb;
}

// The common end of the coordinate messages. It starts with the full stop because it follows
// straight after the reason, and it has no newline because not every case checks for one.
const std::string kCoordinateAdvice =
    ". Coordinates must be finite numbers of at most 100000 Å in magnitude; correct or remove the atom record.";

// The fixtures every case may name, written into the case's working folder.
void WriteFixtures(const fs::path& dir) {
    std::string pairs = ReadFile(kSolution + ".out");
    const std::size_t header = pairs.find('\n', pairs.find("Strand I")) + 1;
    // Puts one more pair, naming residues 901 and 924, ahead of the real ones. The real pairs are
    // untouched, so the result must equal that of the plain run once the pair has been reported.
    pairs.insert(header, "  99   (0.011) ....>A:.901_:[..C]C-----G[..G]:.924_:A<.... (0.024)     |\n");
    WriteFile(dir / "foreign_pair.out", pairs);
    WriteFile(dir / "empty.out", "");
    WriteFile(dir / "plain_file", "not a folder\n");
    WriteFile(dir / "odd.cfg", "Threads: two\n");
    WriteFile(dir / "keys.cfg", "algo: RECALC\n");
    WriteFile(dir / "long.cfg", std::string(100000, 'x') + "\n");
    WriteFile(dir / "list.txt", Group(kSolution) + "\n" + Group(kModel));
    WriteFile(dir / "trailing.txt", Group(kSolution) + "\n" + Group(kModel) + "\n\n\n");
    WriteFile(dir / "joined.txt", Group(kSolution) + Group(kModel));
    WriteFile(dir / "first.txt", Group(kSolution));
    WriteFile(dir / "gap.txt", Group(kSolution) + "\n\n" + Group(kModel));
    WriteFile(dir / "known.xml", Task("all-to-all", ""));
    WriteFile(dir / "unknown_parameter.xml", Task("all-to-all", "<parameter name=\"p_neck_shfit\" value=\"4\"/>\n"));
    WriteFile(dir / "unknown_type.xml", Task("all-to-al", ""));
    WriteFile(dir / "renamed_bases.out", RenamedBases());
    WriteFile(dir / "paths.txt", kSolution + ".pdb\n" + kModel + ".pdb\n" + kSolution + ".pdb\n");
    WriteFile(dir / "letters.xml", Task("all-to-all", "<parameter name=\"p_neck_shift\" value=\"abc\"/>\n"));
    // The baseline for letters.xml: a value that is not a number must act exactly like a written
    // 0.
    WriteFile(dir / "zero.xml", Task("all-to-all", "<parameter name=\"p_neck_shift\" value=\"0\"/>\n"));
    WriteFile(dir / "models.pdb", Model(1) + Model(2) + Model(3));
    WriteFile(dir / "minus_inf.pdb", EveryThirdAtom(31, "  -1e999").first);
    WriteFile(dir / "huge.pdb", EveryThirdAtom(39, "  1.5e05").first);
    // Too small for a double, so it must be read as 0. The run is compared with zero.pdb, which
    // has a plain 0.000 in the same columns of the same atoms.
    WriteFile(dir / "underflow.pdb", EveryThirdAtom(47, "  1e-999").first);
    WriteFile(dir / "zero.pdb", EveryThirdAtom(47, "   0.000").first);
    WriteFile(dir / "infinite.cif", ThreeAtomsAsMmcif("1e999"));
    // Exactly 1048576 bytes unpacked, which a limit of 1 MiB must still accept. The next file has
    // one byte more and must be refused under that limit but pass under the default.
    WriteGzipped((dir / "mib.pdb.gz").string(), PaddedSolution(std::size_t{1} << 20));
    WriteGzipped((dir / "over.pdb.gz").string(), PaddedSolution((std::size_t{1} << 20) + 1));
    WriteGzipped((dir / "huge.cif.gz").string(), ThreeAtomsAsMmcif("-2.5e5"));
    fs::create_directories(dir / "folder");
    fs::create_directories(dir / "sink");
    // Every write to /dev/full fails with "No space left on device", so a log of this name opens
    // but cannot be written. The folder must exist before the link is made in it.
    fs::create_symlink("/dev/full", dir / "sink" / "full.xml");
}

// One run and what is expected of it. The members are filled by position in the table, so their
// order must not change, and a new one belongs at the end with a default value.
struct tCase {
    const char* name;
    std::string arguments;
    int status;
    // Must occur somewhere in standard error. Empty is stricter, not looser: standard error must
    // then be empty too.
    std::string errorFragment;
    // For a warning: the run without the questionable input, whose console text and files
    // the warned run must match.
    std::string baseline;
    // Standard output must still hold this (nothing asked of it when empty).
    std::string outputFragment = "";
};

TEST(InputChecks, WarningsChangeNothingElseAndFailuresEndWithStatusOne) {
    // The expected line numbers are worked out here from the solution itself, before any fixture
    // is written. An empty baseline means that no second run is made, as in the failures and in
    // warnings whose result has no plain counterpart.
    const std::vector<tCase> cases = {
        // Warnings.
        {"chain without nucleotides", Pairwise(First(kSolution + ".pdb", kSolution + ".out", "AZ")), 0,
         "warning: " + kSolution + ".pdb: no nucleotides in chain Z named by the chains text \"AZ\"; chains with "
         "nucleotides: A.",
         Pairwise(kPlainFirst)},
        {"exclusion of a missing residue", Pairwise(kPlainFirst, "--p-exclusion-list1 'A-999'"), 0,
         "the exclusion A-999 names no nucleotide of chains A", Pairwise(kPlainFirst)},
        {"range of missing residues", Pairwise(kPlainFirst, "--p-ranges1 'A-1:A-9999;A-5000:A-6000'"), 0,
         "the range A-5000:A-6000 names no nucleotide", Pairwise(kPlainFirst, "--p-ranges1 'A-1:A-9999'")},
        {"pair naming a missing residue", Pairwise(First(kSolution + ".pdb", "foreign_pair.out", "A")), 0,
         "warning: foreign_pair.out: 1 of ", Pairwise(kPlainFirst)},
        {"3DNA file without pairs", Pairwise(First(kSolution + ".pdb", "empty.out", "A")), 0,
         "warning: empty.out: no base pair matches a residue of " + kSolution + ".pdb (chains A); is it the 3DNA "
         "output for this structure?",
         ""},
        {"unreadable thread count", Pairwise(kPlainFirst, "-c odd.cfg"), 0,
         "warning: odd.cfg line 1: Threads: \"two\" is not a number; 0 (the scheduler's choice) is used.",
         Pairwise(kPlainFirst)},
        {"configuration line of 100,000 characters", Pairwise(kPlainFirst, "-c long.cfg"), 0,
         "warning: long.cfg line 1: \"" + std::string(48, 'x') + "...\" is not a \"Key: value\" line; it is ignored.\n",
         Pairwise(kPlainFirst)},
        {"key in the wrong case", Pairwise(kPlainFirst, "-c keys.cfg"), 0, "did you mean \"Algo:\"?",
         Pairwise(kPlainFirst)},
        {"configuration that cannot be opened", Pairwise(kPlainFirst, "-c none.cfg"), 0,
         "warning: none.cfg: the run configuration cannot be opened; the default settings are used. Relative paths "
         "are resolved against ",
         Pairwise(kPlainFirst)},
        {"group of five lines", "-t --t-input-file joined.txt", 0,
         "warning: joined.txt group 1 (line 1): 6 lines, but a group holds at most four", "-t --t-input-file first.txt"},
        {"unknown task parameter", "-x unknown_parameter.xml", 0, "the parameter \"p_neck_shfit\" is not one",
         "-x known.xml"},
        {"3DNA bases other than the PDB file's", Pairwise(First(kSolution + ".pdb", "renamed_bases.out", "A")), 0,
         "warning: renamed_bases.out: 4 of 14 base pairs name bases other than those of the same residues in " +
             kSolution + ".pdb (first: A-1 is G in the 3DNA file but C in the PDB file); it is probably the 3DNA "
                         "output of another structure.\n",
         Pairwise(kPlainFirst)},
        // The user's case: rp21's 3DNA output for rp03's native (11 of its 14 pairs disagree,
        // counted apart from the program).
        {"3DNA output of another structure",
         Pairwise(First(kRp03Native + ".pdb", kSolution + ".out", "A")), 0,
         "warning: " + kSolution + ".out: 11 of 14 base pairs name bases other than those of the same residues in " +
             kRp03Native + ".pdb (first: A-2 is C in the 3DNA file but U in the PDB file); it is probably the 3DNA "
                           "output of another structure.\n",
         ""},
        {"task parameter that is not a number", "-x letters.xml", 0,
         "warning: letters.xml: the parameter \"p_neck_shift\" value \"abc\" is not a number; 0 is used.\n",
         "-x zero.xml"},
        {"PDB file of several models", Pairwise(First("models.pdb", kSolution + ".out", "A")), 0,
         "warning: models.pdb: the file has 3 models; only the first is compared.\n", "", "\nWATCH OUT: "},
        // Mends: accepted or refused where the outcome used to pass for something else.
        {"blank lines after the last group", "-t --t-input-file trailing.txt", 0, "", "-t --t-input-file list.txt"},
        {"3DNA path that is a folder", Pairwise(First(kSolution + ".pdb", "folder", "A")), 1,
         "folder could not be read: it is a folder, not a file.", ""},
        {"PDB path that is a folder", Pairwise(First("folder", kSolution + ".out", "A")), 1,
         "folder could not be read: it is a folder, not a file.", ""},
        {"log on a full device", Pairwise(kPlainFirst, "--p-log-file full.xml", "sink"), 1,
         "Cannot write sink/full.xml: No space left on device", ""},
        {"align log on a full device",
         "-l --l-input-file '" + kSampleAverage + "' --l-dataset-file list.txt --l-output-path sink --l-log-file full.xml",
         1, "Cannot write sink/full.xml: No space left on device", ""},
        {"list of one path per line", "-t --t-input-file paths.txt", 1,
         "Error: the input file paths.txt group 1 names " + kModel +
             ".pdb as its 3DNA file, but it holds atom records (ATOM/HETATM lines) and no base-pair block: it is a "
             "structure file. A list holds one group per structure, on consecutive lines: the PDB file, its 3DNA "
             "output file, the chains",
         ""},
        // Coordinates no structure has: the line and the value, before any comparison.
        {"a third of the atoms at -inf", Pairwise(First("minus_inf.pdb", kSolution + ".out", "A")), 1,
         "Problem when parsing the input structre minus_inf.pdb: minus_inf.pdb line " +
             std::to_string(EveryThirdAtom(31, "").second) + ": the x coordinate (\"-1e999\") is not a finite number" +
             kCoordinateAdvice + "\n",
         ""},
        {"coordinate beyond 100000 A", Pairwise(First("huge.pdb", kSolution + ".out", "A")), 1,
         "huge.pdb line " + std::to_string(EveryThirdAtom(39, "").second) +
             ": the y coordinate (\"1.5e05\") is beyond 100000 Å" + kCoordinateAdvice + "\n",
         ""},
        {"coordinate that underflows to 0", Pairwise(First("underflow.pdb", kSolution + ".out", "A")), 0, "",
         Pairwise(First("zero.pdb", kSolution + ".out", "A"))},
        {"built-in annotation of a -inf coordinate", "--annotate minus_inf.pdb", 1,
         "minus_inf.pdb: line " + std::to_string(EveryThirdAtom(31, "").second) +
             ": the x coordinate (\"-1e999\") is not a finite number" + kCoordinateAdvice,
         ""},
        {"infinite mmCIF coordinate", Pairwise(First("infinite.cif", "", "A")), 1,
         "infinite.cif could not be read as mmCIF: line 13 (atom record 3): the z coordinate (\"1e999\") is not a "
         "finite number" + kCoordinateAdvice + "\n",
         ""},
        {"gzipped mmCIF coordinate beyond 100000 A", Pairwise(First("huge.cif.gz", "", "A")), 1,
         "huge.cif.gz could not be read as mmCIF: line 13 (atom record 3): the z coordinate (\"-2.5e5\") is beyond "
         "100000 Å" + kCoordinateAdvice + "\n",
         ""},
        {"stored average with a coordinate of 1e300",
         "-l --l-input-file '" + kExtremeAverage + "' --l-dataset-file list.txt --l-output-path out --l-log-file a.xml",
         1,
         kExtremeAverage + ": atom 2 of chain 1 of model 1 (atom \" C4'\" of residue A-2) of the stored structure: the "
                           "z coordinate (\"123456.789\") is beyond 100000 Å, which no structure has: the file is "
                           "damaged. Build the average again with the average task (-a).\n",
         ""},
        // Gzip files unpack to at most --gzip-limit MiB (2048 when absent).
        {"gzip file one byte beyond --gzip-limit", Pairwise(First("over.pdb.gz", kSolution + ".out", "A"),
                                                            "--gzip-limit 1"),
         1,
         "over.pdb.gz unpacks to more than 1 MiB, the most a gzipped structure file may unpack to (set by "
         "--gzip-limit, in MiB). Check that it is the structure meant, or give a larger --gzip-limit.\n",
         ""},
        {"built-in annotation of a gzip file beyond --gzip-limit", "--gzip-limit 1 --annotate over.pdb.gz", 1,
         "over.pdb.gz unpacks to more than 1 MiB", ""},
        {"gzip file of exactly --gzip-limit",
         Pairwise(First("mib.pdb.gz", kSolution + ".out", "A"), "--gzip-limit 1"), 0, "", Pairwise(kPlainFirst)},
        {"gzip file within the default limit", Pairwise(First("over.pdb.gz", kSolution + ".out", "A")), 0, "",
         Pairwise(kPlainFirst)},
        {"--gzip-limit of a fraction", Pairwise(kPlainFirst, "--gzip-limit 1.5"), 2,
         "the option '--gzip-limit' needs a whole number of MiB from 1 to 1073741824, not \"1.5\"\nRun 'zelvanor "
         "--help' for the options.\n",
         ""},
        {"--gzip-limit of 0", Pairwise(kPlainFirst, "--gzip-limit 0"), 2,
         "the option '--gzip-limit' needs a whole number of MiB from 1 to 1073741824, not \"0\"", ""},
        {"empty group", "-t --t-input-file gap.txt", 1,
         "the input file gap.txt has an empty group 2 (line 5); separate the groups by a single blank line.", ""},
        {"unknown task type", "-x unknown_type.xml", 1,
         "There was a problem parsing the XML input file: the task type \"all-to-al\" is not one of pairwise, "
         "average, align, all-to-all",
         ""},
        {"no selected chain", Pairwise(First(kSolution + ".pdb", kSolution + ".out", "Z")), 1,
         ". Check your specification.\nChains with nucleotides in " + kSolution + ".pdb: A\n", ""},
        {"relative path that cannot be opened", Pairwise(First(kSolution + ".pdb", "missing.out", "A")), 1,
         "missing.out could not be opened. Relative paths are resolved against ", ""},
        {"output folder that cannot be made", Pairwise(kPlainFirst, "", "plain_file/out"), 1,
         "Cannot create the output folder plain_file/out: ", ""},
    };
    for (const tCase& c : cases) {
        // Each case has its own folder, so output left by one cannot hide a failure of the next.
        // It is also the working folder, which is why the arguments can name fixtures by bare file
        // name.
        const cScratchDir dir;
        WriteFixtures(dir.Path());
        const tRun run = RunZelvanor(c.arguments, dir.Path());
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
        if (c.errorFragment.empty())
            EXPECT_EQ(run.err, "") << c.name;
        else
            EXPECT_NE(run.err.find(c.errorFragment), std::string::npos) << c.name << "\n" << run.err;
        if (!c.outputFragment.empty()) {
            EXPECT_NE(run.out.find(c.outputFragment), std::string::npos) << c.name << "\n" << run.out;
        }
        if (c.status != 0) {
            // "none" is never created and so stands for an empty list. A failing run may leave the
            // folder "out" behind, but no file in it.
            EXPECT_EQ(FilesIn(dir / "out"), FilesIn(dir / "none")) << c.name << ": files written";
        }
        if (c.baseline.empty()) continue;
        // Read before the folder is removed, because the baseline writes to the same place under
        // the same names. Sharing the folder keeps paths in the console text equal, and removing
        // it keeps the first run's files from passing as the baseline's.
        const auto files = FilesIn(dir / "out");
        fs::remove_all(dir / "out");
        const tRun baseline = RunZelvanor(c.baseline, dir.Path());
        // A baseline that fails or warns proves nothing about the case, so it must succeed in
        // silence. Failure here ends the whole test, and later cases do not run.
        ASSERT_EQ(baseline.status, 0) << c.name << "\n" << baseline.err;
        EXPECT_EQ(baseline.err, "") << c.name;
        EXPECT_EQ(Untimed(run.out), Untimed(baseline.out)) << c.name;
        // Names and contents must both match. A task that writes nothing to "out" gives two empty
        // lists, and then the console text alone decides.
        EXPECT_EQ(files, FilesIn(dir / "out")) << c.name;
    }
}

}  // namespace
}  // namespace zelvanor
