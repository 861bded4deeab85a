/*
 * Loads RNA structures from a PDB file and a 3DNA output file and checks which residues, pairs and
 * GSSUs the constructor of cRNAStructure builds from them, or which error it raises. The inputs
 * are mostly small texts written into a scratch directory for each test; the last tests read
 * bundled examples instead. Load turns the loader's own exception into a value, so that success
 * and failure can be checked alike. Summary and Order then render residues and pairs as short
 * strings, so one comparison covers both content and order. No state passes between tests apart
 * from constant strings.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "base/message_error.hpp"
#include "model/rna_structure.hpp"
#include "../support/files.hpp"
#include "../support/pdb_text.hpp"

namespace zelvanor {
namespace {

using namespace testing_support;

// The result of one load attempt: either structure is set, or it is empty and error and fixed
// describe the cMessageError that was thrown.
struct tLoadOutcome {
    std::optional<cRNAStructure> structure;
    std::string error;
    bool fixed = false;
};

// All five arguments are strings and go on in the constructor's order, exclusions before ranges,
// so swapping two of them still compiles. Only cMessageError is caught; another exception type
// escapes and fails the test.
tLoadOutcome Load(const std::string& pdbPath, const std::string& dnaPath, const std::string& chains = "",
                  const std::string& exclusions = "", const std::string& ranges = "") {
    tLoadOutcome outcome;
    try {
        // Built in place inside the optional: if the constructor throws, the optional stays empty,
        // which is what tells callers that the load failed.
        outcome.structure.emplace(pdbPath, dnaPath, chains, exclusions, ranges);
    } catch (const cMessageError& e) {
        outcome.error = e.what();
        outcome.fixed = e.IsFixed();
    }
    return outcome;
}

// "A:1,2,12A|B:3" for model 0 of ntResidues.
std::string Summary(const cRNAStructure& structure) {
    std::string text;
    // A structure without models makes at(0) throw std::out_of_range, which fails the test instead
    // of giving an empty text.
    for (const auto& chain : structure.ntResidues.at(0)) {
        if (!text.empty()) text += "|";
        // The chain letter comes from the first residue, so an empty chain would throw here.
        // ntResidues is expected to hold no empty chains.
        text += std::string(1, chain.at(0).chainId) + ":";
        for (std::size_t r = 0; r < chain.size(); ++r) {
            if (r) text += ",";
            text += chain[r].residueNumber;
            // A blank insertion code means none. Residue 12 gives "12", and the one inserted after
            // it gives "12A".
            if (chain[r].insertionCode != ' ') text += chain[r].insertionCode;
        }
    }
    return text;
}

// Lists first to last with commas. The extra text is added verbatim, so it must bring its own
// comma, and only if 12 is in the span: Numbers(11, 13, ",12A") gives "11,12,12A,13". A first
// above last gives an empty text.
std::string Numbers(int first, int last, const std::string& extraAfter12 = "") {  // e.g. ",12A"
    std::string text;
    for (int n = first; n <= last; ++n) {
        if (!text.empty()) text += ",";
        text += std::to_string(n);
        if (n == 12) text += extraAfter12;
    }
    return text;
}

// ---- Selection: chains, ranges, exclusions ----

// Chain A holds 1..25 with 12A after 12, chain B 1..5, chain c (lower case) 1..2.
std::string SelectionPdb() {
    std::string text;
    for (int n = 1; n <= 25; ++n) {
        text += Nucleotide('A', std::to_string(n));
        // 12A shares its number with 12 and differs only in the insertion code, which shows
        // whether a range or an exclusion looks at the number alone.
        if (n == 12) text += Nucleotide('A', "12", "C", 'A');
    }
    return text + "TER\n" + ChainText('B', 1, 5) + ChainText('c', 1, 2) + "END\n";
}

// One row of the selection table. Ranges stand before exclusions here, the reverse of Load's
// parameters, so the test has to pass them by name and not in field order.
struct tSelectionCase {
    // Becomes part of the GoogleTest test name, so it may hold only letters, digits and
    // underscores and must be unique in the table.
    const char* name;
    std::string chains;
    std::string ranges;
    std::string exclusions;
    std::string expected;  // Summary, or the error text ({pdb} stands for the PDB path)
    bool fails = false;
    // Compared only when fails is true.
    bool fixed = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// tSelectionCase. Without it, a failure message would show the parameter as raw bytes.
void PrintTo(const tSelectionCase& c, std::ostream* os) { *os << c.name; }

class Selection : public ::testing::TestWithParam<tSelectionCase> {};

TEST_P(Selection, KeepsTheSpecifiedResidues) {
    const tSelectionCase& c = GetParam();
    cScratchDir dir;
    const std::string pdb = dir.Write("selection.pdb", SelectionPdb());
    // An empty 3DNA file is valid input and gives no pairs, which leaves residue selection as the
    // only thing that varies between rows.
    const std::string dna = dir.Write("selection.out", "");
    const tLoadOutcome outcome = Load(pdb, dna, c.chains, c.exclusions, c.ranges);
    if (c.fails) {
        std::string expected = c.expected;
        // The scratch path is known only at run time, so the table carries a placeholder; 5 is the
        // length of "{pdb}". Only the first occurrence is replaced.
        if (const auto at = expected.find("{pdb}"); at != std::string::npos) expected.replace(at, 5, pdb);
        // The chains that hold nucleotides follow on a line of their own.
        if (expected.rfind("No nucleotide residues found", 0) == 0)
            expected += "\nChains with nucleotides in " + pdb + ": A, B, c";
        // Stops here when a load that should fail succeeds, since the error text would then be
        // empty and the comparisons below would only add noise.
        ASSERT_FALSE(outcome.structure.has_value());
        EXPECT_EQ(outcome.error, expected);
        EXPECT_EQ(outcome.fixed, c.fixed);
    } else {
        ASSERT_TRUE(outcome.structure.has_value()) << outcome.error;
        EXPECT_EQ(Summary(*outcome.structure), c.expected);
    }
}

// Everything SelectionPdb holds, in Summary form and in file order. Rows where a text matches
// nothing to exclude expect exactly this.
const std::string kAll = "A:" + Numbers(1, 25, ",12A") + "|B:1,2,3,4,5|c:1,2";
const std::string kNoNucleotides = "No nucleotide residues found in {pdb}. Check your specification.";
// Each interval has to split into four parts. "A-1-2:A-3" gives five and "A1:A3" two, and the
// empty item left by a trailing or doubled semicolon fails in the same way.
const std::string kWrongFormat = "Wrong format ranges specification.";
// The chain texts are compared as written, blanks included: in " A-30:A-40" the first is " A" and
// the second "A", so this message appears and not the format one.
const std::string kChainsMatch = "Chains in a range must match.";

// Rules the rows pin down: chain letters are picked out of free text and keep their case, and the
// result follows file order. For ranges and exclusions the atom's chain is upper-cased but the
// typed text is not, so "C-2:C-9" reaches chain c while "a-1:a-5" reaches nothing. Exclusions
// match on chain and number: "A-12" removes 12 and 12A, "A-12A" removes neither. Chains, ranges
// and exclusions combine, so a residue must pass all three. A reversed interval is accepted but
// empty, and a missing number counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, Selection,
    ::testing::Values(
        tSelectionCase{"no_restriction", "", "", "", kAll},
        tSelectionCase{"chain_B", "B", "", "", "B:1,2,3,4,5"},
        tSelectionCase{"chains_anywhere_in_text", "x-B;A", "", "", "A:" + Numbers(1, 25, ",12A") + "|B:1,2,3,4,5"},
        tSelectionCase{"chain_case_kept", "C", "", "", kNoNucleotides, true, false},
        tSelectionCase{"lower_case_chain", "c", "", "", "c:1,2"},
        tSelectionCase{"range_A_1_20", "", "A-1:A-20", "", "A:" + Numbers(1, 20, ",12A")},
        tSelectionCase{"range_trailing_semicolon", "", "A-1:A-20;", "", kWrongFormat, true, true},
        tSelectionCase{"range_chains_differ", "", "A-1:B-20", "", kChainsMatch, true, true},
        tSelectionCase{"range_leading_blank", "", " A-30:A-40", "", kChainsMatch, true, true},
        tSelectionCase{"range_reversed_keeps_nothing", "", "A-5:A-1;B-1:B-3", "", "B:1,2,3"},
        tSelectionCase{"range_several_intervals", "", "A-1:A-3;B-2:B-2;A-10:A-11", "", "A:1,2,3,10,11|B:2"},
        tSelectionCase{"range_five_parts", "", "A-1-2:A-3", "", kWrongFormat, true, true},
        tSelectionCase{"range_two_parts", "", "A1:A3", "", kWrongFormat, true, true},
        tSelectionCase{"range_empty_text_between_items", "", "A-1:A-2;;B-1:B-1", "", kWrongFormat, true, true},
        tSelectionCase{"range_first_bad_item_decides", "", "A-1:B-2;A-1", "", kChainsMatch, true, true},
        tSelectionCase{"range_non_digits_dropped", "", "A-x2:A-y4", "", "A:2,3,4"},
        tSelectionCase{"range_empty_number_is_zero", "", "A-:A-2", "", "A:1,2"},
        tSelectionCase{"range_atom_chain_upper_cased", "", "C-2:C-9", "", "c:2"},
        tSelectionCase{"range_text_not_upper_cased", "", "a-1:a-5", "", kNoNucleotides, true, false},
        tSelectionCase{"range_chain_then_selection", "A", "B-1:B-5", "", kNoNucleotides, true, false},
        tSelectionCase{"exclude_two", "", "", "A-12;A-13", "A:" + Numbers(1, 11) + "," + Numbers(14, 25) +
                                                             "|B:1,2,3,4,5|c:1,2"},
        tSelectionCase{"exclude_lower_case_text", "", "", "a-12", kAll},
        tSelectionCase{"exclude_insertion_code_not_in_key", "", "", "A-12A", kAll},
        tSelectionCase{"exclude_atom_chain_upper_cased", "", "", "C-1", "A:" + Numbers(1, 25, ",12A") + "|B:1,2,3,4,5|c:2"},
        tSelectionCase{"exclude_other_chains", "", "", "B-1;A-25", "A:" + Numbers(1, 24, ",12A") + "|B:2,3,4,5|c:1,2"},
        tSelectionCase{"range_then_exclusion", "", "A-1:A-5", "A-3", "A:1,2,4,5"},
        tSelectionCase{"everything_excluded", "B", "", "B-1;B-2;B-3;B-4;B-5", kNoNucleotides, true, false}),
    [](const ::testing::TestParamInfo<tSelectionCase>& info) { return std::string(info.param.name); });

// A range empties chains in models without removing them, so chain positions there stay as read,
// while ntResidues drops chains with no residue left. Chain B is therefore index 1 in models but
// index 0 in ntResidues.
TEST(StructureLoading, RangesLeaveOtherChainsEmptyInTheModels) {
    cScratchDir dir;
    const std::string pdb = dir.Write("selection.pdb", SelectionPdb());
    const std::string dna = dir.Write("selection.out", "");
    const cRNAStructure structure(pdb, dna, "", "", "B-2:B-3");
    ASSERT_EQ(structure.models[0].size(), 3u);
    EXPECT_TRUE(structure.models[0][0].empty());
    EXPECT_EQ(structure.models[0][1].size(), 4u);  // P and C4' of two residues
    EXPECT_TRUE(structure.models[0][2].empty());
    ASSERT_EQ(structure.ntResidues[0].size(), 1u);
    EXPECT_EQ(structure.ntResidues[0][0][0].chainId, 'B');
    // Residue-name lists stay as read: only chain selection touches them.
    EXPECT_EQ(structure.chainResidueNames.size(), 3u);
}

TEST(StructureLoading, ChainSelectionDropsResidueNameLists) {
    cScratchDir dir;
    const std::string pdb = dir.Write("selection.pdb", SelectionPdb());
    const std::string dna = dir.Write("selection.out", "");
    // The order of letters in the chain text has no effect: "cB" still gives B (five residues)
    // before c (two), as in the file. The name lists have to shrink together with models, or the
    // two would no longer line up by index.
    const cRNAStructure structure(pdb, dna, "cB", "", "");
    ASSERT_EQ(structure.models[0].size(), 2u);
    EXPECT_EQ(structure.chainResidueNames, (std::vector<std::vector<std::string>>{
                                               {"G", "G", "G", "G", "G"}, {"G", "G"}}));
}

// What to remove is worked out on model 0 as chain and atom positions, and the same positions are
// then removed from the other model, whatever residues sit there.
TEST(StructureLoading, SelectionWorksOnModelZeroPositionsInEveryModel) {
    cScratchDir dir;
    // Model 0: chains A (1..3) and B (1..2); model 1: chain A (1..2) only.
    const std::string pdb = dir.Write("models.pdb", "MODEL 1\n" + ChainText('A', 1, 3) + ChainText('B', 1, 2) +
                                                        "ENDMDL\nMODEL 2\n" + ChainText('A', 1, 2) + "ENDMDL\n");
    const std::string dna = dir.Write("models.out", "");
    ::testing::internal::CaptureStdout();
    // All four loads run with stdout captured; what they print is dropped, not checked.
    const cRNAStructure chainA(pdb, dna, "A", "", "");
    const cRNAStructure rangeA(pdb, dna, "", "", "A-3:A-3");
    const cRNAStructure excluded(pdb, dna, "", "A-1;B-2", "");
    const cRNAStructure chainB(pdb, dna, "B", "", "");
    ::testing::internal::GetCapturedStdout();

    // B is chain 1 of model 0; model 1 has no chain 1, so nothing is removed there.
    ASSERT_EQ(chainA.ntResidues.size(), 2u);
    EXPECT_EQ(chainA.ntResidues[1][0].size(), 2u);
    // Atoms 4 and 5 of chain 0 (residue 3) stay in model 0; model 1 holds only atoms 0..3 of
    // residues 1 and 2, all removed, so the model drops out of ntResidues.
    ASSERT_EQ(rangeA.ntResidues.size(), 1u);
    EXPECT_EQ(Summary(rangeA), "A:3");
    // Positions of model 0's chain B (atoms 2 and 3) do not exist in model 1.
    ASSERT_EQ(excluded.ntResidues.size(), 2u);
    EXPECT_EQ(Summary(excluded), "A:2,3|B:1");
    // A-1 covers atoms 0 and 1 of chain 0 in model 0, as each nucleotide here has two atoms. Model
    // 1 loses the same two and keeps residue 2.
    EXPECT_EQ(excluded.ntResidues[1][0].size(), 1u);
    EXPECT_EQ(excluded.ntResidues[1][0][0].residueNumber, "2");
    // Removing model 0's chain 0 removes model 1's chain 0 as well, whatever its identifier.
    ASSERT_EQ(chainB.ntResidues.size(), 1u);
    EXPECT_EQ(Summary(chainB), "B:1,2");
}

// ---- Representative atoms ----

TEST(StructureLoading, RepresentativeAtomIsC4PrimeElseFirstP) {
    // The x coordinate serves as a tag that differs for each atom, so the test can tell which one
    // was picked. The name is the full four-character PDB field, in which blanks count.
    auto atom = [](const char* name, const char* number, double x, char insertion = ' ') {
        tAtomLine line{name, "G", 'A', number, x, 0, 0};
        line.insertion = insertion;
        return AtomLine(line) + "\n";
    };
    // Seven residues, as 5 and 5A are separate. The atom order inside a residue must not matter
    // for C4', but among several P atoms the first one wins.
    const std::string text = atom(" C4'", "1", 1) + atom(" P  ", "1", 2) +   // C4' first
                             atom(" P  ", "2", 3) + atom(" C4'", "2", 4) +   // P first
                             atom(" P  ", "3", 5) + atom(" P  ", "3", 6) +   // only P atoms
                             atom(" OP1", "4", 7) + atom("C4' ", "4", 8) +   // neither (name misaligned)
                             atom(" P  ", "5", 9) + atom(" C4'", "5", 10, 'A') +  // 5 and 5A
                             atom(" C4*", "6", 11) + atom(" P  ", "6", 12);
    cScratchDir dir;
    const cRNAStructure structure(dir.Write("rep.pdb", text), dir.Write("rep.out", ""), "", "", "");
    std::vector<std::string> picked;
    // Each entry reads as atom name, number, insertion code, x: " C4'5A10" is the C4' of residue
    // 5A at x = 10, and " P  5 9" is the P of residue 5, whose insertion code is blank.
    for (const tPdbAtom& a : structure.ntResidues[0][0])
        picked.push_back(a.atomName.str() + a.residueNumber + a.insertionCode + std::to_string(static_cast<int>(a.coords.x)));
    // Six entries for seven residues: residue 4 has neither atom under its exact name and is left
    // out. " C4*" is not taken for C4' either, so residue 6 falls back to its P.
    EXPECT_EQ(picked, (std::vector<std::string>{" C4'1 1", " C4'2 4", " P  3 5", " P  5 9", " C4'5A10", " P  6 12"}));
}

// ---- 3DNA pairs ----

std::string LadderPdb() { return ChainText('A', 1, 10) + ChainText('B', 1, 4) + "END\n"; }

// Wraps pair lines as a 3DNA file would: some leading text, then the header that opens the pair
// block, then the lines.
std::string DnaFile(const std::vector<std::string>& lines) {
    std::string text = "****************************************************************************\n";
    text += "List of base pairs\n";
    text += std::string(kPairHeader) + "\n";
    for (const std::string& line : lines) text += line + "\n";
    // The blank line ends the pair block, so the criteria line after it is not read as a pair.
    return text + "\n##### Base-pair criteria used: 4.00\n";
}

TEST(StructureLoading, PairLineColumns) {
    cScratchDir dir;
    // The fields are found by markers and fixed offsets: chain and number between '>' and '[', the
    // residue name in brackets, then the base, five characters of pair symbol, and the mirrored
    // second side. The helix mark is in the last column.
    const std::string line = "   1   (0.002) ....>A:...1_:[..G]G-----C[..C]:..10_:A<.... (0.002)     |";
    const cRNAStructure structure(dir.Write("p.pdb", LadderPdb()), dir.Write("p.out", DnaFile({line})), "", "", "");
    // One line gives two entries, one for each orientation, so a pair can be looked up from either
    // residue.
    ASSERT_EQ(structure.pairs.size(), 2u);
    const tPair& pair = structure.pairs[0];
    // Padding dots are stripped from the number but kept in the residue name: "...1" becomes "1",
    // while "..G" stays.
    EXPECT_EQ(pair.first, (PairResiude{"A", "1", "G", "..G", 0, 0}));
    // The last two values are the residue index and then the chain index: residue 10 is at index 9
    // of chain 0.
    EXPECT_EQ(pair.second, (PairResiude{"A", "10", "C", "..C", 9, 0}));
    EXPECT_EQ(pair.pairType, "-----");
    EXPECT_EQ(pair.helixMark, '|');
    const tPair& swapped = structure.pairs[1];
    EXPECT_EQ(swapped.first, pair.second);
    EXPECT_EQ(swapped.second, pair.first);
    EXPECT_EQ(swapped.pairType, "-----");
    EXPECT_EQ(swapped.helixMark, '|');
}

TEST(StructureLoading, LocatingResidues) {
    cScratchDir dir;
    // Chain blank in the PDB file reads as chain A.
    const std::string pdb = dir.Write("blank.pdb", ChainText(' ', 1, 3) + ChainText('B', 7, 8));
    // Each line tests one outcome of the lookup, which finds the chain first and then the residue
    // number within it.
    const std::vector<std::string> lines = {
        PairLine(1, 'A', 1, 'G', 'C', 3, 'A'),  // found
        PairLine(2, 'X', 1, 'G', 'C', 2, 'A'),  // chain X absent
        PairLine(3, 'B', 9, 'G', 'C', 8, 'B'),  // chain B found, residue 9 not
        "   4   (0.002) ....>AB:..2_:[..G]G-**--C[..C]:...7_:B<.... (0.002)     x",  // first character decides
    };
    const cRNAStructure structure(pdb, dir.Write("blank.out", DnaFile(lines)), "", "", "");
    // Four lines, two orientations each: a pair with a side that cannot be located is kept.
    ASSERT_EQ(structure.pairs.size(), 8u);
    // Searches by content because the list is not in input order. A miss records a failure and
    // returns an empty pair, so the checks that follow still run.
    auto find = [&](const std::string& chain, const std::string& number, const std::string& other) {
        for (const tPair& p : structure.pairs)
            if (p.first.chain == chain && p.first.number == number && p.second.number == other) return p;
        ADD_FAILURE() << chain << number;
        return tPair{};
    };
    const tPair found = find("A", "1", "3");
    EXPECT_EQ(std::make_pair(found.first.chainIndex, found.first.residueIndex), std::make_pair(0, 0));
    EXPECT_EQ(std::make_pair(found.second.chainIndex, found.second.residueIndex), std::make_pair(0, 2));
    const tPair absentChain = find("X", "1", "2");
    // Without a chain there is nothing to search for the residue, so both indices are -1. The
    // other side is located on its own.
    EXPECT_EQ(std::make_pair(absentChain.first.chainIndex, absentChain.first.residueIndex), std::make_pair(-1, -1));
    EXPECT_EQ(std::make_pair(absentChain.second.chainIndex, absentChain.second.residueIndex), std::make_pair(0, 1));
    const tPair absentResidue = find("B", "9", "8");
    // The chain index is kept when only the residue is missing, so chainIndex alone does not show
    // that a residue was located.
    EXPECT_EQ(std::make_pair(absentResidue.first.chainIndex, absentResidue.first.residueIndex), std::make_pair(1, -1));
    EXPECT_EQ(std::make_pair(absentResidue.second.chainIndex, absentResidue.second.residueIndex), std::make_pair(1, 1));
    const tPair twoCharacters = find("AB", "2", "7");
    // Only 'A' of "AB" is used for the lookup, giving residue 2 at index 1 of chain 0, while the
    // pair keeps the full text "AB" as its chain.
    EXPECT_EQ(std::make_pair(twoCharacters.first.chainIndex, twoCharacters.first.residueIndex), std::make_pair(0, 1));
    EXPECT_EQ(twoCharacters.pairType, "-**--");
    EXPECT_EQ(twoCharacters.helixMark, 'x');
}

// Renders pairs as "A1/A10", separated by blanks. A side with no residue adds nothing, so an
// unpaired one shows as "A1/" or "/A10".
std::string Order(const std::vector<tPair>& list) {
    std::string text;
    for (const tPair& p : list) text += (text.empty() ? "" : " ") + p.first.chain + p.first.number + "/" + p.second.chain + p.second.number;
    return text;
}

TEST(StructureLoading, PairsInBothOrientationsOrderedByResidue) {
    cScratchDir dir;
    const std::vector<std::string> lines = {
        PairLine(1, 'A', 1, 'G', 'C', 10, 'A'),
        PairLine(2, 'A', 3, 'G', 'C', 8, 'A'),
        PairLine(3, 'A', 1, 'G', 'C', 9, 'A', '+'),
        PairLine(4, 'B', 2, 'G', 'C', 5, 'A'),
        PairLine(5, 'Z', 2, 'G', 'C', 4, 'B'),
    };
    const cRNAStructure structure(dir.Write("o.pdb", LadderPdb()), dir.Write("o.out", DnaFile(lines)), "", "", "");
    // Each pair goes before the first entry of its chain index with an equal or larger residue
    // index, so later pairs of one residue come first; a chain index met for the first time is
    // appended, so the list is not sorted by chain (B2/A5 came before A5/B2 was added, and the
    // unlocated Z2 (chain index -1) before B4).
    EXPECT_EQ(Order(structure.pairs), "A1/A9 A1/A10 A3/A8 A5/B2 A8/A3 A9/A1 A10/A1 B2/A5 Z2/B4 B4/Z2");
    // The key is the chain text of the first side, not its index, so the unlocated Z gets a list
    // of its own. Within a chain the order of the full list is kept: B2/A5 and B4/Z2 are
    // neighbours here although Z2/B4 stands between them there.
    ASSERT_EQ(structure.pairsByChain.size(), 3u);
    EXPECT_EQ(Order(structure.pairsByChain.at("A")), "A1/A9 A1/A10 A3/A8 A5/B2 A8/A3 A9/A1 A10/A1");
    EXPECT_EQ(Order(structure.pairsByChain.at("B")), "B2/A5 B4/Z2");
    EXPECT_EQ(Order(structure.pairsByChain.at("Z")), "Z2/B4");
}

TEST(StructureLoading, UnlocatedPairsStackInReverseOrder) {
    cScratchDir dir;
    // The first line gives Z2/Y4 and then Y4/Z2 in front of it; the second puts Z1/Y3 and then
    // Y3/Z1 in front of both. A2/A5 is the first entry with chain index 0 and goes behind them
    // all.
    const std::vector<std::string> lines = {
        PairLine(1, 'Z', 2, 'G', 'C', 4, 'Y'),
        PairLine(2, 'Z', 1, 'G', 'C', 3, 'Y'),
        PairLine(3, 'A', 2, 'G', 'C', 5, 'A'),
    };
    const cRNAStructure structure(dir.Write("u.pdb", LadderPdb()), dir.Write("u.out", DnaFile(lines)), "", "", "");
    // Unlocated entries all have index -1 on both sides: each new one goes to the front of
    // the run of entries with chain index -1.
    EXPECT_EQ(Order(structure.pairs), "Y3/Z1 Z1/Y3 Y4/Z2 Z2/Y4 A2/A5 A5/A2");
}

TEST(StructureLoading, BlocksEndAtBlankOrStarLines) {
    cScratchDir dir;
    // Only pairs 1, 3 and 5 count. Pair 9 comes before a full header, 4 after a line holding just
    // "\r", which counts as blank, 6 after the star line, and 7 after a blank line directly below
    // its header. A line without markers or without '<' is skipped but does not end the block, so
    // pair 3 is still read.
    const std::string text = "header text mentioning Strand I only\n" + PairLine(9, 'A', 4, 'G', 'C', 7, 'A') +
                             "\n" + std::string(kPairHeader) + "\n" + PairLine(1, 'A', 1, 'G', 'C', 10, 'A') + "\n" +
                             "   this line has no residue markers\n" +
                             "   2   (0.002) ....>A:...2_:[..G]G-----C[..C]:...9_:A" +  // no '<'
                             "\n" + PairLine(3, 'A', 3, 'G', 'C', 8, 'A') + "\n\r\n" +
                             PairLine(4, 'A', 4, 'G', 'C', 7, 'A') + "\n" + std::string(kPairHeader) + "\r\n" +
                             PairLine(5, 'A', 5, 'G', 'C', 6, 'A') + "\r\n" + "****\n" +
                             PairLine(6, 'B', 1, 'G', 'C', 2, 'B') + "\n" + std::string(kPairHeader) + "\n" +
                             "\n" + PairLine(7, 'B', 3, 'G', 'C', 4, 'B') + "\n";
    const cRNAStructure structure(dir.Write("b.pdb", LadderPdb()), dir.Write("b.out", text), "", "", "");
    // The "\r" left by a CRLF line end stays in the last column, right after the helix mark.
    EXPECT_EQ(Order(structure.pairs), "A1/A10 A3/A8 A5/A6 A6/A5 A8/A3 A10/A1");
}

TEST(StructureLoading, TruncatedPairLinesReadBlanks) {
    cScratchDir dir;
    // The first two lines have all the markers and give two entries each. The last two lack the
    // '<' that closes the second residue and give none, hence four in total.
    const std::vector<std::string> lines = {
        ">A:1:]:10:A<",                                                // markers only
        "   2   (0.002) ....>A:...2_:[..G]G-----C[..C]:...9_:A<",      // ends at the '<'
        "   3   (0.002) ....>A:...3_:[..G]G-",                         // cut in the pair symbol
        ">A:4:",                                                       // colons missing
    };
    const cRNAStructure structure(dir.Write("t.pdb", LadderPdb()), dir.Write("t.out", DnaFile(lines)), "", "", "");
    ASSERT_EQ(structure.pairs.size(), 4u);
    const tPair& shortest = structure.pairs[0];
    EXPECT_EQ(Order({shortest}), "A1/A10");
    // Columns that a short line does not have read as blanks of the usual width: three for the
    // name, one for the base.
    EXPECT_EQ(shortest.first.name, "   ");
    EXPECT_EQ(shortest.first.base, " ");
    EXPECT_EQ(shortest.pairType, "10:A<");  // five characters from two after the ']'
    EXPECT_EQ(shortest.helixMark, ' ');
    EXPECT_EQ(structure.pairs[1].first.number, "2");
    EXPECT_EQ(structure.pairs[1].pairType, "-----");
    EXPECT_EQ(structure.pairs[1].helixMark, ' ');
}

TEST(StructureLoading, WithoutPairHeaderNoPairsAndOneUnpairedStem) {
    cScratchDir dir;
    // The pair line is well formed but no header precedes it, so it is not read.
    const std::string text = PairLine(1, 'A', 1, 'G', 'C', 10, 'A') + "\n";
    const cRNAStructure structure(dir.Write("n.pdb", ChainText('A', 1, 4)), dir.Write("n.out", text), "", "", "");
    EXPECT_TRUE(structure.pairs.empty());
    EXPECT_TRUE(structure.pairsByChain.empty());
    ASSERT_EQ(structure.gssus.size(), 1u);
    // With no pairs, the four residues become four unpaired entries of one stem, and the head
    // stays empty.
    EXPECT_EQ(structure.gssus[0].stem.pairs.size(), 4u);
    EXPECT_TRUE(structure.gssus[0].head.pairs.empty());
    EXPECT_EQ(structure.gssusByChain.at("A").size(), 1u);
}

TEST(StructureLoading, LoadsAHairpinEndToEnd) {
    cScratchDir dir;
    // Two stacked pairs and a third, A4/A7, with a different symbol, helix mark and bases.
    const std::vector<std::string> lines = {
        PairLine(1, 'A', 2, 'G', 'C', 9, 'A'),
        PairLine(2, 'A', 3, 'G', 'C', 8, 'A'),
        PairLine(3, 'A', 4, 'G', 'A', 7, 'A', 'x', "-**--"),
    };
    const cRNAStructure structure(dir.Write("h.pdb", ChainText('A', 1, 10)), dir.Write("h.out", DnaFile(lines)), "",
                                  "", "");
    EXPECT_EQ(structure.GetNtCount(), 10);
    // All three lines are listed in both orientations, the third included, although it does not
    // become part of the stem below.
    EXPECT_EQ(structure.pairs.size(), 6u);
    ASSERT_EQ(structure.gssus.size(), 1u);
    // The stem lists its pairs from the loop outwards, between the unpaired ends A1 and A10. A4
    // and A7 appear as single residues of the head, in spite of their pair line.
    EXPECT_EQ(Order(structure.gssus[0].stem.pairs), "A1/ A3/A8 A2/A9 /A10");
    EXPECT_EQ(Order(structure.gssus[0].head.pairs), "A4/ A5/ A6/ A7/");
    // Six residues in the stem and four in the head; each residue is counted once.
    EXPECT_EQ(structure.gssus[0].GetNtCount(), 10);
    EXPECT_TRUE(structure.reservedText1.empty());
    EXPECT_TRUE(structure.reservedText2.empty());
}

// Files are mapped into memory where they can be; a pipe cannot, and is read instead, even
// when its writer has finished before the reader looks at it a second time.
TEST(StructureLoading, InputsThroughPipesLoadAsFromFiles) {
    cScratchDir dir;
    const std::vector<std::string> lines = {PairLine(1, 'A', 2, 'G', 'C', 9, 'A'), PairLine(2, 'A', 3, 'G', 'C', 8, 'A')};
    const std::string pdbText = ChainText('A', 1, 10);
    const std::string dnaText = DnaFile(lines);
    // The reference: the same two texts loaded from regular files.
    const cRNAStructure fromFiles(dir.Write("h.pdb", pdbText), dir.Write("h.out", dnaText), "", "", "");

    const std::string pdbPipe = (dir / "pipe.pdb").string();
    const std::string dnaPipe = (dir / "pipe.out").string();
    ASSERT_EQ(::mkfifo(pdbPipe.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dnaPipe.c_str(), 0600), 0);
    // Opening a pipe for writing blocks until a reader opens it, so each writer needs a thread of
    // its own; on the test's thread this would hang. The stream is a temporary, closed at the end
    // of the statement, which gives the reader its end of file. The strings are taken by value, so
    // a thread does not depend on the caller's copies.
    auto feed = [](std::string path, std::string text) { std::ofstream(path, std::ios::binary) << text; };
    std::thread pdbWriter(feed, pdbPipe, pdbText);
    std::thread dnaWriter(feed, dnaPipe, dnaText);
    const tLoadOutcome fromPipes = Load(pdbPipe, dnaPipe);
    // Both joins must come before the first ASSERT: a failing ASSERT returns from the test, and
    // destroying a thread that is still joinable terminates the program.
    pdbWriter.join();
    dnaWriter.join();
    ASSERT_TRUE(fromPipes.structure) << fromPipes.error;
    EXPECT_EQ(Summary(*fromPipes.structure), Summary(fromFiles));
    EXPECT_EQ(fromPipes.structure->pairs.size(), fromFiles.pairs.size());
    ASSERT_EQ(fromPipes.structure->gssus.size(), 1u);
    EXPECT_EQ(Order(fromPipes.structure->gssus[0].stem.pairs), Order(fromFiles.gssus[0].stem.pairs));
}

// ---- Bad input ----

TEST(StructureLoading, FileProblemsAreReportedWithTheirKind) {
    cScratchDir dir;
    const std::string pdb = dir.Write("ok.pdb", ChainText('A', 1, 3));
    const std::string dna = dir.Write("ok.out", "");
    const std::string missingPdb = dir.File("missing.pdb");
    const std::string missingDna = dir.File("missing.out");

    tLoadOutcome outcome = Load(missingPdb, dna);
    EXPECT_EQ(outcome.error, missingPdb + " could not be opened.");
    EXPECT_FALSE(outcome.fixed);

    // The PDB problem comes first: the 3DNA file is not looked at.
    outcome = Load(missingPdb, missingDna);
    EXPECT_EQ(outcome.error, missingPdb + " could not be opened.");

    outcome = Load(pdb, missingDna);
    EXPECT_EQ(outcome.error, missingDna + " could not be opened.");
    // IsFixed tells the two file errors apart: true for the 3DNA file, false for the PDB file,
    // though the wording is the same.
    EXPECT_TRUE(outcome.fixed);

    // No nucleotides: reported before the 3DNA file is opened.
    for (const std::string name : {"empty.pdb", "protein.pdb", "remarks.pdb"}) {
        // Stays empty for "empty.pdb", which is the third way to have no nucleotides.
        std::string content;
        if (name == "protein.pdb") {
            for (const char* atom : {" N  ", " CA ", " C  ", " O  ", " CB "})
                content += AtomLine({atom, "ALA", 'A', "1"}) + "\n";
        } else if (name == "remarks.pdb") {
            content = "REMARK nothing here\nEND\n";
        }
        const std::string path = dir.Write(name, content);
        // The missing 3DNA path shows the order of the checks: if that file were opened first, its
        // error would be reported instead.
        outcome = Load(path, missingDna);
        // The second line differs from the one in the selection tests: there the file holds
        // nucleotides and its chains are listed, here there are none to list.
        EXPECT_EQ(outcome.error, "No nucleotide residues found in " + path + ". Check your specification.\nNo chain of " +
                                     path + " holds nucleotides (residues with a P or C4' atom).");
        EXPECT_FALSE(outcome.fixed);
    }
}

TEST(StructureLoading, RandomBytesNeverCrash) {
    cScratchDir dir;
    const std::string pdb = dir.Write("ok.pdb", ChainText('A', 1, 6));
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const std::string bytes = RandomBytes(4000, seed);
        // As a PDB file: nothing nucleotide-like comes out of noise.
        const tLoadOutcome asPdb = Load(dir.Write("random.pdb", bytes), dir.Write("random.out", bytes));
        // rfind with position 0 tests for a prefix; the rest of the message contains the path.
        EXPECT_EQ(asPdb.error.rfind("No nucleotide residues found in ", 0), 0u) << asPdb.error;
        // As a 3DNA file, behind a header and mixed with marker characters.
        std::string block = std::string(kPairHeader) + "\n";
        // Cuts the noise into pieces of 40 bytes and puts the chain, colon and bracket markers
        // around each, so that the lines get as far as the parsing of fields.
        for (std::size_t i = 0; i < bytes.size(); i += 40) {
            std::string piece = bytes.substr(i, 40);
            // A line break inside a piece would split the line, and a blank line would end the
            // block and leave the rest unread.
            for (char& c : piece)
                if (c == '\n' || c == '\r' || c == '\0') c = '>';
            block += "  >A:" + piece.substr(0, 20) + ":" + piece.substr(20) + ":]:<\n";
        }
        const tLoadOutcome asDna = Load(pdb, dir.Write("random.out", block));
        // Noise in the 3DNA file must not make the load fail: the nucleotides come from the valid
        // PDB file, so there are GSSUs whatever the pair lines give.
        ASSERT_TRUE(asDna.structure.has_value()) << asDna.error;
        EXPECT_FALSE(asDna.structure->gssus.empty());
    }
}

// ---- Bundled data ----

TEST(StructureLoading, BundledTwoChainStructure) {
    // ZELVANOR_EXAMPLES has to be defined when compiling, as the directory that holds the
    // examples.
    const std::string base = std::string(ZELVANOR_EXAMPLES) + "/puzzles/rp01/1_solution_0_rpr";
    const cRNAStructure structure(base + ".pdb", base + ".out", "AB", "", "");
    // Without a HEADER line the path passed to the constructor serves as the name.
    EXPECT_EQ(structure.name, base + ".pdb");  // the file has no HEADER line
    ASSERT_EQ(structure.ntResidues.size(), 1u);
    ASSERT_EQ(structure.ntResidues[0].size(), 2u);
    EXPECT_EQ(structure.ntResidues[0][0].size(), 23u);
    EXPECT_EQ(structure.ntResidues[0][1].size(), 23u);
    EXPECT_EQ(structure.GetNtCount(), 46);
    for (const auto& chain : structure.ntResidues[0])
        for (const tPdbAtom& atom : chain) EXPECT_EQ(atom.atomName, " C4'");

    // Every pair line of the block shows up twice, located on both sides.
    std::ifstream in(base + ".out");
    // Counts the pair lines of the first block independently of the loader, with the same rules: a
    // header naming both strands and the helix opens it, and an empty line or a star ends it.
    int lines = 0;
    bool inBlock = false;
    for (std::string line; std::getline(in, line);) {
        if (line.find("Strand I") != std::string::npos && line.find("Strand II") != std::string::npos &&
            line.find("Helix") != std::string::npos) {
            inBlock = true;
        } else if (inBlock) {
            if (line.empty() || line[0] == '*') break;
            ++lines;
        }
    }
    EXPECT_GT(lines, 0);
    EXPECT_EQ(structure.pairs.size(), 2u * lines);
    std::size_t byChain = 0;
    for (const auto& [chain, list] : structure.pairsByChain) byChain += list.size();
    // Each entry is filed under exactly one chain, so the lists add up to the full one with
    // nothing lost or doubled.
    EXPECT_EQ(byChain, structure.pairs.size());
    for (const tPair& pair : structure.pairs) {
        EXPECT_TRUE(pair.first.IsPresent());
        EXPECT_TRUE(pair.second.IsPresent());
        // Follows the stored indices back into ntResidues and must arrive at the residue number
        // that the pair line gave.
        EXPECT_EQ(structure.GetNtResidue(pair.first).residueNumber, pair.first.number);
    }

    // Chain A alone keeps only A; pairs reaching into B locate nothing there.
    const cRNAStructure onlyA(base + ".pdb", base + ".out", "A", "", "");
    EXPECT_EQ(onlyA.GetNtCount(), 23);
    // Chain selection filters residues, not pair lines: the number of pairs stays the same, and
    // only the location of the B sides is lost.
    EXPECT_EQ(onlyA.pairs.size(), structure.pairs.size());
}

// A structure's chain A moved to chain B: what the same nucleotides and pairs are called there.
void MoveToChainB(PairResiude& residue) {
    if (residue.chain == "A") residue.chain = "B";
    // Tested apart from the chain name, since a residue that was not located has index -1 and must
    // keep it.
    if (residue.chainIndex == 0) residue.chainIndex = 1;
}

// Takes the list by value, so the caller's pairs stay as loaded.
std::vector<tPair> MovedToChainB(std::vector<tPair> pairs) {
    for (tPair& pair : pairs) {
        MoveToChainB(pair.first);
        MoveToChainB(pair.second);
    }
    return pairs;
}

// Two structures written into one PDB file as chains A and B, with their 3DNA outputs one after
// the other, load as each of them does alone: every nucleotide and every pair of each chain.
TEST(StructureLoading, TwoStructuresJoinedAsChainsLoadAsEachAlone) {
    const std::string puzzles = std::string(ZELVANOR_EXAMPLES) + "/puzzles/";
    const std::string first = puzzles + "rp04/4_solution_0_rpr";
    const std::string second = puzzles + "rp18/18_solution_0_rpr";
    // Renames chain A to B in the text of either file type, line by line, leaving all else as it
    // is.
    auto asChainB = [](const std::string& text, bool pdb) {
        std::string out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            // Column 22 of a PDB atom record, index 21 here, holds the chain identifier. The
            // length check keeps a short record from being written past its end.
            if (pdb && (line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0) && line.size() > 21) line[21] = 'B';
            if (!pdb) {
                // Both patterns have the chain letter one character after the match, so a single
                // assignment serves the first and the second residue of a pair line.
                for (const char* from : {">A:", ":A<"})
                    for (auto at = line.find(from); at != std::string::npos; at = line.find(from, at + 1))
                        line[at + 1] = 'B';
            }
            out += line + "\n";
        }
        return out;
    };
    cScratchDir dir;
    // The order matters: the first structure's chain must come first to get index 0 and the other
    // index 1, which is what MoveToChainB assumes.
    const std::string pdb = dir.Write("joined.pdb", ReadFile(first + ".pdb") + asChainB(ReadFile(second + ".pdb"), true));
    // The joined text holds two pair blocks, so this also needs the loader to go on looking for
    // headers after the first block has ended.
    const std::string dna = dir.Write("joined.out", ReadFile(first + ".out") + asChainB(ReadFile(second + ".out"), false));

    // Both references load chain A only, and under that name, so the second needs its chain
    // renamed before it can be compared.
    const cRNAStructure a(first + ".pdb", first + ".out", "A", "", "");
    const cRNAStructure b(second + ".pdb", second + ".out", "A", "", "");
    const cRNAStructure joined(pdb, dna, "AB", "", "");
    // The puzzles' own nucleotide counts.
    EXPECT_EQ(a.GetNtCount(), 126);
    EXPECT_EQ(b.GetNtCount(), 71);
    EXPECT_EQ(joined.GetNtCount(), 126 + 71);

    ASSERT_EQ(joined.ntResidues.at(0).size(), 2u);
    EXPECT_EQ(joined.ntResidues[0][0], a.ntResidues.at(0).at(0));
    std::vector<tPdbAtom> bAsChainB = b.ntResidues.at(0).at(0);
    // The chain identifier is the only field adjusted; all else that the comparison covers has to
    // match as loaded.
    for (tPdbAtom& atom : bAsChainB) atom.chainId = 'B';
    EXPECT_EQ(joined.ntResidues[0][1], bAsChainB);

    // Guards against two empty lists comparing equal and the test passing without having checked a
    // pair.
    ASSERT_GT(a.pairsByChain.at("A").size(), 0u);
    EXPECT_EQ(joined.pairsByChain.at("A"), a.pairsByChain.at("A"));
    EXPECT_EQ(joined.pairsByChain.at("B"), MovedToChainB(b.pairsByChain.at("A")));
    // Neither input has pairs that reach into the other, so the totals simply add up.
    EXPECT_EQ(joined.pairs.size(), a.pairs.size() + b.pairs.size());

    // GSSU extraction runs over both chains as one sequence, so only its start is chain A's own.
    ASSERT_GT(a.gssus.size(), 0u);
    EXPECT_EQ(joined.gssus.front(), a.gssus.front());
    EXPECT_GT(joined.gssusByChain.at("B").size(), 0u);
}

}  // namespace
}  // namespace zelvanor
