/*
 * Checks how a structure list file becomes entries, how display names are formed, and how a set of
 * structures is loaded and copied. List texts are written to a scratch directory, read back by
 * ReadStructureListEntries and compared with entries built by Entry. The set tests use small
 * structures made in memory or the bundled examples, and compare structures field by field through
 * ExpectSameStructure. Failures are followed as far as the caller, which must receive a
 * cMessageError.
 */
#include "average/structure_set.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/files.hpp"
#include "base/message_error.hpp"

namespace zelvanor {
namespace {

using testing_support::cScratchDir;

// text is the whole content of the list file, line ends included, since some cases differ only in
// how the file ends.
struct ListCase {
    const char* name;
    const char* text;
    std::vector<tStructureLinks> expected;  // only pdbFile, dnaFile, chains, spare are compared
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case by its name;
// without it the parameter would be printed as raw bytes.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

// Sets the four fields a list file can fill and leaves the others at their defaults, so a group
// with fewer lines is written with empty strings.
tStructureLinks Entry(const std::string& pdb, const std::string& dna, const std::string& chains,
                      const std::string& spare = "") {
    tStructureLinks entry;
    entry.pdbFile = pdb;
    entry.dnaFile = dna;
    entry.chains = chains;
    entry.spare = spare;
    return entry;
}

class StructureListFile : public ::testing::TestWithParam<ListCase> {};

TEST_P(StructureListFile, GroupsBecomeEntries) {
    const cScratchDir dir;
    const std::vector<tStructureLinks> entries = ReadStructureListEntries(dir.Write("list.txt", GetParam().text));
    // The sizes must agree before the loop, which indexes the expected entries with positions of
    // the entries read.
    ASSERT_EQ(entries.size(), GetParam().expected.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
        SCOPED_TRACE("entry " + std::to_string(k));
        const tStructureLinks& e = GetParam().expected[k];
        EXPECT_EQ(entries[k].pdbFile, e.pdbFile);
        EXPECT_EQ(entries[k].dnaFile, e.dnaFile);
        EXPECT_EQ(entries[k].chains, e.chains);
        EXPECT_EQ(entries[k].spare, e.spare);
        // A list file never names an id, ranges or exclusions.
        EXPECT_EQ(entries[k].id, "");
        EXPECT_EQ(entries[k].ranges, "");
        EXPECT_EQ(entries[k].exclusions, "");
    }
}

// Lines of a group fill pdbFile, dnaFile, chains and spare in that order, and a fifth is dropped.
// Trimming comes before the test for a blank line: "   \t " counts as blank, so "a.pdb", "a.out"
// and then that line give an entry with empty chains. Blank lines after the last group add no
// entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, StructureListFile,
    ::testing::Values(
        ListCase{"ThreeGroupsNoTrailingLineEnd", "a.pdb\na.out\nA\n\nb.pdb\nb.out\nAB\n\nc.pdb\nc.out\nC",
                 {Entry("a.pdb", "a.out", "A"), Entry("b.pdb", "b.out", "AB"), Entry("c.pdb", "c.out", "C")}},
        ListCase{"ThreeGroupsTrailingLineEnd", "a.pdb\na.out\nA\n\nb.pdb\nb.out\nAB\n\nc.pdb\nc.out\nC\n",
                 {Entry("a.pdb", "a.out", "A"), Entry("b.pdb", "b.out", "AB"), Entry("c.pdb", "c.out", "C")}},
        ListCase{"BlankLinesAfterTheLastGroup", "a.pdb\na.out\nA\n\n\n", {Entry("a.pdb", "a.out", "A")}},
        ListCase{"FiveLineGroupKeepsFour", "a.pdb\na.out\nA\nspare\ndropped\n\nb.pdb\nb.out\nB\n",
                 {Entry("a.pdb", "a.out", "A", "spare"), Entry("b.pdb", "b.out", "B")}},
        ListCase{"LinesAreTrimmed", "  a.pdb\t\n\ta.out  \r\n A B \n",
                 {Entry("a.pdb", "a.out", "A B")}},
        ListCase{"LineOfSpacesEndsAGroup", "a.pdb\na.out\n   \t \nb.pdb\nb.out\nB",
                 {Entry("a.pdb", "a.out", ""), Entry("b.pdb", "b.out", "B")}},
        ListCase{"ShortGroup", "a.pdb\n", {Entry("a.pdb", "", "")}},
        ListCase{"EmptyFileHasNoGroup", "", {}}));

TEST(StructureList, UnreadableFileThrowsTheComposedMessage) {
    const std::string path = (std::filesystem::temp_directory_path() / "zelvanor_no_such_list.txt").string();
    // The unary plus turns each lambda into a plain function pointer. The two closures have
    // different types, so without it the braced list would have no common element type.
    for (auto read : {+[](const std::string& p) { ReadStructureListEntries(p); },
                      +[](const std::string& p) { ReadStructureList(p); }}) {
        try {
            read(path);
            // This failure is not fatal, so the second reader is still tried when the first one
            // does not throw.
            ADD_FAILURE() << "no exception";
        } catch (const cMessageError& e) {
            EXPECT_FALSE(e.IsFixed());
            EXPECT_EQ(std::string(e.what()), "Error: the input file " + path + " could not be opened.");
        }
    }
}

// The cases follow one rule: with a '/' in the name, the first four characters after the last one
// are kept; without one the whole name is. So "data/1ehz.pdb" gives "1ehz", while the backslashes
// of "C:\data\1ehz.pdb" separate nothing and the name stays whole. The dash is added even when
// both parts are empty.
TEST(StructureSet, DisplayNames) {
    struct Case {
        const char* structureName;
        const char* chains;
        const char* expected;
    } cases[] = {
        {"data/1ehz.pdb", "A", "1ehz-A"},
        {"1EHZ", "A", "1EHZ-A"},
        {"C:\\data\\1ehz.pdb", "A", "C:\\data\\1ehz.pdb-A"},
        {"a/b\\c/xy", "AB", "xy-AB"},
        {"../puzzles/rp01/1_solution_0_rpr.pdb", "AB", "1_so-AB"},
        {"dir/", "A", "-A"},
        {"", "", "-"},
    };
    for (const Case& c : cases) EXPECT_EQ(DisplayName(c.structureName, c.chains), c.expected) << c.structureName;
}

// Uses EXPECT throughout, so one call reports each compared field that differs instead of stopping
// at the first.
void ExpectSameStructure(const cRNAStructure& a, const cRNAStructure& b) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.models, b.models);
    EXPECT_EQ(a.ntResidues, b.ntResidues);
    EXPECT_EQ(a.pairs, b.pairs);
    EXPECT_EQ(a.pairsByChain, b.pairsByChain);
    EXPECT_EQ(a.gssus, b.gssus);
    EXPECT_EQ(a.gssusByChain, b.gssusByChain);
}

