/*
 * Runs the built tool on pairs of structures, from command-line options and from XML task files,
 * and checks what it prints and writes. Helpers build the argument text, pull the distance out of
 * the console, parse the XML log and cut coordinates out of PDB lines; the tests compare these
 * with golden rows or with figures worked out on the spot. Golden numbers pass through the same
 * six-digit formatting as the tool's output before they are compared. Each test works in its own
 * scratch folder, but runs inside one test often reuse file names, so the order of runs and reads
 * matters.
 */
#include "app/pairwise_task.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/golden_pairs.hpp"
#include "../support/pdb_text.hpp"
#include "../support/run_zelvanor.hpp"
#include "rapidxml.hpp"
#include "base/geometry.hpp"

namespace zelvanor {
namespace {

namespace fs = std::filesystem;
using testing_support::cScratchDir;
using testing_support::FindGolden;
using testing_support::ReadGoldenPairs;
using testing_support::Split;
using testing_support::tGoldenRow;
using testing_support::Quoted;
using testing_support::ReadFile;
using testing_support::RunZelvanor;
using testing_support::SplitLines;
using testing_support::WriteFile;

const fs::path kExamples = ZELVANOR_EXAMPLES;

// Default stream formatting keeps six significant digits, so 0.48728612 becomes "0.487286". Golden
// values go through here to be compared as text with what the tool prints.
std::string Fmt(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Swaps the last four characters for ".out", so "a/x.pdb" gives "a/x.out". The name must end in a
// three-letter extension, and the 3DNA file must lie beside the PDB file.
std::string DnaFor(const std::string& pdb) { return pdb.substr(0, pdb.size() - 4) + ".out"; }

// The XML log of one run, parsed.
class cLog {
public:
    // rapidxml parses in place and needs a terminating zero, hence the writable copy with '\0'
    // added. The copy also lets a log be compared after its file has been overwritten by a later
    // run.
    explicit cLog(const std::string& text) : buffer_(text.begin(), text.end()) {
        buffer_.push_back('\0');
        doc_.parse<0>(buffer_.data());
    }
    // An absent element gives "<missing>", which keeps it apart from an element that is present
    // but empty. The dravex and result elements themselves must exist, as the lookups are chained
    // without a check.
    std::string Result(const char* name) const {
        const auto* node = doc_.first_node("dravex")->first_node("result")->first_node(name);
        return node ? std::string(node->value(), node->value_size()) : "<missing>";
    }
    // Reads from the meta branch, where Result reads from the result branch. An absent element and
    // an absent attribute both give "<missing>", so a test for "" proves the attribute is there.
    std::string Attribute(const char* element, const char* name) const {
        const auto* node = doc_.first_node("dravex")->first_node("meta")->first_node(element);
        const auto* attribute = node ? node->first_attribute(name) : nullptr;
        return attribute ? attribute->value() : "<missing>";
    }
    // Brackets are turned into commas and the empty parts dropped, so a text like "[1,0][0,1]"
    // becomes ",1,0,,0,1," and yields 1, 0, 0, 1. Rows are flattened in the order they are
    // written.
    std::vector<double> Numbers(const char* name) const {
        std::string text = Result(name);
        for (char& c : text)
            if (c == '[' || c == ']') c = ',';
        std::vector<double> values;
        for (const auto& part : Split(text, ','))
            if (!part.empty()) values.push_back(std::strtod(part.c_str(), nullptr));
        return values;
    }

private:
    // The parsed nodes point into this buffer, so it must not change or be freed while doc_ is in
    // use. Being declared first, it is destroyed last.
    std::vector<char> buffer_;
    rapidxml::xml_document<> doc_;
};

// Both 3DNA names are derived from the PDB names. The text ends without a space, so options
// appended by a caller must begin with one.
std::string PairwiseArguments(const fs::path& pdb1, const std::string& chains1, const fs::path& pdb2,
                              const std::string& chains2) {
    return "-p --p-input-pdb1 " + Quoted(pdb1) + " --p-input-3dna1 " + Quoted(DnaFor(pdb1.string())) +
           " --p-input-chain1 '" + chains1 + "' --p-input-pdb2 " + Quoted(pdb2) + " --p-input-3dna2 " +
           Quoted(DnaFor(pdb2.string())) + " --p-input-chain2 '" + chains2 + "'";
}

// The time follows "matching..." with no line break between them. Group 1 is the optional exponent
// of the time, as in 5e-05, which makes the distance group 2.
const std::regex kConsole(R"(Starting matching\.\.\.Comparison time: [0-9.]+(e[-+][0-9]+)?s\nDistance: ([^\n]*)\n)");

// The distance printed by a successful run; fails the test when the console text is not the
// joined time line and the distance line.
std::string PrintedDistance(const std::string& out) {
    std::smatch match;
    // regex_match needs the whole text to fit, so an extra line before or after also fails. The
    // failure is recorded without stopping the test, and the caller carries on with an empty
    // string.
    if (!std::regex_match(out, match, kConsole)) {
        ADD_FAILURE() << "console text: " << out;
        return "";
    }
    return match[2];
}

// Splits a golden field that holds several numbers, such as the nine of a rotation, and keeps them
// at the precision of the file.
std::vector<double> Column(const tGoldenRow& row, const char* name) {
    std::vector<double> values;
    for (const auto& part : Split(row.at(name), ',')) values.push_back(std::strtod(part.c_str(), nullptr));
    return values;
}

// Leaves out the TER line, so the number of lines returned is the number of written atoms.
std::vector<std::string> AtomLines(const std::string& pdbText) {
    std::vector<std::string> atoms;
    for (const auto& line : SplitLines(pdbText))
        if (line.rfind("ATOM", 0) == 0) atoms.push_back(line);
    return atoms;
}

// PDB coordinates sit in fixed columns: three fields of eight characters starting at offsets 30,
// 38 and 46. Splitting on spaces would not do, since full fields touch. A line too short for the
// fields, such as an empty one, makes substr throw.
t3DCoords CoordsOf(const std::string& atomLine) {
    return {std::stod(atomLine.substr(30, 8)), std::stod(atomLine.substr(38, 8)), std::stod(atomLine.substr(46, 8))};
}

// The first ATOM line of a PDB file that belongs to the given chain.
std::string FirstInputAtom(const fs::path& pdb, char chain) {
    // The chain letter is at offset 21, so shorter lines are passed over before it is read. HETATM
    // counts as well, unlike in AtomLines, because an input may store a nucleotide under that
    // record.
    for (const auto& line : SplitLines(ReadFile(pdb)))
        if ((line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0) && line.size() > 21 && line[21] == chain)
            return line;
    return "";
}

// Checks that the file ends in a TER line of exactly 22 characters: 6 for the record name, 5 for
// the serial, 10 spaces and the chain letter. The serial is handed back through the pointer, the
// letter as the result. The text must have at least one line.
char TerChar(const std::string& pdbText, int* serial) {
    const auto lines = SplitLines(pdbText);
    const std::string& ter = lines.back();
    EXPECT_EQ(ter.size(), 22u) << ter;
    EXPECT_EQ(ter.substr(0, 6), "TER   ");
    EXPECT_EQ(ter.substr(11, 10), std::string(10, ' '));
    *serial = std::stoi(ter.substr(6, 5));
    return ter.back();
}

// extra is "1" or "0": it picks the golden row and also decides whether the run gets the switch
// -s.
struct tPairCase {
    const char* pdb1;
    const char* pdb2;
    const char* extra;
};

// Runs each pair once and follows the result through console, log, Jmol script and both PDB files.
// The pairs include the native in first and in second place, runs with and without the extra
// superposition, and structures of two different puzzles.
TEST(PairwiseTask, RealPairsGiveTheGoldenFiguresAndTheViewingPackage) {
    const auto golden = ReadGoldenPairs();
    ASSERT_FALSE(golden.empty());
    const tPairCase cases[] = {
        {"puzzles/rp01/1_solution_0_rpr.pdb", "puzzles/rp01/1_bujnicki_1_rpr.pdb", "1"},
        {"puzzles/rp01/1_bujnicki_2_rpr.pdb", "puzzles/rp01/1_solution_0_rpr.pdb", "0"},
        {"puzzles/rp03/3_solution_0_rpr.pdb", "puzzles/rp03/3_bujnicki_1_rpr.pdb", "1"},
        {"puzzles/rp15/15_solution_0_rpr.pdb", "puzzles/rp15/15_3dRNAAS2_10_rpr.pdb", "1"},
        {"puzzles/rp01/1_solution_0_rpr.pdb", "puzzles/rp21/21_solution_2_rpr.pdb", "0"},
        {"puzzles/rp13/13_Adamiak_1_rpr.pdb", "puzzles/rp13/13_solution_0_rpr.pdb", "0"},
    };
    cScratchDir dir;
    // The cases share this folder and the prefix pair, so a run has to replace the files of the
    // run before it for the checks to see its own output.
    fs::create_directory(dir / "out");
    for (const tPairCase& c : cases) {
        const tGoldenRow* row = FindGolden(golden, c.pdb1, c.pdb2, c.extra);
        ASSERT_NE(row, nullptr) << c.pdb1 << " " << c.pdb2;
        SCOPED_TRACE(std::string(c.pdb1) + " -> " + c.pdb2 + (c.extra[0] == '1' ? " (extra)" : ""));
        const std::string chains1 = row->at("chains1"), chains2 = row->at("chains2");
        const auto run = RunZelvanor(PairwiseArguments(kExamples / c.pdb1, chains1, kExamples / c.pdb2, chains2) +
                                         " --p-output-path out --p-output-file-prefix pair --p-log-file log.xml" +
                                         (c.extra[0] == '1' ? " -s" : ""),
                                     dir.Path());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const double score = std::strtod(row->at("score").c_str(), nullptr);
        EXPECT_EQ(PrintedDistance(run.out), Fmt(score));

        const cLog log(ReadFile(dir / "out" / "log.xml"));
        EXPECT_EQ(log.Result("score"), Fmt(score));
        for (const char* count : {"nt_cnt1", "nt_cnt2", "gssu_cnt1", "gssu_cnt2"})
            EXPECT_EQ(log.Attribute("size", count), row->at(count)) << count;
        // Structures given on the command line have no id, so the attribute is present but empty;
        // a task file fills it from the structure element.
        EXPECT_EQ(log.Attribute("time", "id1"), "");
        EXPECT_EQ(log.Result("aligned_GSSUs"), row->at("aligned_GSSUs"));
        for (const char* figure : {"RMSD", "PSI", "PID", "p-value"})
            EXPECT_EQ(log.Result(figure), Fmt(std::strtod(row->at(figure).c_str(), nullptr))) << figure;
        EXPECT_EQ(log.Result("cnt_aligned_nucleotides"), row->at("cnt_aligned_nucleotides"));
        EXPECT_EQ(log.Result("cnt_exact_based_matches"), row->at("cnt_exact_based_matches"));
        const auto rotation = Column(*row, "rotation");
        const auto translation = Column(*row, "translation");
        std::vector<double> expectedRotation, expectedTranslation;
        // The log holds six significant digits, so the golden numbers are rounded the same way and
        // parsed back: 0.12345678 becomes 0.123457. After that an exact comparison of doubles is
        // possible.
        for (double v : rotation) expectedRotation.push_back(std::strtod(Fmt(v).c_str(), nullptr));
        for (double v : translation) expectedTranslation.push_back(std::strtod(Fmt(v).c_str(), nullptr));
        EXPECT_EQ(log.Numbers("rotation"), expectedRotation);
        EXPECT_EQ(log.Numbers("translation"), expectedTranslation);

        // The script names the PDB files with the output path as it was given, out/, and not by a
        // full path.
        EXPECT_EQ(ReadFile(dir / "out" / "pair.jmol"),
                  "background White\nappendNew = true\nload out/pair_1.pdb\nload append out/pair_2.pdb\n"
                  "select all; trace only;\nselect */1; color trace RED\nselect */2; color trace BLUE\n\n");

        // The first structure as loaded, the second moved by the found superposition.
        const char c1 = chains1.empty() ? 'X' : chains1[0];
        // The written chain letter is the first character of the chains text: "AB" gives A, and an
        // empty text gives X.
        const char c2 = chains2.empty() ? 'X' : chains2[0];
        const std::string pdb1Text = ReadFile(dir / "out" / "pair_1.pdb");
        const std::string pdb2Text = ReadFile(dir / "out" / "pair_2.pdb");
        const auto atoms1 = AtomLines(pdb1Text);
        const auto atoms2 = AtomLines(pdb2Text);
        ASSERT_FALSE(atoms1.empty());
        ASSERT_FALSE(atoms2.empty());
        EXPECT_EQ(atoms1[0].substr(0, 12), "ATOM      1 ");
        EXPECT_EQ(atoms1[0][21], c1);
        EXPECT_EQ(atoms2[0][21], c2);
        int serial = 0;
        EXPECT_EQ(TerChar(pdb1Text, &serial), c1);
        // Atoms are numbered from 1 and TER takes the next number, so a file of 400 atoms ends
        // with serial 401.
        EXPECT_EQ(serial, static_cast<int>(atoms1.size()) + 1);
        EXPECT_EQ(TerChar(pdb2Text, &serial), c2);
        EXPECT_EQ(serial, static_cast<int>(atoms2.size()) + 1);

        // The atom is looked up in chain A whatever the chains text says. A new case therefore
        // needs a structure whose written file starts with the first atom of chain A.
        const t3DCoords stored1 = CoordsOf(FirstInputAtom(kExamples / c.pdb1, 'A'));
        const t3DCoords written1 = CoordsOf(atoms1[0]);
        EXPECT_EQ(written1, stored1);
        const t3DCoords x = CoordsOf(FirstInputAtom(kExamples / c.pdb2, 'A'));
        const t3DCoords written2 = CoordsOf(atoms2[0]);
        // The golden rotation is stored row by row, so indices 0 to 2 give x, 3 to 5 give y and 6
        // to 8 give z. The point is rotated first and the translation added afterwards. The
        // unrounded golden numbers are used here.
        const double moved[3] = {
            translation[0] + rotation[0] * x.x + rotation[1] * x.y + rotation[2] * x.z,
            translation[1] + rotation[3] * x.x + rotation[4] * x.y + rotation[5] * x.z,
            translation[2] + rotation[6] * x.x + rotation[7] * x.y + rotation[8] * x.z,
        };
        // The file keeps three decimals, so rounding alone can move a coordinate by 0.0005; the
        // tolerance leaves a little more than twice that.
        EXPECT_NEAR(written2.x, moved[0], 0.0011);
        EXPECT_NEAR(written2.y, moved[1], 0.0011);
        EXPECT_NEAR(written2.z, moved[2], 0.0011);
    }
}

// The copy has another name, so the zero has to come from comparing the contents. Its 3DNA file is
// copied too, because PairwiseArguments looks for it beside the PDB file.
TEST(PairwiseTask, AStructureAgainstACopyOfItselfScoresZero) {
    cScratchDir dir;
    const fs::path source = kExamples / "puzzles/rp03/3_solution_0_rpr";
    fs::copy_file(source.string() + ".pdb", dir / "copy.pdb");
    fs::copy_file(source.string() + ".out", dir / "copy.out");
    const auto run = RunZelvanor(PairwiseArguments(source.string() + ".pdb", "A", dir / "copy.pdb", "A") +
                                     " --p-output-file-prefix self --p-log-file self.xml",
                                 dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    const double printed = std::strtod(PrintedDistance(run.out).c_str(), nullptr);
    // Rounding in the superposition may leave a tiny remainder, so the distance is held to a range
    // and not to an exact zero.
    EXPECT_GE(printed, 0.0);
    EXPECT_LT(printed, 1e-9);
    const cLog log(ReadFile(dir / "self.xml"));
    EXPECT_LT(std::strtod(log.Result("score").c_str(), nullptr), 1e-9);
    EXPECT_EQ(log.Result("PSI"), "1");
    EXPECT_EQ(log.Result("RMSD").substr(0, 1) == "0" || std::strtod(log.Result("RMSD").c_str(), nullptr) < 1e-6, true);
    const auto rotation = log.Numbers("rotation");
    // The size must be settled before the loop indexes nine entries.
    ASSERT_EQ(rotation.size(), 9u);
    // In a 3 by 3 matrix stored row by row the diagonal is at indices 0, 4 and 8, the multiples of
    // 4; so this asks for the identity.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(rotation[i], i % 4 == 0 ? 1.0 : 0.0, 1e-9) << i;
    for (double t : log.Numbers("translation")) EXPECT_NEAR(t, 0.0, 1e-6);
    // An empty output path writes next to the working directory and the script names the files so.
    const std::string script = ReadFile(dir / "self.jmol");
    EXPECT_NE(script.find("\nload self_1.pdb\nload append self_2.pdb\n"), std::string::npos) << script;
    EXPECT_EQ(ReadFile(dir / "self_1.pdb"), ReadFile(dir / "self_2.pdb"))
        << "the identity superposition writes the same text";
}

// Two structures of one nucleotide have no base pair and so no GSSU: nothing can be matched.
// The console and the files stay as they were (the largest double as the distance, a zero
// placement), but the JSON gives no rotation or translation and a warning says what happened.
TEST(PairwiseTask, NoMatchedGssuGivesAWarningAndNoPlacementInTheJson) {
    cScratchDir dir;
    WriteFile(dir / "one.pdb", testing_support::Nucleotide('A', "1") + "END\n");
    WriteFile(dir / "other.pdb", testing_support::Nucleotide('A', "7", "C") + "END\n");
    // The options are written out here because PairwiseArguments would name 3DNA files, and this
    // test makes none.
    const std::string arguments =
        "-p --p-input-pdb1 one.pdb --p-input-chain1 A --p-input-pdb2 other.pdb --p-input-chain2 A "
        "--p-output-path out --p-output-file-prefix r";
    const auto plain = RunZelvanor(arguments, dir.Path());
    // Read now, because the next run writes to the same out/r_2.pdb; the two texts are compared
    // further down.
    const std::string plainSecond = ReadFile(dir / "out" / "r_2.pdb");
    const auto withJson = RunZelvanor(arguments + " --json r.json", dir.Path());
    for (const auto* run : {&plain, &withJson}) {
        ASSERT_EQ(run->status, 0) << run->err;
        EXPECT_EQ(PrintedDistance(run->out), "1.79769e+308");
        EXPECT_NE(run->err.find("\nwarning: no GSSU of one.pdb could be matched with a GSSU of other.pdb, so the "
                                "distance is only the largest number and the superposition means nothing: out/r_2.pdb "
                                "holds every atom of the second structure at (0, 0, 0).\n"),
                  std::string::npos)
            << run->err;
    }
    // The measured time differs from run to run, so it is cut out of both texts before they are
    // compared.
    EXPECT_EQ(std::regex_replace(plain.out, std::regex("time: [0-9.e+-]+s"), ""),
              std::regex_replace(withJson.out, std::regex("time: [0-9.e+-]+s"), ""));
    EXPECT_EQ(ReadFile(dir / "out" / "r_2.pdb"), plainSecond);
    for (const std::string& line : SplitLines(plainSecond)) {
        if (line.rfind("ATOM", 0) == 0) {
            // The 24 characters from offset 30 are the three coordinate fields, eight wide each,
            // all holding zero.
            EXPECT_EQ(line.substr(30, 24), "   0.000   0.000   0.000") << line;
        }
    }
    const std::string json = ReadFile(dir / "r.json");
    EXPECT_NE(json.find("\"rotation\": null,\n"), std::string::npos) << json;
    EXPECT_NE(json.find("\"translation\": null,\n"), std::string::npos) << json;
    // The console shows the same number with six digits as 1.79769e+308, while the JSON carries
    // all 17 digits needed to read it back exactly.
    EXPECT_NE(json.find("\"distance\": 1.7976931348623157e+308,\n"), std::string::npos) << json;
}

TEST(PairwiseTask, RangesAreUpperCasedAndEmptyChainsGiveX) {
    cScratchDir dir;
    const fs::path a = kExamples / "puzzles/rp01/1_solution_0_rpr.pdb";
    const fs::path b = kExamples / "puzzles/rp01/1_bujnicki_1_rpr.pdb";
    // The ranges are given in lower case while the file's chain is A. Residues 1 to 10 are ten,
    // and excluding number 2 leaves the 9 expected in the log, so both options must have matched.
    const auto run = RunZelvanor(PairwiseArguments(a, "AB", b, "") +
                                     " --p-ranges1 a-1:a-10 --p-exclusion-list1 a-2 --p-output-file-prefix r"
                                     " --p-log-file r.xml",
                                 dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    const cLog log(ReadFile(dir / "r.xml"));
    EXPECT_EQ(log.Attribute("size", "nt_cnt1"), "9");
    EXPECT_EQ(log.Attribute("size", "nt_cnt2"), "46");
    EXPECT_EQ(AtomLines(ReadFile(dir / "r_2.pdb"))[0][21], 'X');
    EXPECT_EQ(AtomLines(ReadFile(dir / "r_1.pdb"))[0][21], 'A');
}

TEST(PairwiseTask, ProblemsAreReportedWithTheirStatus) {
    cScratchDir dir;
    const fs::path a = kExamples / "puzzles/rp01/1_solution_0_rpr.pdb";
    const fs::path b = kExamples / "puzzles/rp01/1_bujnicki_4_rpr.pdb";
    const fs::path missing = dir / "nowhere.pdb";

    // Inputs that cannot be loaded: no comparison, no files.
    for (const auto& [first, second] : {std::pair{missing, b}, std::pair{a, missing}}) {
        const auto run = RunZelvanor(PairwiseArguments(first, "AB", second, "AB") + " --p-output-file-prefix m", dir.Path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        // Only the start of the message is compared, letter for letter as the program prints it;
        // the reason after the colon is left open.
        const std::string expected = "Problem when parsing the input structre " + missing.string() + ": ";
        EXPECT_EQ(run.err.rfind(expected, 0), 0u) << run.err;
        // A single line break means that one message was printed and no second problem was
        // reported after it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_FALSE(fs::exists(dir / "m.jmol"));
    }

    // An output directory that does not exist is created; one that cannot be is refused before
    // the comparison.
    {
        const auto run = RunZelvanor(PairwiseArguments(a, "AB", b, "AB") + " --p-output-path absent/deeper --p-output-file-prefix m",
                                     dir.Path());
        EXPECT_EQ(run.status, 0) << run.err;
        // Called for its own check: it fails the test when the console text does not have the
        // expected form. The value is not needed.
        PrintedDistance(run.out);
        EXPECT_TRUE(fs::exists(dir / "absent" / "deeper" / "m_2.pdb"));
    }
    {
        // This relies on the run just above, which left m.jmol as a plain file in absent/deeper.
        // No folder can be made below a file, so the two blocks must stay in this order.
        const auto run = RunZelvanor(PairwiseArguments(a, "AB", b, "AB") + " --p-output-path absent/deeper/m.jmol/x --p-output-file-prefix m",
                                     dir.Path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("Cannot create the output folder absent/deeper/m.jmol/x: ", 0), 0u) << run.err;
    }

    // A log that cannot be opened is reported; the run goes on and succeeds.
    {
        fs::create_directories(dir / "log.xml");  // a folder where the log should go
        const auto run = RunZelvanor(PairwiseArguments(a, "AB", b, "AB") +
                                         " --p-output-file-prefix m --p-log-file log.xml",
                                     dir.Path());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "Problem with opening the log file log.xml.\n");
        EXPECT_TRUE(fs::exists(dir / "m.jmol"));
        EXPECT_TRUE(fs::exists(dir / "m_2.pdb"));
    }

    // Without a log option no log is written and nothing is said about one.
    {
        // A fresh folder of its own, so that the listing below holds nothing from the earlier
        // runs.
        fs::create_directory(dir / "quiet");
        const auto run = RunZelvanor(PairwiseArguments(a, "AB", b, "AB") + " --p-output-path quiet --p-output-file-prefix q",
                                     dir.Path());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(dir / "quiet")) files.push_back(entry.path().filename());
        // Directory iteration has no fixed order. In the sorted list q.jmol comes first, because
        // '.' sorts before '_'.
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, (std::vector<std::string>{"q.jmol", "q_1.pdb", "q_2.pdb"}));
    }

    // Required options that are absent are usage errors.
    for (const auto& [arguments, option] :
         {std::pair<std::string, std::string>{"-p", "p-input-pdb1"},
          {PairwiseArguments(a, "A", b, "A"), "p-output-file-prefix"},
          {"-p --p-input-pdb1 x --p-input-3dna1 y --p-input-chain1 A", "p-input-pdb2"}}) {
        // In turn the arguments lack everything, the output prefix, and the second structure. The
        // message names one absent option even where several are absent, and the status is 2,
        // unlike the 1 of a failed load.
        const auto run = RunZelvanor(arguments, dir.Path());
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_EQ(run.err, "the option '--" + option + "' is required\nRun 'zelvanor --help' for the options.\n");
    }
}

// An XML task with a pair from the bundled data, written into dir.
std::string PairTask(const std::string& extraArguments, const std::string& parameters, int structureCount = 2) {
    // The structure files get their names from kExamples, while the configuration, output and log
    // names stay relative, so these show which folder the tool starts from. structureCount cuts
    // the list to none, the native alone, or both.
    const std::string a = (kExamples / "puzzles/rp03/3_solution_0_rpr").string();
    const std::string b = (kExamples / "puzzles/rp03/3_bujnicki_1_rpr").string();
    std::string structures;
    if (structureCount > 0)
        structures += "<structure id=\"native\" pdbfile=\"" + a + ".pdb\" ssfile=\"" + a +
                      ".out\" chain=\"A\" ranges=\"\" exclusions=\"\"/>\n";
    if (structureCount > 1)
        structures += "<structure id=\"model\" pdbfile=\"" + b + ".pdb\" ssfile=\"" + b +
                      ".out\" chain=\"A\" ranges=\"\" exclusions=\"\"/>\n";
    // output-path is given twice on purpose: the test below checks that results is used and
    // second-value stays empty.
    return "<?xml version=\"1.0\"?>\n<front-end>\n<task type=\"pairwise\"/>\n<arguments>\n"
           "<argument name=\"configuration-file\" value=\"run.cfg\"/>\n"
           "<argument name=\"output-path\" value=\"results\"/>\n"
           "<argument name=\"output-path\" value=\"second-value\"/>\n"
           "<argument name=\"output-file-prefix\" value=\"pair\"/>\n"
           "<argument name=\"log-file\" value=\"log.xml\"/>\n" +
           extraArguments + "</arguments>\n<dravex-parameters>\n" + parameters +
           "</dravex-parameters>\n<pairwise>\n<structures>\n" + structures + "</structures>\n</pairwise>\n</front-end>\n";
}

TEST(PairwiseXmlTask, RelativeNamesFollowTheTaskFileAndParametersApply) {
    const auto golden = ReadGoldenPairs();
    const tGoldenRow* extra =
        FindGolden(golden, "puzzles/rp03/3_solution_0_rpr.pdb", "puzzles/rp03/3_bujnicki_1_rpr.pdb", "1");
    ASSERT_NE(extra, nullptr);
    cScratchDir dir;
    fs::create_directories(dir / "task" / "results");
    fs::create_directories(dir / "task" / "second-value");
    // This folder has the same name as the real output folder but lies in the working directory.
    // If the tool resolved names from there, the files would land here and the emptiness check
    // would catch it.
    fs::create_directories(dir / "elsewhere" / "results");
    WriteFile(dir / "task" / "run.cfg", "Threads: 1\n");

    // The extra superposition is on whatever the argument's value says; -h is dropped with the
    // command line.
    WriteFile(dir / "task" / "task.xml",
              PairTask("<argument name=\"extra-superposition\" value=\"false\"/>\n", ""));
    // If -h were obeyed, the console would hold no distance and PrintedDistance would fail.
    const auto run = RunZelvanor("-x ../task/task.xml -h", dir / "elsewhere");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(PrintedDistance(run.out), Fmt(std::strtod(extra->at("score").c_str(), nullptr)));
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere" / "results"));
    EXPECT_TRUE(fs::is_empty(dir / "task" / "second-value")) << "the first value of an argument wins";
    const cLog log(ReadFile(dir / "task" / "results" / "log.xml"));
    EXPECT_EQ(log.Attribute("time", "id1"), "native");
    EXPECT_EQ(log.Attribute("time", "id2"), "model");
    EXPECT_EQ(log.Result("cnt_aligned_nucleotides"), extra->at("cnt_aligned_nucleotides"));
    EXPECT_EQ(log.Result("RMSD"), Fmt(std::strtod(extra->at("RMSD").c_str(), nullptr)));
    // The script keeps the output path as the task file spells it, results/, without the folder of
    // the task file.
    EXPECT_NE(ReadFile(dir / "task" / "results" / "pair.jmol").find("\nload results/pair_1.pdb\n"), std::string::npos);

    // Without the switch the plain superposition is kept; it differs from the refined one.
    WriteFile(dir / "task" / "task.xml", PairTask("", ""));
    // This run writes over log.xml, but log parsed its own copy of the text, so the two can still
    // be compared.
    const auto plain = RunZelvanor("-x task.xml", dir / "task");
    ASSERT_EQ(plain.status, 0) << plain.err;
    const cLog plainLog(ReadFile(dir / "task" / "results" / "log.xml"));
    EXPECT_NE(plainLog.Result("rotation"), log.Result("rotation"));
    EXPECT_NE(plainLog.Result("cnt_aligned_nucleotides"), extra->at("cnt_aligned_nucleotides"));

    // A parameter of the task file steers the comparison.
    WriteFile(dir / "task" / "task.xml",
              PairTask("", "<parameter name=\"p_identical_pair_nt_type_modifier\" value=\"1.0\"/>\n"));
    const auto tuned = RunZelvanor("-x task.xml", dir / "task");
    ASSERT_EQ(tuned.status, 0) << tuned.err;
    // Compared with the plain run, since neither uses the extra superposition; the parameter is
    // then the one thing that differs.
    EXPECT_NE(PrintedDistance(tuned.out), PrintedDistance(plain.out));
}

TEST(PairwiseXmlTask, FewerThanTwoStructuresStopTheRun) {
    cScratchDir dir;
    // The results folder and run.cfg exist, as the task file names them both, which leaves the
    // number of structures as the reason for the refusal.
    fs::create_directories(dir / "results");
    WriteFile(dir / "run.cfg", "Threads: 1\n");
    for (int count : {0, 1}) {
        WriteFile(dir / "task.xml", PairTask("", "", count));
        const auto run = RunZelvanor("-x task.xml", dir.Path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "There was a problem parsing the XML input file: the pairwise task needs two structures, "
                           "found " + std::to_string(count) + "\n");
    }
}

TEST(PairwiseExample, TheBundledTaskRunsFromItsOwnFolder) {
    // A mirror of examples/ so that the run writes into the scratch folder.
    cScratchDir dir;
    fs::create_directories(dir / "pairwise" / "out");
    // pairwise and puzzles stay side by side as in examples/. The link stores its target as given,
    // so kExamples has to be an absolute path for it to resolve from the scratch folder.
    fs::create_directory_symlink(kExamples / "puzzles", dir / "puzzles");
    for (const char* name : {"task.xml", "run.cfg"}) fs::copy_file(kExamples / "pairwise" / name, dir / "pairwise" / name);
    const auto run = RunZelvanor("-x pairwise/task.xml", dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(PrintedDistance(run.out), "0.487286");
    const fs::path out = dir / "pairwise" / "out";
    // The prefix itself ends in _1, and the tool adds _1 or _2 for the structure, hence the first
    // PDB name ends in _1_1.pdb.
    for (const char* name : {"rp01_solution_vs_bujnicki_1.jmol", "rp01_solution_vs_bujnicki_1_1.pdb",
                             "rp01_solution_vs_bujnicki_1_2.pdb", "rp01_solution_vs_bujnicki_1.xml"})
        EXPECT_TRUE(fs::exists(out / name)) << name;
    EXPECT_EQ(cLog(ReadFile(out / "rp01_solution_vs_bujnicki_1.xml")).Attribute("time", "id2"), "rp01-bujnicki-1");
}

}  // namespace
}  // namespace zelvanor
