// Structures read from mmCIF text and from gzipped files, held against the same structures
// written as PDB text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/gzip_files.hpp"
#include "base/message_error.hpp"
#include "model/rna_structure.hpp"
#include "../support/files.hpp"
#include "../support/pdb_text.hpp"

namespace zelvanor {
namespace {

using namespace testing_support;
using testing_support::WriteGzipped;

// The _atom_site header as the PDB archive writes it: author and label items side by side.
const char* kAtomSiteHeader = R"(data_TEST
#
loop_
_atom_site.group_PDB
_atom_site.id
_atom_site.type_symbol
_atom_site.label_atom_id
_atom_site.label_alt_id
_atom_site.label_comp_id
_atom_site.label_asym_id
_atom_site.label_seq_id
_atom_site.pdbx_PDB_ins_code
_atom_site.Cartn_x
_atom_site.Cartn_y
_atom_site.Cartn_z
_atom_site.occupancy
_atom_site.auth_seq_id
_atom_site.auth_comp_id
_atom_site.auth_asym_id
_atom_site.auth_atom_id
_atom_site.pdbx_PDB_model_num
)";

// Two models; alternate locations A and B; residues 12 and 12A; a four-character atom name; a
// magnesium ion on a blank chain; label items that differ from the author items.
std::string TwoModelsAsMmcif() {
    // Values in a row go by position, so each row must hold 18 values in the header's order. Row
    // 4, for instance, has label chain D and residue 7 but author chain B and residue 12; a reader
    // that took the label items would give D 7. The two quotes with nothing between them in the
    // ion's row are an empty author chain name, and the dot and question mark stand for values
    // left out.
    return std::string(kAtomSiteHeader) +
           "ATOM 1 P P . G C 5 ? 1.0 2.0 3.0 1.0 1 G A P 1\n"
           "ATOM 2 C \"C4'\" . G C 5 ? 4.0 5.0 6.0 1.0 1 G A \"C4'\" 1\n"
           "ATOM 3 H \"HO2'\" . G C 5 ? 4.5 5.5 6.5 1.0 1 G A \"HO2'\" 1\n"
           "ATOM 4 C \"C4'\" A U D 7 ? 7.0 8.0 9.0 0.5 12 U B \"C4'\" 1\n"
           "ATOM 5 C \"C4'\" B U D 7 ? 7.5 8.5 9.5 0.5 12 U B \"C4'\" 1\n"
           "ATOM 6 P P . U D 8 A 10.0 11.0 12.0 1.0 12 U B P 1\n"
           "ATOM 7 C \"C4'\" . U D 8 A 13.0 14.0 15.0 1.0 12 U B \"C4'\" 1\n"
           "HETATM 8 Mg MG . MG E . ? 20.0 21.0 22.0 1.0 100 MG '' MG 1\n"
           "ATOM 9 P P . G C 5 ? -1.0 -2.0 -3.0 1.0 1 G A P 2\n"
           "ATOM 10 C \"C4'\" . G C 5 ? -4.0 -5.0 -6.0 1.0 1 G A \"C4'\" 2\n";
}

std::string TwoModelsAsPdb() {
    // The braces fill the first seven members of tAtomLine by position, so this argument order
    // must follow that type's declaration. Atom names come already padded to the four PDB columns:
    // " C4'" starts in the second column, "HO2'" fills all four. Fields that few atoms need are
    // set afterwards on named copies.
    const auto line = [](const char* name, const char* residue, char chain, const char* number, double x, double y,
                         double z, const char* element) {
        tAtomLine atom{name, residue, chain, number, x, y, z};
        atom.element = element;
        return atom;
    };
    // The two locations share chain, number and atom name and differ in altLoc and coordinates.
    // Both are written out, as in the mmCIF text, so that each reader has to make the choice
    // between them itself.
    tAtomLine altA = line(" C4'", "U", 'B', "12", 7.0, 8.0, 9.0, "C");
    altA.altLoc = 'A';
    tAtomLine altB = line(" C4'", "U", 'B', "12", 7.5, 8.5, 9.5, "C");
    altB.altLoc = 'B';
    tAtomLine inserted1 = line(" P  ", "U", 'B', "12", 10.0, 11.0, 12.0, "P");
    tAtomLine inserted2 = line(" C4'", "U", 'B', "12", 13.0, 14.0, 15.0, "C");
    // Residue 12A carries the same number text, "12", as the residue before it; the insertion code
    // alone tells them apart.
    inserted1.insertion = inserted2.insertion = 'A';
    // The ion's chain column is blank and its line comes after chain B, matching the empty author
    // chain name in the mmCIF text.
    tAtomLine ion = line("MG  ", "MG", ' ', "100", 20.0, 21.0, 22.0, "MG");
    ion.record = "HETATM";
    std::string text = "MODEL        1\n";
    // The atoms must be listed in the same order as the mmCIF rows, since the comparison of the
    // two structures is of ordered vectors.
    for (const tAtomLine& atom :
         {line(" P  ", "G", 'A', "1", 1.0, 2.0, 3.0, "P"), line(" C4'", "G", 'A', "1", 4.0, 5.0, 6.0, "C"),
          line("HO2'", "G", 'A', "1", 4.5, 5.5, 6.5, "H"), altA, altB, inserted1, inserted2, ion})
        text += AtomLine(atom) + "\n";
    text += "ENDMDL\nMODEL        2\n";
    text += AtomLine(line(" P  ", "G", 'A', "1", -1.0, -2.0, -3.0, "P")) + "\n";
    text += AtomLine(line(" C4'", "G", 'A', "1", -4.0, -5.0, -6.0, "C")) + "\n";
    return text + "ENDMDL\nEND\n";
}

// Occupancies differ between the two texts (the PDB lines carry 1.00 throughout); everything
// else must match.
void ClearOccupancies(cPdbStructure& structure) {
    // Models hold chains and chains hold atoms. Each loop variable is a reference; with a copy at
    // any level the zeros would be lost. The atoms that need this are those of alternate location
    // A, 0.5 in the mmCIF text against 1.00 in the PDB text.
    for (auto& model : structure.models)
        for (auto& chain : model)
            for (tPdbAtom& atom : chain) atom.occupancy = 0.0;
}

// Reads a file, keeping the PDB reader's model warnings off the test output.
cPdbStructure ReadQuietly(const std::string& path) {
    ::testing::internal::CaptureStdout();
    // GoogleTest allows one stdout capture at a time, so the capture has to be ended on both ways
    // out, the return and the catch. If a throwing read left it open, the next call would abort on
    // starting a second one.
    try {
        cPdbStructure structure(path);
        ::testing::internal::GetCapturedStdout();
        return structure;
    } catch (...) {
        ::testing::internal::GetCapturedStdout();
        // Rethrows the same exception object, so its type survives and MessageOf can still catch
        // it as cMessageError.
        throw;
    }
}

// Turns a refused file into its message, so that tests can compare text directly. A file that
// reads without complaint gives "no error", which then shows up in the failed comparison.
// Exceptions of other types pass through and fail the calling test.
std::string MessageOf(const std::string& path) {
    try {
        ReadQuietly(path);
    } catch (const cMessageError& e) {
        return e.what();
    }
    return "no error";
}

TEST(MmcifReader, GivesTheAtomsOfTheSameStructureWrittenAsPdb) {
    cScratchDir dir;
    cPdbStructure fromPdb = ReadQuietly(dir.Write("two.pdb", TwoModelsAsPdb()));
    cPdbStructure fromMmcif = ReadQuietly(dir.Write("two.cif", TwoModelsAsMmcif()));
    ClearOccupancies(fromPdb);
    ClearOccupancies(fromMmcif);

    // An ASSERT rather than an EXPECT, because the lines below index into the models and would run
    // past the end if one were absent.
    ASSERT_EQ(fromMmcif.models.size(), 2u);
    // Compares every model, chain and atom in order through the equality of tPdbAtom; this is why
    // the occupancies had to be levelled first.
    EXPECT_EQ(fromMmcif.models, fromPdb.models);
    EXPECT_EQ(fromMmcif.chainResidueNames, fromPdb.chainResidueNames);
    // Spot checks against the texts themselves, so that a fault shared by both readers shows.
    const auto& chainA = fromMmcif.models[0][0];
    ASSERT_EQ(chainA.size(), 4u);  // G 1 (three atoms) and the ion of the blank chain
    EXPECT_EQ(chainA[1].atomName, " C4'");
    EXPECT_EQ(chainA[2].atomName, "HO2'");
    EXPECT_EQ(chainA[3].atomName, "MG  ");
    EXPECT_EQ(chainA[3].element, "MG");
    EXPECT_FALSE(chainA[3].isAtom);
    const auto& chainB = fromMmcif.models[0][1];
    ASSERT_EQ(chainB.size(), 3u);  // location B left out
    EXPECT_EQ(chainB[0].altLoc, 'A');
    EXPECT_EQ(chainB[1].residueNumber, "12");
    EXPECT_EQ(chainB[1].insertionCode, 'A');
    // One list per chain, running on through the models: chains A and B of model 1, then chain A
    // of model 2. Residues 12 and 12A together give a single "U".
    EXPECT_EQ(fromMmcif.chainResidueNames, (std::vector<std::vector<std::string>>{{"G", "MG"}, {"U"}, {"G"}}));
    EXPECT_EQ(fromMmcif.models[1][0][0].coords, (t3DCoords{-1.0, -2.0, -3.0}));
    EXPECT_EQ(fromMmcif.name, dir.File("two.cif"));
    // Every chain name here is one letter or blank, so no table of longer names is needed.
    EXPECT_TRUE(fromMmcif.chainNames.empty());
}

TEST(MmcifReader, LabelItemsStandInForMissingAuthorItems) {
    cScratchDir dir;
    // Besides the author items, this table leaves out the alternate location, insertion code,
    // occupancy and model number, so it also shows the defaults: one model, blanks for the two
    // codes and an occupancy of 1.0. The unquoted C4' is legal, as a quote mark inside a word does
    // not open a string.
    const std::string labelsOnly = R"(data_x
loop_
_atom_site.group_PDB
_atom_site.type_symbol
_atom_site.label_atom_id
_atom_site.label_comp_id
_atom_site.label_asym_id
_atom_site.label_seq_id
_atom_site.Cartn_x
_atom_site.Cartn_y
_atom_site.Cartn_z
ATOM P P A X 3 1 2 3
ATOM C C4' A X 3 4 5 6
ATOM C C4' C Y 4 7 8 9
)";
    const cPdbStructure structure = ReadQuietly(dir.Write("labels.cif", labelsOnly));
    ASSERT_EQ(structure.models.size(), 1u);
    ASSERT_EQ(structure.models[0].size(), 2u);
    const tPdbAtom& first = structure.models[0][0][1];
    EXPECT_EQ(first.chainId, 'X');
    EXPECT_EQ(first.residueNumber, "3");
    EXPECT_EQ(first.residueName, "A");
    EXPECT_EQ(first.atomName, " C4'");
    EXPECT_EQ(first.altLoc, ' ');
    EXPECT_EQ(first.insertionCode, ' ');
    EXPECT_EQ(first.occupancy, 1.0);
    EXPECT_EQ(structure.models[0][1][0].chainId, 'Y');
}