// Holds just enough to show a shared copy: a coordinate deep inside nested vectors and a GSSU list
// that can be emptied.
cRNAStructure SmallStructure(const std::string& name) {
    cRNAStructure s;
    s.name = name;
    tPdbAtom atom;
    atom.coords = {1.0, 2.0, 3.0};
    s.ntResidues = {{{atom, atom}}};
    s.gssus.resize(1);
    return s;
}

TEST(StructureSet, CopiesAreDeep) {
    cStructureSet set;
    set.structures.push_back(std::make_unique<cRNAStructure>(SmallStructure("x/one")));
    set.structures.push_back(std::make_unique<cRNAStructure>(SmallStructure("x/two")));
    set.names = {"one-A", "two-A"};
    // count is a field of its own that push_back on structures does not touch, so a set built by
    // hand has to fill it.
    set.count = 2;

    cStructureSet copy(set);
    cStructureSet assigned;
    assigned = set;
    // The copy constructor and the assignment go through the same checks. assigned is compared
    // with the set after copy has been altered, so a change leaking from copy into the set would
    // show there too.
    for (cStructureSet* other : {&copy, &assigned}) {
        ASSERT_EQ(other->count, 2);
        EXPECT_EQ(other->names, set.names);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NE(other->structures[i].get(), set.structures[i].get());
            ExpectSameStructure(other->Structure(i), set.Structure(i));
        }
        // One change empties a list and the other alters a single nested value; the original must
        // keep its one GSSU and its x of 1.0.
        other->structures[0]->gssus.clear();
        other->structures[1]->ntResidues[0][0][0].coords.x = 9.0;
    }
    EXPECT_EQ(set.Structure(0).gssus.size(), 1u);
    EXPECT_EQ(set.Structure(1).ntResidues[0][0][0].coords.x, 1.0);
}

