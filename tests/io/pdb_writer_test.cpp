/*
 * Writes structures with WritePdb and WriteSuperposedPdb into a scratch directory and compares the
 * resulting file text exactly, blanks included. Both writers put out only the first chain of the
 * first model, label it with the character passed in, number the atoms from 1 and close with a TER
 * line. Most structures are built in memory with MakeAtom; two are loaded from PDB text to show
 * what loading leaves as the first chain. The superposing writer must also move coordinates in a
 * fixed order of additions without changing its input.
 */
#include "io/pdb_writer.hpp"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/message_error.hpp"
#include "../support/files.hpp"
#include "../support/pdb_text.hpp"

namespace zelvanor {
namespace {

using namespace testing_support;

// The chain given here is only stored in the atom. The expected texts show the character passed to
// the writer instead, so the two are chosen to differ in most tests.
tPdbAtom MakeAtom(const std::string& atomName, const std::string& residueName, const std::string& number,
                  t3DCoords coords, const std::string& element, char chain = 'A') {
    tPdbAtom atom;
    atom.atomName = atomName;
    atom.residueName = residueName;
    atom.residueNumber = number;
    atom.coords = coords;
    atom.element = element;
    atom.chainId = chain;
    atom.occupancy = 0.5;  // never written: the writer prints 1.00
    return atom;
}

// The values stress the columns: 1234.567 and residue number 1234 fill their fields completely,
// -0.0004 rounds to a negative zero, and one element is empty. Chain B is there to show that it is
// left out.
cRNAStructure TwoChains() {
    cRNAStructure structure;
    structure.models = {{
        {MakeAtom(" P  ", "G", "1", {26.596, 1.832, 38.947}, "P"),
         MakeAtom(" C4'", "G", "1", {1, -2.5, 1234.567}, "C"),
         MakeAtom(" OP1", "PSU", "1234", {-123.4567, 0.0004, -0.0004}, "")},
        {MakeAtom(" P  ", "C", "2", {0, 0, 0}, "P", 'B')},
    }};
    return structure;
}

// The atom name loses its blanks and is set to the right of four columns, so " P  " becomes "
// P". The element is written as held, followed by two blanks, which makes the line with the empty
// element one character shorter. TER takes the next serial, 3 + 1 = 4.
const std::string kTwoChainsText =
    "ATOM      1    P   G X   1      26.596   1.832  38.947  1.00  0.00          P  \n"
    "ATOM      2  C4'   G X   1       1.000  -2.5001234.567  1.00  0.00          C  \n"
    "ATOM      3  OP1 PSU X1234    -123.457   0.000  -0.000  1.00  0.00            \n"
    "TER       4          X\n";

TEST(PdbWriter, WritesTheFirstChainOfTheFirstModel) {
    cScratchDir dir;
    const std::string path = dir.File("out.pdb");
    WritePdb(TwoChains(), path, 'X');
    EXPECT_EQ(ReadFile(path), kTwoChainsText);
}

// Offsets are 0-based, so offset 12 is column 13. The last check runs to the end of the line and
// thereby also fixes its length at 79.
TEST(PdbWriter, ColumnsOfAnAtomLine) {
    cScratchDir dir;
    const std::string path = dir.File("out.pdb");
    WritePdb(TwoChains(), path, 'X');
    const std::string line = ReadFile(path).substr(0, ReadFile(path).find('\n'));
    EXPECT_EQ(line.substr(0, 6), "ATOM  ");
    EXPECT_EQ(line.substr(6, 5), "    1");
    EXPECT_EQ(line.substr(12, 4), "   P");
    EXPECT_EQ(line.substr(17, 3), "  G");
    EXPECT_EQ(line[21], 'X');
    EXPECT_EQ(line.substr(22, 4), "   1");
    EXPECT_EQ(line.substr(30, 8), "  26.596");
    EXPECT_EQ(line.substr(54, 12), "  1.00  0.00");
    EXPECT_EQ(line.substr(76), "P  ");
}

// Field widths are minimums and nothing is cut. The name takes 8 columns instead of 4, the residue
// name 4 instead of 3 and the number 5 instead of 4, so the coordinates start 4 + 1 + 1 = 6
// columns later.
TEST(PdbWriter, LongTextsWidenTheLine) {
    cRNAStructure structure;
    structure.models = {{{MakeAtom(" C4'", "ABCD", "12345", {1, 2, 3}, "C")}}};
    structure.models[0][0][0].atomName = "LONGNAME";
    cScratchDir dir;
    const std::string path = dir.File("wide.pdb");
    WritePdb(structure, path, 'A');
    EXPECT_EQ(ReadFile(path),
              "ATOM      1 LONGNAME ABCD A12345       1.000   2.000   3.000  1.00  0.00          C  \n"
              "TER       2          A\n");
}

// With no atoms the TER serial is 0 + 1 = 1. The filled chain B does not take the place of the
// empty first chain.
TEST(PdbWriter, EmptyFirstChainGivesOnlyTheTerminator) {
    cRNAStructure structure = TwoChains();
    structure.models[0][0].clear();
    cScratchDir dir;
    const std::string path = dir.File("empty.pdb");
    WritePdb(structure, path, 'B');
    EXPECT_EQ(ReadFile(path), "TER       1          B\n");

    // A structure without any model (default constructed) is written the same way.
    WritePdb(cRNAStructure{}, path, 'C');
    EXPECT_EQ(ReadFile(path), "TER       1          C\n");
}

// The range text picks residues from chain B only. Chain A keeps its place as the first chain but
// without atoms, so the writer has nothing to put before TER.
TEST(PdbWriter, RangesOnALaterChainLeaveTheFirstChainEmpty) {
    cScratchDir dir;
    const std::string pdb = dir.Write("two.pdb", ChainText('A', 1, 3) + ChainText('B', 1, 3));
    const std::string dna = dir.Write("two.out", "");
    const cRNAStructure structure(pdb, dna, "", "", "B-1:B-2");
    const std::string path = dir.File("written.pdb");
    WritePdb(structure, path, 'A');
    EXPECT_EQ(ReadFile(path), "TER       1          A\n");
}

TEST(PdbWriter, LoadedProteinChainBeforeRnaIsWritten) {
    cScratchDir dir;
    // Chain A is a protein, chain B the RNA; loaded without a chains text, chain A stays first.
    const std::string pdb = dir.Write("mixed.pdb", AtomLine({" CA ", "ALA", 'A', "1", 1, 2, 3}) + "\n" +
                                                       ChainText('B', 1, 2));
    const cRNAStructure structure(pdb, dir.Write("mixed.out", ""), "", "", "");
    const std::string path = dir.File("written.pdb");
    WritePdb(structure, path, 'X');
    // The element is held as " C" with its blank, so the letter stands one column further right
    // than in kTwoChainsText, where it is held as "C".
    EXPECT_EQ(ReadFile(path),
              "ATOM      1   CA ALA X   1       1.000   2.000   3.000  1.00  0.00           C  \n"
              "TER       2          X\n");
}

// The identity and a zero shift must give the plain writer's text byte for byte, including the
// "-0.000" of the third atom.
TEST(PdbWriter, SuperposedWithIdentityEqualsPlainWriter) {
    cScratchDir dir;
    const std::string path = dir.File("moved.pdb");
    WriteSuperposedPdb(TwoChains(), IdentityMatrix(), t3DCoords{}, path, 'X');
    EXPECT_EQ(ReadFile(path), kTwoChainsText);
}

TEST(PdbWriter, SuperposedMovesEveryAtom) {
    cRNAStructure structure;
    structure.models = {{{MakeAtom(" P  ", "G", "1", {1, 2, 3}, "P"), MakeAtom(" C4'", "G", "2", {-1, 0, 0.5}, "C")}}};
    // A quarter turn about z, then a shift.
    const tMatrix3 rotation = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    const t3DCoords translation = {10, 20, 30};
    cScratchDir dir;
    const std::string path = dir.File("moved.pdb");
    WriteSuperposedPdb(structure, rotation, translation, path, '[');
    // For the first atom x = 10 - 2 = 8, y = 20 + 1 = 21 and z = 30 + 3 = 33; for the second x =
    // 10 - 0 = 10, y = 20 - 1 = 19 and z = 30.5. The rotation is applied before the shift, with
    // the matrix rows giving x, y and z.
    EXPECT_EQ(ReadFile(path),
              "ATOM      1    P   G [   1       8.000  21.000  33.000  1.00  0.00          P  \n"
              "ATOM      2  C4'   G [   2      10.000  19.000  30.500  1.00  0.00          C  \n"
              "TER       3          [\n");
    // The stored structure is unchanged.
    EXPECT_EQ(structure.models[0][0][0].coords, (t3DCoords{1, 2, 3}));
}

TEST(PdbWriter, SuperposedSumStartsWithTheTranslation) {
    // x' = ((t.x + r00*x) + r01*y) + r02*z. With t.x = 1, x = 1e16 and y = -1e16 the 1 is lost
    // when added to 1e16 first (the result prints 0.000); adding it last would print 1.000.
    cRNAStructure structure;
    // Doubles near 1e16 are 2 apart, so 1 + 1e16 rounds back to 1e16 and adding -1e16 then leaves
    // 0. Reordering the sum in the writer would change this output.
    structure.models = {{{MakeAtom(" P  ", "G", "1", {1e16, -1e16, 0}, "P")}}};
    const tMatrix3 rotation = {{{1, 1, 0}, {0, 0, 0}, {0, 0, 0}}};
    const t3DCoords translation = {1, 0, 0};
    cScratchDir dir;
    const std::string path = dir.File("order.pdb");
    WriteSuperposedPdb(structure, rotation, translation, path, 'A');
    EXPECT_EQ(ReadFile(path).substr(30, 24), "   0.000   0.000   0.000");
}

// The parent directory does not exist, so opening the file fails and the system's reason ends the
// message. Both writers must throw, and neither may create the path.
TEST(PdbWriter, UnwritableFileIsReportedAndNothingIsCreated) {
    cScratchDir dir;
    const std::string path = dir.File("missing-directory/out.pdb");
    try {
        WritePdb(TwoChains(), path, 'A');
        FAIL() << "no exception";
    } catch (const cMessageError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot write " + path + ": No such file or directory");
        EXPECT_FALSE(e.IsFixed());
    }
    EXPECT_THROW(WriteSuperposedPdb(TwoChains(), ZeroMatrix(), t3DCoords{}, path, 'A'), cMessageError);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(PdbWriter, ReplacesAnExistingFile) {
    cScratchDir dir;
    // The old content is far longer than the new text, so any part of it left behind would make
    // the comparison fail.
    const std::string path = dir.Write("old.pdb", std::string(5000, 'x'));
    WritePdb(TwoChains(), path, 'X');
    EXPECT_EQ(ReadFile(path), kTwoChainsText);
}


// Coordinates are written as "%8.3f" writes them, also where value * 1000 lies next to a half
// (0.0625 is exactly a half thousandth: printf rounds it to the even 0.062), for negative values
// that round to zero and for values too wide for eight columns.
TEST(PdbWriter, CoordinatesAreWrittenAsPrintfWritesThem) {
    std::vector<double> values = {0.0625, -0.0625, 0.0005, 1.0005, 2.0015, 0.0004999999999, -0.0004, -0.0,
                                  999.9995, 9999.9995, 123456.789, 999999.9995, 1e6, -1234567.891, 1e300, 5e-324};
    // A fixed seed gives the same values in every run, because the standard defines the sequence
    // of this generator.
    std::mt19937_64 generator(11);
    for (int n = 0; n < 3000; ++n) {
        // Gives whole numbers from -10000000 to 9999999. A value of 62 becomes 62.5 / 1000 =
        // 0.0625, right between two printable thousandths.
        const double thousandths = static_cast<double>(static_cast<long long>(generator() % 20000000ULL) - 10000000LL);
        values.push_back((thousandths + 0.5) / 1000.0);  // halves, as far as doubles hold them
        // The shift leaves at most 63 bits, so the cast cannot turn negative. The results run from
        // -1e6 to roughly 2540 and have no special closeness to a half.
        values.push_back(static_cast<double>(static_cast<std::int64_t>(generator() >> 1)) / 9.2e12 - 1e6);
    }
    cRNAStructure structure;
    structure.models = {{{}}};
    // Takes three values per atom; the bound n + 2 keeps the last index valid and drops a
    // remainder that does not fill an atom.
    for (std::size_t n = 0; n + 2 < values.size(); n += 3)
        structure.models[0][0].push_back(MakeAtom(" P  ", "G", "1", {values[n], values[n + 1], values[n + 2]}, "P"));
    cScratchDir dir;
    const std::string path = dir.File("numbers.pdb");
    WritePdb(structure, path, 'A');
    std::string expected;
    for (const tPdbAtom& atom : structure.models[0][0]) {
        // 1e300 prints as 301 digits, a point and three decimals, 305 characters, so 400 per
        // number leaves room for three of that size.
        char coordinates[3 * 400];
        std::snprintf(coordinates, sizeof coordinates, "%8.3f%8.3f%8.3f", atom.coords.x, atom.coords.y, atom.coords.z);
        expected += coordinates;
        expected += '\n';
    }
    std::string written;
    const std::string text = ReadFile(path);
    // Walks line by line and stops at TER, the first line that does not begin with "ATOM".
    for (std::size_t start = 0; text.compare(start, 4, "ATOM") == 0; start = text.find('\n', start) + 1) {
        // Wide numbers push the later columns to the right, so the end of the coordinates is found
        // by searching back from the line end for the fixed occupancy text. Their start stays at
        // offset 30, because the fields before them keep their widths.
        const std::size_t end = text.rfind("  1.00  0.00", text.find('\n', start));
        written += text.substr(start + 30, end - start - 30) + '\n';
    }
    EXPECT_EQ(written, expected);
}

}  // namespace
}  // namespace zelvanor