TEST(MmcifReader, OneAtomWrittenAsItemsReadsAsTheSameAtomInATable) {
    cScratchDir dir;
    // The fallback works item by item. The author chain B is present and wins over label chain C,
    // while the absent author residue number is replaced by label_seq_id 3.
    const std::string items =
        "data_x\n_atom_site.group_PDB HETATM\n_atom_site.type_symbol C\n_atom_site.label_atom_id \"C4'\"\n"
        "_atom_site.label_comp_id G\n_atom_site.auth_asym_id B\n_atom_site.label_asym_id C\n"
        "_atom_site.label_seq_id 3\n_atom_site.Cartn_x 1.5\n_atom_site.Cartn_y -2.25\n_atom_site.Cartn_z 3\n";
    const std::string table =
        "data_x\nloop_\n_atom_site.group_PDB\n_atom_site.type_symbol\n_atom_site.label_atom_id\n"
        "_atom_site.label_comp_id\n_atom_site.auth_asym_id\n_atom_site.label_asym_id\n"
        "_atom_site.label_seq_id\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.Cartn_z\n"
        "HETATM C \"C4'\" G B C 3 1.5 -2.25 3\n";
    const cPdbStructure fromItems = ReadQuietly(dir.Write("items.cif", items));
    ASSERT_EQ(fromItems.models.size(), 1u);
    ASSERT_EQ(fromItems.models[0].size(), 1u);
    ASSERT_EQ(fromItems.models[0][0].size(), 1u);
    const tPdbAtom& atom = fromItems.models[0][0][0];
    EXPECT_EQ(atom.atomName, " C4'");
    EXPECT_EQ(atom.chainId, 'B');
    EXPECT_EQ(atom.residueNumber, "3");
    EXPECT_EQ(atom.coords, (t3DCoords{1.5, -2.25, 3.0}));
    EXPECT_FALSE(atom.isAtom);
    // The checks above pin the item form to its text; this one then holds the loop form to the
    // same atom, field by field.
    EXPECT_EQ(fromItems.models, ReadQuietly(dir.Write("table.cif", table)).models);
}