std::string Example(const std::string& relative) { return std::string(ZELVANOR_EXAMPLES) + "/" + relative; }

tStructureLinks BundledEntry(const std::string& stem, const std::string& chains) {
    return Entry(Example(stem + ".pdb"), Example(stem + ".out"), chains);
}

TEST(StructureSet, LoadsEntriesInOrderWithDisplayNames) {
    // The targets run 3, 1, 4, so a loader that sorted its entries would fail the check of the
    // names.
    const std::vector<tStructureLinks> entries = {BundledEntry("puzzles/rp03/3_solution_0_rpr", "A"),
                                                  BundledEntry("puzzles/rp01/1_solution_0_rpr", "AB"),
                                                  BundledEntry("puzzles/rp04/4_solution_0_rpr", "A")};
    cStructureSet set;
    LoadStructures(entries, set);
    ASSERT_EQ(set.count, 3);
    ASSERT_EQ(set.structures.size(), 3u);
    EXPECT_EQ(set.names, (std::vector<std::string>{"3_so-A", "1_so-AB", "4_so-A"}));
    for (int i = 0; i < 3; ++i) {
        // Each slot holds the structure of its own entry, whatever the order of completion.
        const cRNAStructure alone(entries[i].pdbFile, entries[i].dnaFile, entries[i].chains, "", "");
        SCOPED_TRACE(i);
        ExpectSameStructure(set.Structure(i), alone);
    }
}

TEST(StructureSet, FailedLoadInTheMiddleReachesTheCaller) {
    // The missing file belongs to the second of three groups, with a loadable one on each side,
    // and its path must appear in the message.
    const std::string missing = Example("puzzles/rp01/no_such_structure.pdb");
    const cScratchDir dir;
    const std::string path = dir.Write("failing.txt",
                                       Example("puzzles/rp03/3_solution_0_rpr.pdb") + "\n" +
                                        Example("puzzles/rp03/3_solution_0_rpr.out") + "\nA\n\n" + missing + "\n" +
                                        Example("puzzles/rp01/1_solution_0_rpr.out") + "\nAB\n\n" +
                                        Example("puzzles/rp04/4_solution_0_rpr.pdb") + "\n" +
                                        Example("puzzles/rp04/4_solution_0_rpr.out") + "\nA\n");
    try {
        ReadStructureList(path);
        ADD_FAILURE() << "no exception";
    } catch (const cMessageError& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
}

TEST(StructureSet, EmptyEntryFailsToLoad) {
    const cScratchDir dir;
    // After "A" the first empty line ends the group and the second stands for a group without
    // lines. As another group follows, it is kept as an entry with no file names, and loading that
    // entry throws.
    const std::string path = dir.Write("empty_entry.txt", Example("puzzles/rp03/3_solution_0_rpr.pdb") + "\n" +
                                                       Example("puzzles/rp03/3_solution_0_rpr.out") + "\nA\n\n\n" +
                                                       Example("puzzles/rp03/3_solution_0_rpr.pdb") + "\n" +
                                                       Example("puzzles/rp03/3_solution_0_rpr.out") + "\nA\n");
    EXPECT_THROW(ReadStructureList(path), cMessageError);
}

}  // namespace
}  // namespace zelvanor
