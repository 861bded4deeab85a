/*
 * Feeds PDB text to cPdbStructure and checks what it holds afterwards. Most tests build their
 * lines with AtomLine, ChainText, Header or Placed and go through ParseText, which also captures
 * standard output; the later ones write scratch files and read them by path. Results are indexed
 * as models[model][chain][atom], with residue names, header name and model-end names kept beside
 * them. The parameterized suite compares single atom records with a whole expected atom. Refused
 * input is checked through the exact text of the thrown cMessageError.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/message_error.hpp"
#include "model/rna_structure.hpp"
#include "../support/files.hpp"
#include "../support/pdb_text.hpp"

namespace zelvanor {
namespace {

using namespace testing_support;

// Keeps the parsed structure together with whatever Parse printed, so that a test can also assert
// that reading stayed silent.
struct tParsed {
    cPdbStructure structure;
    std::string console;
};

// Meant for text that parses: if Parse threw, GetCapturedStdout would be skipped and the capture
// would stay active, and GoogleTest allows one stdout capture at a time. The test for refused
// coordinates therefore calls Parse directly.
tParsed ParseText(const std::string& text, const std::string& name = "") {
    tParsed parsed;
    // Set before Parse, because a HEADER record replaces the name and every model end records the
    // name as it stands at that moment.
    parsed.structure.name = name;
    ::testing::internal::CaptureStdout();
    parsed.structure.Parse(text);
    parsed.console = ::testing::internal::GetCapturedStdout();
    return parsed;
}

// Joins number and insertion code, so a residue without an insertion code shows a trailing blank:
// number "5" with code ' ' gives "5 ".
std::vector<std::string> ResidueNumbers(const std::vector<tPdbAtom>& atoms) {
    std::vector<std::string> numbers;
    for (const tPdbAtom& atom : atoms) numbers.push_back(atom.residueNumber + atom.insertionCode);
    return numbers;
}

// The fixed text is 62 characters long, so a four-character code makes a line of exactly 66.
// HeaderName cuts that line to 65 to lose the last character of the code.
std::string Header(const std::string& idCode) {
    // idCode in columns 63-66.
    return "HEADER    RIBONUCLEIC ACID                        01-JAN-00   " + idCode;
}

// Gives most fields a distinct value, so a column read one place off shows up. The atom name and
// element keep their blanks (" C4'", " C"), while the residue number loses them ("  12" becomes
// "12").
TEST(PdbReader, AtomColumns) {
    tAtomLine line{" C4'", "A", 'B', "  12", 1.5, -2.25, 1234.5};
    line.insertion = 'C';
    line.element = " C";
    const tParsed parsed = ParseText(AtomLine(line) + "\n");
    // The size checks are ASSERTs because the indexing below would be undefined on an empty
    // vector; a failure here ends the test first.
    ASSERT_EQ(parsed.structure.models.size(), 1u);
    ASSERT_EQ(parsed.structure.models[0].size(), 1u);
    const tPdbAtom& atom = parsed.structure.models[0][0][0];
    EXPECT_EQ(atom.atomName, " C4'");
    EXPECT_EQ(atom.residueName, "A");
    EXPECT_EQ(atom.chainId, 'B');
    EXPECT_EQ(atom.residueNumber, "12");
    EXPECT_EQ(atom.insertionCode, 'C');
    EXPECT_EQ(atom.altLoc, ' ');
    EXPECT_EQ(atom.coords, (t3DCoords{1.5, -2.25, 1234.5}));
    EXPECT_EQ(atom.occupancy, 1.0);
    EXPECT_EQ(atom.element, " C");
    EXPECT_TRUE(atom.isAtom);
    EXPECT_EQ(atom.reservedFlag, 0);
}

// One record line and the atom it must give. The name becomes part of the test's name, so it must
// be unique in the suite and hold only letters, digits and underscores.
struct tLineCase {
    const char* name;
    std::string line;
    tPdbAtom expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// tLineCase. Without it a failing case would be shown as raw bytes instead of its name.
void PrintTo(const tLineCase& c, std::ostream* os) { *os << c.name; }

// Builds an expected atom. The defaults stand for a plain ATOM record without alternate location
// or insertion code; a field not set here, such as reservedFlag, keeps the value tPdbAtom gives
// it.
tPdbAtom Atom(std::string atomName, std::string residueName, char chain, std::string number, t3DCoords coords,
              double occupancy, std::string element, bool isAtom = true, char altLoc = ' ', char insertion = ' ') {
    tPdbAtom atom;
    atom.atomName = std::move(atomName);
    atom.residueName = std::move(residueName);
    atom.chainId = chain;
    atom.residueNumber = std::move(number);
    atom.coords = coords;
    atom.occupancy = occupancy;
    atom.element = std::move(element);
    atom.isAtom = isAtom;
    atom.altLoc = altLoc;
    atom.insertionCode = insertion;
    return atom;
}

class PdbAtomLine : public ::testing::TestWithParam<tLineCase> {};

// Each line must give exactly one model, one chain and one atom, however short it is. The atom is
// then compared as a whole, so a case also covers the columns it leaves out.
TEST_P(PdbAtomLine, ReadsTheColumnsWithoutReadingPastTheLine) {
    const tParsed parsed = ParseText(GetParam().line + "\n");
    ASSERT_EQ(parsed.structure.models.size(), 1u);
    ASSERT_EQ(parsed.structure.models[0].size(), 1u);
    ASSERT_EQ(parsed.structure.models[0][0].size(), 1u);
    EXPECT_EQ(parsed.structure.models[0][0][0], GetParam().expected);
}

// A record line with the given texts placed at their (1-based) columns, blanks elsewhere.
std::string Placed(std::initializer_list<std::pair<std::size_t, std::string>> pieces) {
    // The line grows only as far as the furthest piece and gets no padding behind it, which is how
    // the cases get truncated records. For example {77, " P"} needs 76 + 2 = 78 characters.
    std::string line;
    for (const auto& [column, piece] : pieces) {
        // Must come before the replace, since std::string::replace throws when the position lies
        // beyond the end. It never shrinks the line, so pieces may be given in any order.
        if (line.size() < column - 1 + piece.size()) line.resize(column - 1 + piece.size(), ' ');
        line.replace(column - 1, piece.size(), piece);
    }
    return line;
}

// Missing columns read as blanks, an empty text or zero: "ATOM      1  P" ends at column 14, and
// its name is still padded to " P  ". A number is read up to the first character that does not
// fit, so " -3e1zz " gives -30, while "nan", "inf" and "abc" give 0. Blanks inside a residue
// number vanish (" 1 2" becomes "12"). A line of exactly 77 columns yields no element, although
// column 77 is filled.
INSTANTIATE_TEST_SUITE_P(
    Lines, PdbAtomLine,
    ::testing::Values(
        tLineCase{"blank_chain_is_A",
                  Placed({{1, "ATOM"}, {13, " P  "}, {18, "G"}, {23, "   5"},
                          {31, "  10.000  20.000  30.000  0.50  0.00"}, {77, " P"}}),
                  Atom(" P  ", "G", 'A', "5", {10, 20, 30}, 0.5, " P")},
        tLineCase{"number_blanks_removed",
                  Placed({{1, "ATOM"}, {13, " P  "}, {18, "G"}, {22, "A"}, {23, " 1 2"}, {31, "  10.000  20.000  30.000"}}),
                  Atom(" P  ", "G", 'A', "12", {10, 20, 30}, 0.0, "")},
        tLineCase{"element_needs_more_than_77_columns",
                  Placed({{1, "ATOM"}, {13, " P  "}, {18, "G"}, {22, "A"}, {23, "   1"}, {77, "P"}}),
                  Atom(" P  ", "G", 'A', "1", {0, 0, 0}, 0.0, "")},
        tLineCase{"alternate_location_and_insertion",
                  Placed({{1, "ATOM"}, {13, " P  "}, {17, "A"}, {18, "G"}, {22, "A"}, {23, "  -3"}, {27, "B"}}),
                  Atom(" P  ", "G", 'A', "-3", {0, 0, 0}, 0.0, "", true, 'A', 'B')},
        tLineCase{"unreadable_numbers_are_zero",
                  Placed({{1, "ATOM"}, {13, " P  "}, {18, "G"}, {22, "A"}, {23, "   1"},
                          {31, "  abc   "}, {39, "  ...   "}, {47, "  -     "}, {55, "  x   "}}),
                  Atom(" P  ", "G", 'A', "1", {0, 0, 0}, 0.0, "")},
        tLineCase{"number_stops_at_first_foreign_character",
                  Placed({{1, "ATOM"}, {13, " P  "}, {18, "G"}, {22, "A"}, {23, "   1"},
                          {31, " 12.5x1 "}, {39, " -3e1zz "}, {47, "   nan  "}, {55, "   inf"}}),
                  Atom(" P  ", "G", 'A', "1", {12.5, -30, 0}, 0.0, "")},
        tLineCase{"truncated_after_name", "ATOM      1  P", Atom(" P  ", "", 'A', "", {0, 0, 0}, 0.0, "")},
        tLineCase{"truncated_in_x",
                  Placed({{1, "ATOM"}, {13, " C4'"}, {18, "U"}, {22, "B"}, {23, "  33"}, {31, "   12.5"}}),
                  Atom(" C4'", "U", 'B', "33", {12.5, 0, 0}, 0.0, "")},
        tLineCase{"only_record_name", "ATOM", Atom("    ", "", 'A', "", {0, 0, 0}, 0.0, "")},
        tLineCase{"four_character_residue_name",
                  Placed({{1, "ATOM"}, {13, " P  "}, {18, "ABCD"}, {22, "A"}, {23, "   1"}}),
                  Atom(" P  ", "ABCD", 'A', "1", {0, 0, 0}, 0.0, "")}),
    [](const ::testing::TestParamInfo<tLineCase>& info) { return std::string(info.param.name); });

TEST(PdbReader, SingleModelGathersChainsByIdentifierWithoutWarning) {
    // Chain B comes first and is interrupted by chain A. The result must still hold A before B,
    // with residue 3 joined to the earlier atoms of B. ChainText writes two atoms per residue,
    // hence each number appears twice.
    const std::string text = "REMARK something\n" + ChainText('B', 1, 2) + ChainText('A', 5, 6) +
                             ChainText('B', 3, 3) + "END\n";
    const tParsed parsed = ParseText(text, "name");
    ASSERT_EQ(parsed.structure.models.size(), 1u);
    const auto& model = parsed.structure.models[0];
    ASSERT_EQ(model.size(), 2u);
    EXPECT_EQ(model[0][0].chainId, 'A');
    EXPECT_EQ(ResidueNumbers(model[0]), (std::vector<std::string>{"5 ", "5 ", "6 ", "6 "}));
    EXPECT_EQ(ResidueNumbers(model[1]), (std::vector<std::string>{"1 ", "1 ", "2 ", "2 ", "3 ", "3 "}));
    EXPECT_EQ(parsed.structure.chainResidueNames.size(), 2u);
    EXPECT_EQ(parsed.console, "");
}

// Each ENDMDL adds the current structure name to modelEndNames. The models hold one and two
// chains, so chainResidueNames ends with 1 + 2 = 3 lists, even though chain A occurs in both
// models.
TEST(PdbReader, TwoModelsWarnTwice) {
    const std::string text = Header("1ABC") + "\nMODEL        1\n" + ChainText('A', 1, 2) + "ENDMDL\nMODEL        2\n" +
                             ChainText('A', 1, 2) + ChainText('B', 1, 1) + "ENDMDL\nEND\n";
    const tParsed parsed = ParseText(text);
    ASSERT_EQ(parsed.structure.models.size(), 2u);
    EXPECT_EQ(parsed.structure.models[0].size(), 1u);
    EXPECT_EQ(parsed.structure.models[1].size(), 2u);
    // One list per chain per model, appended model after model.
    EXPECT_EQ(parsed.structure.chainResidueNames.size(), 3u);
    // Recorded for the caller to report, not printed.
    EXPECT_EQ(parsed.structure.modelEndNames, (std::vector<std::string>{"1ABC", "1ABC"}));
    EXPECT_EQ(parsed.console, "");
}

// ParseText sets an empty name and no HEADER follows, so the model end still adds an entry, and
// that entry is an empty string. The number of entries thus does not depend on a name being known.
TEST(PdbReader, WarningBeforeAnyHeaderHasAnEmptyName) {
    const tParsed parsed = ParseText("MODEL 1\n" + ChainText('A', 1, 1) + "ENDMDL\n");
    EXPECT_EQ(parsed.structure.modelEndNames, std::vector<std::string>{""});
}

TEST(PdbReader, AtomLineModelStopsFurtherAtomStarts) {
    // After a model begun by an atom line only MODEL lines start models; the ENDMDL line of the
    // first model lets the remaining atoms go unread.
    const std::string text = ChainText('A', 1, 1) + "ENDMDL\n" + ChainText('A', 2, 2) + "MODEL 2\n" +
                             ChainText('A', 3, 3) + "ENDMDL\n";
    const tParsed parsed = ParseText(text);
    ASSERT_EQ(parsed.structure.models.size(), 2u);
    // Residue 2 stands between ENDMDL and the next MODEL line and so appears in neither model.
    EXPECT_EQ(ResidueNumbers(parsed.structure.models[0][0]), (std::vector<std::string>{"1 ", "1 "}));
    EXPECT_EQ(ResidueNumbers(parsed.structure.models[1][0]), (std::vector<std::string>{"3 ", "3 "}));
}

// The first HETATM line comes while no model is open and is dropped. The two atoms of residue 1
// then open one, and the second HETATM line joins it, which makes three atoms with the heteroatom
// last and isAtom false.
TEST(PdbReader, HetatmDoesNotStartAModel) {
    tAtomLine het{" C4'", "HOH", 'A', "100"};
    het.record = "HETATM";
    const tParsed parsed = ParseText(AtomLine(het) + "\n" + ChainText('A', 1, 1) + AtomLine(het) + "\n");
    ASSERT_EQ(parsed.structure.models.size(), 1u);
    const auto& atoms = parsed.structure.models[0][0];
    ASSERT_EQ(atoms.size(), 3u);
    EXPECT_TRUE(atoms[0].isAtom);
    EXPECT_FALSE(atoms[2].isAtom);
    EXPECT_EQ(atoms[2].residueName, "HOH");
}

// A MODEL line creates its model at once, without waiting for atoms or ENDMDL. The second model
// here has neither and still counts, so the positions in models follow the MODEL lines.
TEST(PdbReader, EmptyModelIsKept) {
    const tParsed parsed = ParseText("MODEL 1\nENDMDL\nMODEL 2\n");
    ASSERT_EQ(parsed.structure.models.size(), 2u);
    EXPECT_TRUE(parsed.structure.models[0].empty());
    EXPECT_TRUE(parsed.structure.models[1].empty());
}

// The first location letter met is kept and other letters are skipped until an atom with a blank
// location ends the run. The residue number plays no part in this, which is why residue 2 loses
// its only atom.
TEST(PdbReader, AlternateLocations) {
    auto atom = [](const char* name, const char* number, char alt) {
        tAtomLine line{name, "G", 'A', number};
        line.altLoc = alt;
        return AtomLine(line) + "\n";
    };
    const std::string text = atom(" P  ", "1", 'A') + atom(" P  ", "1", 'B') + atom(" C4'", "1", 'A') +
                             atom(" C4'", "1", 'B') +
                             // A later residue with B only: rejected while the run of A lasts ...
                             atom(" P  ", "2", 'B') +
                             // ... accepted once a location-free atom has come in between.
                             atom(" OP1", "3", ' ') + atom(" P  ", "4", 'B') + atom(" C4'", "4", 'A');
    // Traced in order: 1A is taken and starts a run of A, so 1B and 2B are skipped. The blank OP1
    // ends the run, 4B starts a run of B, and 4A is skipped although A was the letter used before.
    const tParsed parsed = ParseText(text);
    const auto& atoms = parsed.structure.models[0][0];
    std::vector<std::string> seen;
    for (const tPdbAtom& a : atoms) seen.push_back(a.atomName.str() + a.residueNumber + a.altLoc);
    EXPECT_EQ(seen, (std::vector<std::string>{" P  1A", " C4'1A", " OP13 ", " P  4B"}));
}

// A residue is listed once per chain by number alone: 12 and 12 with insertion code A share a key,
// so G is listed and C is not. The repeated first atom at the end adds no name either.
TEST(PdbReader, ResidueNamesKeyedWithoutInsertionCode) {
    tAtomLine a{" P  ", "G", 'A', "12"};
    tAtomLine b{" P  ", "C", 'A', "12"};
    b.insertion = 'A';
    tAtomLine c{" P  ", "U", 'B', "12"};
    tAtomLine d{" P  ", "A", 'A', "13"};
    const tParsed parsed =
        ParseText(AtomLine(a) + "\n" + AtomLine(b) + "\n" + AtomLine(c) + "\n" + AtomLine(d) + "\n" + AtomLine(a));
    EXPECT_EQ(parsed.structure.chainResidueNames,
              (std::vector<std::vector<std::string>>{{"G", "A"}, {"U"}}));
    // Skipping a residue name does not skip the atom: chain A keeps both atoms numbered 12, atom
    // 13 and the repeated one. The last of them comes from a line without a newline, which must be
    // read too.
    EXPECT_EQ(parsed.structure.models[0][0].size(), 4u);
}

TEST(PdbReader, ResidueKeysHoldingSeparatorsMatchLikeOneKeyText) {
    // Number "1;3" and chain 'A' give the key ";1;3-A;", which contains the key ";3-A;" of
    // residue 3: residue 3 then counts as already listed.
    tAtomLine odd{" P  ", "G", 'A', "1;3"};
    tAtomLine three{" P  ", "C", 'A', "3"};
    tAtomLine four{" P  ", "U", 'A', "4"};
    const tParsed parsed = ParseText(AtomLine(odd) + "\n" + AtomLine(three) + "\n" + AtomLine(four) + "\n");
    // Residue 3 (C) is missing from the list, while residue 4 (U) shows that later keys are still
    // added as usual.
    EXPECT_EQ(parsed.structure.chainResidueNames, (std::vector<std::vector<std::string>>{{"G", "U"}}));

    // Across two keys: ";1-;;" (chain ';') then ";2-A;" make the text ";1-;;;2-A;", which
    // contains ";;2-A;", the key of number ";2" in chain 'A'.
    tAtomLine semicolonChain{" P  ", "A", ';', "1"};
    tAtomLine two{" P  ", "C", 'A', "2"};
    tAtomLine straddled{" P  ", "G", 'A', ";2"};
    tAtomLine five{" P  ", "U", 'A', "5"};
    const tParsed across = ParseText(AtomLine(semicolonChain) + "\n" + AtomLine(two) + "\n" + AtomLine(straddled) +
                                     "\n" + AtomLine(five) + "\n");
    // The first list belongs to chain ';', which sorts before 'A' in ASCII. In chain A the residue
    // numbered ";2" (G) is taken as already listed, which leaves C and U.
    EXPECT_EQ(across.structure.chainResidueNames, (std::vector<std::vector<std::string>>{{"A"}, {"C", "U"}}));
}

// A coordinate that reads as infinite or is beyond 100000 Å stops the reading with the file,
// the line and the field as written; everything up to that magnitude reads.
TEST(PdbReader, CoordinatesNoStructureHasAreRefusedWithTheirLine) {
    // Every refusal ends with this same text, so the cases below state only the part that differs.
    const std::string advice =
        ". Coordinates must be finite numbers of at most 100000 Å in magnitude; correct or remove the atom record.";
    const std::string first = AtomLine({" P  ", "G", 'A', "1", 1.0, 2.0, 3.0});
    const std::string second = AtomLine({" C4'", "G", 'A', "1", 4.0, 5.0, 6.0});
    // Columns 31-38, 39-46 and 47-54 of the second atom's line, line 3 after a header.
    const struct {
        // The 1-based first column of an eight-column coordinate field. The field texts are padded
        // to exactly eight characters, so replacing them leaves the other columns in place.
        std::size_t column;
        const char* field;
        const char* problem;
    } cases[] = {
        {31, "   1e999", "the x coordinate (\"1e999\") is not a finite number"},
        {39, "  -1E400", "the y coordinate (\"-1E400\") is not a finite number"},
        {47, " 1.001e5", "the z coordinate (\"1.001e5\") is beyond 100000 Å"},
        {31, "-100001.", "the x coordinate (\"-100001.\") is beyond 100000 Å"},
    };
    for (const auto& c : cases) {
        std::string bad = second;
        bad.replace(c.column - 1, 8, c.field);
        const std::string text = Header("1ABC") + "\n" + first + "\n" + bad + "\n";
        // The second argument of Parse supplies the file name at the start of the message. A fresh
        // structure per case keeps one refusal from affecting the next.
        cPdbStructure structure;
        try {
            structure.Parse(text, "x.pdb");
            // A non-fatal failure, so the remaining cases still run when one field is wrongly
            // accepted.
            ADD_FAILURE() << c.field << " was read";
        } catch (const cMessageError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("x.pdb line 3: ") + c.problem + advice) << c.field;
        }
    }
    std::string edge = second;
    // Fills all three fields at once, 3 * 8 = 24 characters from column 31. The limit itself is
    // accepted with either sign, and 1e-999, too small for a double, reads as 0 instead of being
    // refused.
    edge.replace(30, 24, "  1.0e05-1.00e+5  1e-999");
    const tParsed parsed = ParseText(first + "\n" + edge + "\n");
    EXPECT_EQ(parsed.structure.models[0][0][1].coords, (t3DCoords{1e5, -1e5, 0.0}));
}

// The last HEADER wins. A line that ends inside the code, at 65 of 66 columns, leaves the name as
// it was, and a blank within the four columns is kept as part of the name.
TEST(PdbReader, HeaderName) {
    EXPECT_EQ(ParseText(Header("1ABC") + "\n" + Header("2XYZ") + "\n").structure.name, "2XYZ");
    EXPECT_EQ(ParseText(Header("1ABC").substr(0, 65) + "\n").structure.name, "");
    EXPECT_EQ(ParseText(Header("1AB ") + "\n").structure.name, "1AB ");
}

// Secondary-structure and bond records carry nothing a comparison uses: a file reads as it
// reads without them, wherever they stand.
TEST(PdbReader, SecondaryStructureAndConectRecordsChangeNothing) {
    // Mixes filled records with cut-off ones, such as a bare HELIX and a CONECT with a single
    // number, so that short lines of these kinds are covered as well.
    const std::string records =
        std::string("HELIX    1  H1 ALA A    1  LEU A   10  1                                  10\n") +
        Placed({{1, "SHEET"}, {12, " S1"}, {15, " 2"}, {18, "GLY"}, {23, "  -5"}, {29, "VAL"}, {33, "B"},
                {34, "  12"}, {39, "-1"}}) +
        "\n" + Placed({{1, "TURN"}, {12, " T1"}, {16, "SER"}, {20, "C"}, {21, "  20"}, {27, "THR"}, {32, "  23"}}) +
        "\nHELIX\nCONECT    1    2    3\nCONECT    1    4         5\nCONECT    7\n";
    const std::string atoms = Header("1ABC") + "\n" + ChainText('A', 1, 2) + ChainText('B', 3, 3);
    const std::string model = "MODEL 1\n" + ChainText('A', 1, 2) + "ENDMDL\n";
    const struct {
        const char* where;
        std::string text;
        std::string without;
    } cases[] = {{"before the atoms", records + atoms, atoms},
                 {"after the atoms", atoms + records, atoms},
                 {"inside the atoms", Header("1ABC") + "\n" + ChainText('A', 1, 2) + records + ChainText('B', 3, 3), atoms},
                 {"after a model", model + records, model}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const tParsed with = ParseText(c.text);
        const tParsed plain = ParseText(c.without);
        // Without this check the comparisons below would also hold if both texts gave no models at
        // all.
        ASSERT_FALSE(plain.structure.models.empty());
        EXPECT_EQ(with.structure.name, plain.structure.name);
        EXPECT_EQ(with.structure.models, plain.structure.models);
        EXPECT_EQ(with.structure.chainResidueNames, plain.structure.chainResidueNames);
        EXPECT_EQ(with.console, plain.console);
    }
}

// The path serves as the name only when the file has no HEADER code; a code replaces it. A file
// that cannot be opened makes the constructor throw, with the path at the start of the message.
TEST(PdbReader, ReadNamesByPathAndFailsOnMissingFile) {
    cScratchDir dir;
    const std::string path = dir.Write("plain.pdb", ChainText('A', 1, 2));
    cPdbStructure structure(path);
    EXPECT_EQ(structure.name, path);
    EXPECT_EQ(structure.models.size(), 1u);

    const std::string named = dir.Write("named.pdb", Header("9XYZ") + "\n" + ChainText('A', 1, 2));
    EXPECT_EQ(cPdbStructure(named).name, "9XYZ");

    const std::string missing = dir.File("missing.pdb");
    try {
        cPdbStructure failed(missing);
        FAIL() << "no exception";
    } catch (const cMessageError& e) {
        EXPECT_EQ(std::string(e.what()), missing + " could not be opened.");
        EXPECT_FALSE(e.IsFixed());
    }
}

// The second file has no HEADER, so its name must fall back to its own path and not stay "1ONE".
// Models and residue-name lists must likewise be replaced and not appended to.
TEST(PdbReader, ReadReplacesEverythingOfAnEarlierFile) {
    cScratchDir dir;
    const std::string first = dir.Write("first.pdb", Header("1ONE") + "\nHELIX    1  H1 ALA A    1  LEU A   10  1\n" +
                                                      "MODEL 1\n" + ChainText('A', 1, 2) + "ENDMDL\nCONECT    1    2\n");
    const std::string second = dir.Write("second.pdb", ChainText('B', 1, 1));
    cPdbStructure structure;
    ::testing::internal::CaptureStdout();
    structure.Read(first);
    structure.Read(second);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(structure.name, second);
    ASSERT_EQ(structure.models.size(), 1u);
    EXPECT_EQ(structure.models[0][0][0].chainId, 'B');
    EXPECT_EQ(structure.chainResidueNames.size(), 1u);
}

// Input without atom or MODEL lines is no error and leaves models empty. Random input may give
// anything, so there only the way reading ends is checked.
TEST(PdbReader, BadInputGivesNoModels) {
    cScratchDir dir;
    EXPECT_TRUE(cPdbStructure(dir.Write("empty.pdb", "")).models.empty());
    EXPECT_TRUE(cPdbStructure(dir.Write("text.pdb", "REMARK only\nEND\n")).models.empty());
    // Random bytes: whatever they hold, reading ends without touching memory it should not.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const std::string bytes = RandomBytes(5000, seed);
        EXPECT_NO_THROW(cPdbStructure(dir.Write("random.pdb", bytes)));
        // The same bytes behind an ATOM keyword on every line exercise every column reader. Digits
        // in the coordinate columns can make a number beyond 100000 Å, which is refused with
        // its message and nothing else.
        std::string lines;
        // Every 50 bytes start a new line, whose length i % 97 varies: i = 0 gives a bare "ATOM
        // ", i = 50 adds 50 bytes and i = 100 adds 3. Records thus end in many different columns,
        // and random newlines may split them further.
        for (std::size_t i = 0; i < bytes.size(); i += 50) lines += "ATOM  " + bytes.substr(i, i % 97) + "\n";
        ::testing::internal::CaptureStdout();
        // The catch sits inside the capture, so GetCapturedStdout runs after a refusal too and the
        // next round can start its own capture.
        try {
            cPdbStructure structure(dir.Write("random_atoms.pdb", lines));
        } catch (const cMessageError& e) {
            EXPECT_NE(std::string(e.what()).find("Coordinates must be finite numbers of at most 100000"),
                      std::string::npos)
                << e.what();
        }
        ::testing::internal::GetCapturedStdout();
    }
}

// The last line has no newline, yet its MODEL record must still open a second, empty model.
TEST(PdbReader, ModelLineAtEndOfFile) {
    const tParsed parsed = ParseText(ChainText('A', 1, 1) + "ENDMDL\nMODEL 2");
    EXPECT_EQ(parsed.structure.models.size(), 2u);
}

}  // namespace
}  // namespace zelvanor