TEST(MmcifReader, LongChainNamesGetIdsOfTheirOwnAndStaySelectableByName) {
    cScratchDir dir;
    // Chains AA, B and A1 in that order; B keeps its own letter, the others take the first
    // letters no one-letter chain uses.
    const std::string text = std::string(kAtomSiteHeader) +
                             "ATOM 1 C \"C4'\" . G AA 1 ? 1 1 1 1 1 G AA \"C4'\" 1\n"
                             "ATOM 2 C \"C4'\" . G B 1 ? 2 2 2 1 1 G B \"C4'\" 1\n"
                             "ATOM 3 C \"C4'\" . G A1 1 ? 3 3 3 1 1 G A1 \"C4'\" 1\n"
                             "ATOM 4 C \"C4'\" . G AA 2 ? 4 4 4 1 2 G AA \"C4'\" 1\n";
    const std::string path = dir.Write("long.cif", text);
    const cPdbStructure structure = ReadQuietly(path);
    ASSERT_EQ(structure.models.size(), 1u);
    std::string ids;
    std::vector<std::string> names;
    for (const auto& chain : structure.models[0]) {
        // Any atom of a chain carries the chain's one-character id, so the first is enough.
        // RealName leads back from that id to the name in the file.
        ids += chain[0].chainId;
        names.push_back(structure.chainNames.RealName(chain[0].chainId));
    }
    // Traced: AA comes first and takes A, the first letter not used as a name; B keeps B; A1 finds
    // A and B taken and gets C.
    EXPECT_EQ(ids, "ABC");
    EXPECT_EQ(names, (std::vector<std::string>{"AA", "B", "A1"}));
    // The fourth row returns to AA after two other chains and must join the first chain instead of
    // opening a new one.
    EXPECT_EQ(structure.models[0][0].size(), 2u);

    // A chains text as a user would give it, and the ids it should select.
    struct tSelection {
        std::string chains;
        std::string ids;
    };
    // Ids come back in the order asked for, so " A1 , B " gives "CB", with blanks trimmed and an
    // empty last entry ignored. Selection goes by the file's names, not by the assigned ids: "C"
    // selects nothing although A1 has the id C, and the A in "AB" is dropped although AA has the
    // id A.
    for (const tSelection& s : std::vector<tSelection>{{"AA,A1", "AC"},
                                                       {" A1 , B ", "CB"},
                                                       {"AA", "A"},
                                                       {"AA,", "A"},
                                                       {"B", "B"},
                                                       {"AB", "B"},  // one-letter names: only B exists
                                                       {"C", ""}}) {
        EXPECT_EQ(structure.chainNames.SelectedIds(s.chains, path), s.ids) << s.chains;
    }
    // Written as try and catch because the wording is checked too. In a comma list an unknown name
    // is an error, unlike the unmatched letters of "AB" above. The message lists the chains by
    // their names in the file, in order of first appearance.
    try {
        structure.chainNames.SelectedIds("AA,XY", path);
        ADD_FAILURE() << "an unknown chain name was accepted";
    } catch (const cMessageError& e) {
        EXPECT_EQ(std::string(e.what()), "The chain XY named in the chains text \"AA,XY\" is not in " + path +
                                             "; its chains are AA, B, A1. Name chains as the file does.");
    }
}

TEST(MmcifReader, OneLetterChainsKeepTheirMeaningInCommaLists) {
    // A default-constructed cChainNames stands for a file without long chain names. Text without
    // commas passes through unchanged, and commas and blanks are dropped from lists. BB cannot be
    // a one-letter chain, so that list throws.
    const cChainNames none;
    EXPECT_EQ(none.SelectedIds("AB", "x.pdb"), "AB");
    EXPECT_EQ(none.SelectedIds("A,B", "x.pdb"), "AB");
    EXPECT_EQ(none.SelectedIds("A, B,", "x.pdb"), "AB");
    EXPECT_THROW(none.SelectedIds("A,BB", "x.pdb"), cMessageError);
}

TEST(MmcifReader, ContentNotNameTellsTheFormat) {
    cScratchDir dir;
    const std::string pdb = TwoModelsAsPdb();
    // Each format gets its own reference structure, because the occupancies of the two texts
    // differ and the models would not compare equal across formats.
    const cPdbStructure expected = ReadQuietly(dir.Write("plain.pdb", pdb));
    const cPdbStructure fromCif = ReadQuietly(dir.Write("two.cif", TwoModelsAsMmcif()));

    // mmCIF under a PDB name, with a comment before the data block.
    EXPECT_EQ(ReadQuietly(dir.Write("cif_named.pdb", "# written by hand\n\n" + TwoModelsAsMmcif())).models,
              fromCif.models);
    // Gzipped PDB text under a name without .gz, and gzipped mmCIF.
    WriteGzipped(dir.File("packed.txt"), pdb);
    // Neither the .txt name nor a missing .gz may matter here: both the compression and the PDB
    // format have to be recognised from the bytes.
    EXPECT_EQ(ReadQuietly(dir.File("packed.txt")).models, expected.models);
    WriteGzipped(dir.File("packed.cif.gz"), TwoModelsAsMmcif());
    EXPECT_EQ(ReadQuietly(dir.File("packed.cif.gz")).models, fromCif.models);
}

// Residue numbers of more than four characters are listed once per chain, as shorter ones,
// also when a residue's atoms come back after another residue's.
TEST(MmcifReader, LongResidueNumbersAreListedOnce) {
    cScratchDir dir;
    // The 15-character number is the longest accepted. 123456 returns in row 3 and must not be
    // listed again, 23456 is the same number without its first digit and must count as another
    // residue, and chain B's 123456 is listed because lists are kept per chain.
    const std::string text = std::string(kAtomSiteHeader) +
                             "ATOM 1 P P . G A 1 ? 1.0 2.0 3.0 1.0 123456 G A P 1\n"
                             "ATOM 2 P P . C A 2 ? 1.0 2.0 3.0 1.0 123456789012345 C A P 1\n"
                             "ATOM 3 C \"C4'\" . G A 1 ? 1.0 2.0 3.0 1.0 123456 G A \"C4'\" 1\n"
                             "ATOM 4 P P . U A 3 ? 1.0 2.0 3.0 1.0 23456 U A P 1\n"
                             "ATOM 5 P P . A B 3 ? 1.0 2.0 3.0 1.0 123456 A B P 1\n";
    const cPdbStructure structure = ReadQuietly(dir.Write("long.cif", text));
    EXPECT_EQ(structure.chainResidueNames, (std::vector<std::vector<std::string>>{{"G", "C", "U"}, {"A"}}));
    ASSERT_EQ(structure.models.size(), 1u);
    // Rows 1 to 4 are all in chain A; listing a residue once does not drop the atoms that come
    // back to it.
    EXPECT_EQ(structure.models[0][0].size(), 4u);
}

// Models in order of first appearance, also when every atom has a model of its own and when
// an earlier model comes back.
TEST(MmcifReader, ModelsKeepTheOrderOfTheirFirstAtom) {
    cScratchDir dir;
    std::string text = kAtomSiteHeader;
    // The expected order 7, 3, 11, 5 is neither numeric nor alphabetical, so sorting the models
    // would fail the test. Models 7 and 3 each come back after another model's atom.
    const char* models[] = {"7", "3", "7", "11", "3", "5"};
    for (int row = 0; row < 6; ++row)
        text += "ATOM " + std::to_string(row + 1) + " P P . G A 1 ? " + std::to_string(row) + ".0 0.0 0.0 1.0 " +
                std::to_string(row + 1) + " G A P " + models[row] + "\n";
    const cPdbStructure structure = ReadQuietly(dir.Write("models.cif", text));
    // Models 7, 3, 11, 5 in that order; each atom's x is its row.
    ASSERT_EQ(structure.models.size(), 4u);
    // Model 7 has rows 0 and 2, model 3 rows 1 and 4, model 11 row 3 and model 5 row 5. Small
    // whole numbers are exact as doubles, so comparing with equality is sound.
    const std::vector<std::vector<double>> rows = {{0, 2}, {1, 4}, {3}, {5}};
    for (std::size_t m = 0; m < rows.size(); ++m) {
        ASSERT_EQ(structure.models[m].size(), 1u) << m;
        std::vector<double> xs;
        for (const tPdbAtom& atom : structure.models[m][0]) xs.push_back(atom.coords.x);
        EXPECT_EQ(xs, rows[m]) << m;
    }
}

// Only the first data block is read: further blocks need only be well formed, but no two
// blocks may share a name.
TEST(MmcifReader, OnlyTheFirstBlockIsCheckedForDuplicateItems) {
    cScratchDir dir;
    const std::string atoms = std::string(kAtomSiteHeader) + "ATOM 1 P P . G A 1 ? 1.0 2.0 3.0 1.0 1 G A P 1\n";
    // The repeated _x.a lies in the second block and is let through; the result must equal that of
    // the first block alone.
    const std::string later = dir.Write("later.cif", atoms + "data_two\n_x.a 1\n_x.a 2\ndata_three\n_y.b 3\n");
    EXPECT_EQ(ReadQuietly(later).models, ReadQuietly(dir.Write("alone.cif", atoms)).models);

    // Here the repeated item follows the atom loop inside the first block. Tags are compared
    // without regard to case, and the message quotes the second spelling.
    const std::string first = dir.Write("first.cif", atoms + "_x.a 1\n_X.A 2\ndata_two\n_y.b 3\n");
    EXPECT_NE(MessageOf(first).find("duplicate tag _X.A"), std::string::npos) << MessageOf(first);
    // Block names are compared without regard to case as well, so "two" and "TWO" clash even
    // though neither is the block that is read.
    const std::string names = dir.Write("names.cif", atoms + "data_two\n_y.b 3\ndata_TWO\n_y.b 4\n");
    EXPECT_NE(MessageOf(names).find(names + ": duplicate block name: TWO"), std::string::npos) << MessageOf(names);
}

// A coordinate that is not finite or beyond 100000 Å stops the reading with the line and the
// value; the largest magnitude allowed reads.
TEST(MmcifReader, CoordinatesNoStructureHasAreRefusedWithTheirLine) {
    cScratchDir dir;
    const std::string advice =
        ". Coordinates must be finite numbers of at most 100000 Å in magnitude; correct or remove the atom record.";
    // The header's last line is line 21; the atoms follow.
    const std::string good = "ATOM 1 P P . G A 1 ? 1.0 2.0 3.0 1.0 1 G A P 1\n";
    // The name serves as file stem and failure label, the row is the second atom record, and the
    // problem is the middle part of the expected message. 1e999 overflows a double and counts as
    // not finite; -1e300 is finite but out of range; 1e-300 is accepted, so the blame falls on z.
    const struct {
        const char* name;
        std::string row;
        std::string problem;
    } cases[] = {
        {"infinite", "ATOM 2 P P . G A 1 ? 1e999 2.0 3.0 1.0 1 G A P 1\n",
         "line 23 (atom record 2): the x coordinate (\"1e999\") is not a finite number"},
        {"huge", "ATOM 2 P P . G A 1 ? 1.0 -100000.001 3.0 1.0 1 G A P 1\n",
         "line 23 (atom record 2): the y coordinate (\"-100000.001\") is beyond 100000 Å"},
        {"tiny_and_huge", "ATOM 2 P P . G A 1 ? 1e-300 2.0 -1e300 1.0 1 G A P 1\n",
         "line 23 (atom record 2): the z coordinate (\"-1e300\") is beyond 100000 Å"},
    };
    for (const auto& c : cases) {
        const std::string plain = dir.Write(std::string(c.name) + ".cif", kAtomSiteHeader + good + c.row);
        EXPECT_EQ(MessageOf(plain), plain + " could not be read as mmCIF: " + c.problem + advice) << c.name;
        // The same text gzipped must give the same message, so the line number counts lines of the
        // unpacked text.
        const std::string packed = dir.File(std::string(c.name) + ".cif.gz");
        WriteGzipped(packed, kAtomSiteHeader + good + c.row);
        EXPECT_EQ(MessageOf(packed), packed + " could not be read as mmCIF: " + c.problem + advice) << c.name;
    }
    // With the atom written as items, -inf is reported as unreadable rather than out of range, and
    // without the advice on coordinates.
    const std::string item = dir.Write(
        "item.cif", "data_x\n_atom_site.label_atom_id P\n_atom_site.label_comp_id G\n_atom_site.label_asym_id A\n"
                    "_atom_site.label_seq_id 1\n_atom_site.Cartn_x 1\n_atom_site.Cartn_y 2\n_atom_site.Cartn_z -inf\n");
    EXPECT_EQ(MessageOf(item), item + " could not be read as mmCIF: atom record 1 has no readable Cartn_z (\"-inf\").");
    const std::string items = dir.Write(
        "items.cif", "data_x\n_atom_site.label_atom_id P\n_atom_site.label_comp_id G\n_atom_site.label_asym_id A\n"
                     "_atom_site.label_seq_id 1\n_atom_site.Cartn_x 1\n_atom_site.Cartn_y 2\n_atom_site.Cartn_z 2e5\n");
    // 2e5 does parse, so the range rule applies and the advice follows, but the message names only
    // the atom record and no line.
    EXPECT_EQ(MessageOf(items), items + " could not be read as mmCIF: atom record 1: the z coordinate (\"2e5\") is "
                                        "beyond 100000 Å" + advice);
    // The limit itself is allowed, on both signs and in three spellings: 100000, -1e5 and
    // 100000.000.
    const std::string edge = dir.Write(
        "edge.cif", kAtomSiteHeader + good + "ATOM 2 P P . G A 1 ? 100000 -1e5 100000.000 1.0 1 G A P 1\n");
    EXPECT_EQ(ReadQuietly(edge).models[0][0][1].coords, (t3DCoords{1e5, -1e5, 1e5}));
}

TEST(MmcifReader, DamagedFilesAreReportedWithTheirPath) {
    cScratchDir dir;
    // The run of # characters is a comment to mmCIF, so the unpacked text is well formed and only
    // the cut below does the damage.
    WriteGzipped(dir.File("whole.cif.gz"), TwoModelsAsMmcif() + std::string(4000, '#'));
    const std::string packed = ReadFile(dir.File("whole.cif.gz"));
    const std::string truncated = dir.Write("truncated.cif.gz", packed.substr(0, packed.size() / 2));
    EXPECT_EQ(MessageOf(truncated), truncated +
                                        " is a damaged or incomplete gzip file (unexpected end of file). Download or "
                                        "compress it again.");

    const std::string unclosed = dir.Write("unclosed.cif", std::string(kAtomSiteHeader) + "ATOM 1 P \"P . G\n");
    // Only the start and the closing sentence are checked, leaving the parser's own wording and
    // position between them open.
    const std::string message = MessageOf(unclosed);
    EXPECT_NE(message.find(unclosed + ":"), std::string::npos) << message;
    EXPECT_NE(message.find(unclosed + " is not a well-formed mmCIF file. Check that it is complete."),
              std::string::npos)
        << message;

    // The atom table's values do not fill its last row; the table after it is well formed.
    const std::string shortRow = dir.Write("shortrow.cif", std::string(kAtomSiteHeader) +
                                                               "ATOM 1 P P . G A 1 ? 1.0 2.0 3.0 1.0 1 G A P 1\n"
                                                               "ATOM 2 P P . G A 2 ? 1.0 2.0 3.0 1.0 2 G A\n"
                                                               "loop_\n_other.a\n_other.b\n1 2\n");
    EXPECT_EQ(MessageOf(shortRow), shortRow + ":3:1: Wrong number of values in the loop\n" + shortRow +
                                       " is not a well-formed mmCIF file. Check that it is complete.");

    // This file is well formed, so it gets past the parser and is refused for what its table
    // lacks.
    const std::string noCoordinates = dir.Write("nocoords.cif",
                                                "data_x\nloop_\n_atom_site.label_atom_id\n_atom_site.label_comp_id\n"
                                                "_atom_site.label_asym_id\n_atom_site.label_seq_id\nP G A 1\n");
    EXPECT_EQ(MessageOf(noCoordinates),
              noCoordinates +
                  " could not be read as mmCIF: the _atom_site table has no coordinates (Cartn_x, Cartn_y, Cartn_z).");

    // Found by fuzzing: a mistyped item name inside the _atom_site loop.
    const std::string mixed =
        dir.Write("mixed.cif", "data_x\nloop_\n_atom_site.id\n_atom_sete.Cartn_x\n_atom_site.Cartn_y\n1 2 3\n");
    EXPECT_EQ(MessageOf(mixed), mixed +
                                    " could not be read as mmCIF: its _atom_site table is malformed (Tag "
                                    "_atom_sete.Cartn_x in loop with _atom_site.). Each loop holds the items of one "
                                    "category; check the item names.");

    // The message names the atom record, the item and the offending text, as for the unreadable
    // -inf above.
    const std::string badNumber =
        dir.Write("badnumber.cif", std::string(kAtomSiteHeader) + "ATOM 1 P P . G A 1 ? 1.0 x 3.0 1.0 1 G A P 1\n");
    EXPECT_EQ(MessageOf(badNumber),
              badNumber + " could not be read as mmCIF: atom record 1 has no readable Cartn_y (\"x\").");

    // Atom names, residue names and numbers are kept in 15 characters, the PDB format's are 4.
    const std::string longName = dir.Write(
        "longname.cif", std::string(kAtomSiteHeader) + "ATOM 1 P P . G A 1 ? 1.0 2.0 3.0 1.0 1 G A P 1\n"
                                                       "ATOM 2 C C . G A 1 ? 1.0 2.0 3.0 1.0 1 G A C 1\n"
                                                       "ATOM 3 P P . G A 2 ? 1.0 2.0 3.0 1.0 1234567890123456 G A P 1\n");
    EXPECT_EQ(MessageOf(longName), longName + " could not be read as mmCIF: atom record 3 has a residue number longer "
                                              "than 15 characters (\"1234567890123456\").");

    // An atom name of a megabyte is quoted by its start.
    const std::string hugeName = dir.Write("hugename.cif", std::string(kAtomSiteHeader) +
                                                               "ATOM 1 P P . G A 1 ? 1.0 2.0 3.0 1.0 1 G A " +
                                                               std::string(1 << 20, 'N') + " 1\n");
    EXPECT_EQ(MessageOf(hugeName), hugeName + " could not be read as mmCIF: atom record 1 has an atom name longer than 15 "
                                              "characters (\"" + std::string(48, 'N') + "...\").");
}

}  // namespace
}  // namespace zelvanor
