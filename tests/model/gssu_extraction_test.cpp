/*
 * Checks how a structure's paired and unpaired nucleotides are split into GSSUs, each made of a
 * stem and a head. The small cases build a sequence with cSequence, register pairs, call Extract
 * and compare the result in a compact text form such as "a/- P2/P2'". The order of calls matters:
 * pairs must be added before Extract, which sorts and installs them and then runs the extraction.
 * The last test loads real structures from disk and compares a table of their GSSUs with stored
 * golden files, so the build must define the example and test data directories as macros.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/rna_structure.hpp"

namespace zelvanor {
namespace {

namespace fs = std::filesystem;

// Builds a structure directly from a nucleotide sequence and a list of base pairs, the way
// loading leaves it just before extraction: ntResidues of one model, pairs in both
// orientations ordered by chain and residue index.
class cSequence {
public:
    // Names are the residue numbers; chain gives the chain of each nucleotide in order.
    cSequence(const std::vector<std::string>& names, const std::string& chains = "") {
        for (std::size_t n = 0; n < names.size(); ++n) {
            // With chains left empty every nucleotide goes to chain A; otherwise chains needs one
            // character for each name, since it is indexed by the same n.
            const char chain = chains.empty() ? 'A' : chains[n];
            if (structure_.ntResidues.empty()) structure_.ntResidues.emplace_back();
            auto& model = structure_.ntResidues[0];
            // A new chain starts whenever the letter differs from that of the nucleotide before,
            // so "AAB" gives two chains and "ABA" would give three.
            if (model.empty() || model.back()[0].chainId != chain) model.emplace_back();
            tPdbAtom atom;
            atom.atomName = " C4'";
            atom.residueName = "G";
            atom.chainId = chain;
            atom.residueNumber = names[n];
            model.back().push_back(atom);
        }
    }

    // Looks a nucleotide up by number alone and returns the first hit over the chains, so numbers
    // have to be unique in the whole sequence. This is why the two-chain test numbers chain A from
    // 1 to 6 and chain B from 10 to 15.
    PairResiude Residue(const std::string& number) const {
        const auto& model = structure_.ntResidues[0];
        for (std::size_t c = 0; c < model.size(); ++c)
            for (std::size_t r = 0; r < model[c].size(); ++r)
                if (model[c][r].residueNumber == number) {
                    PairResiude residue;
                    residue.chain = std::string(1, model[c][r].chainId);
                    residue.number = number;
                    residue.base = "G";
                    residue.chainIndex = static_cast<int>(c);
                    residue.residueIndex = static_cast<int>(r);
                    return residue;
                }
        // ADD_FAILURE does not end the test: the caller goes on with a default residue, and the
        // test is still reported as failed.
        ADD_FAILURE() << "no residue " << number;
        return {};
    }

    // Stores the pair in both orientations, so that each of the two nucleotides is the first of
    // some entry. The mark defaults to '|', the one that makes a helix pair; other marks let a
    // test add pairs the extraction has to pass over.
    void Pair(const std::string& a, const std::string& b, char mark = '|') {
        tPair pair;
        pair.first = Residue(a);
        pair.second = Residue(b);
        pair.pairType = "-----";
        pair.helixMark = mark;
        raw_.push_back(pair);
        std::swap(pair.first, pair.second);
        raw_.push_back(pair);
    }

    cRNAStructure& Extract() {
        // A stable sort keeps the order of the Pair calls where one nucleotide has several
        // partners. With 1-5 and 3-5 registered in that order, the entries for 5 stay 5-1 and then
        // 5-3.
        std::stable_sort(raw_.begin(), raw_.end(), [](const tPair& x, const tPair& y) {
            if (x.first.chainIndex != y.first.chainIndex) return x.first.chainIndex < y.first.chainIndex;
            return x.first.residueIndex < y.first.residueIndex;
        });
        // raw_ is copied rather than moved, so it stays complete. The returned reference points
        // into this object, which must outlive every use of it.
        structure_.pairs = raw_;
        structure_.ExtractGssus();
        return structure_;
    }

private:
    cRNAStructure structure_;
    std::vector<tPair> raw_;
};

// One entry written as first/second residue numbers, "-" for an absent end.
std::string Entry(const tPair& entry) {
    // Presence is decided by IsPresent and not by the text, so an end that has a number but was
    // not located also prints as "-".
    auto side = [](const PairResiude& r) { return r.IsPresent() ? r.number : std::string("-"); };
    return side(entry.first) + "/" + side(entry.second);
}

std::string Entries(const std::vector<tPair>& entries) {
    std::string text;
    for (const tPair& entry : entries) text += (text.empty() ? "" : " ") + Entry(entry);
    return text;
}

// Both fields use the form Entries produces: entries in stored order, separated by one space, with
// an empty string for an empty list.
struct tExpectedGssu {
    std::string stem;
    std::string head;
};

void ExpectGssus(const cRNAStructure& structure, const std::vector<tExpectedGssu>& expected) {
    // A fatal assertion needs a void function and leaves only this helper; it keeps the loop below
    // from indexing past the shorter list.
    ASSERT_EQ(structure.gssus.size(), expected.size());
    for (std::size_t g = 0; g < expected.size(); ++g) {
        EXPECT_EQ(Entries(structure.gssus[g].stem.pairs), expected[g].stem) << "GSSU " << g;
        EXPECT_EQ(Entries(structure.gssus[g].head.pairs), expected[g].head) << "GSSU " << g;
    }
}

// The stem runs from the inner pair P2 to the outer pair P1. The leading a, which no pair closes,
// ends up at its front, and the trailing b is appended at its end with the first side absent.
TEST(GssuExtraction, HairpinWithTails) {
    cSequence s({"a", "P1", "P2", "h1", "h2", "h3", "P2'", "P1'", "b"});
    s.Pair("P1", "P1'");
    s.Pair("P2", "P2'");
    const cRNAStructure& structure = s.Extract();
    ExpectGssus(structure, {{"a/- P2/P2' P1/P1' -/b", "h1/- h2/- h3/-"}});
    // Two pairs give 4, the tails a and b give 2 and the loop gives 3, which makes 9: each
    // nucleotide of the sequence is counted once.
    EXPECT_EQ(structure.gssus[0].GetNtCount(), 9);
    // Unpaired entries keep their nucleotide's identity.
    const tPair& tail = structure.gssus[0].stem.pairs[3];
    EXPECT_EQ(tail.second.chain, "A");
    EXPECT_EQ(tail.second.base, "G");
    EXPECT_EQ(tail.second.name, "");
    EXPECT_EQ(tail.second.chainIndex, 0);
    EXPECT_EQ(tail.second.residueIndex, 8);
}

// GSSUs are listed in the order in which they close, so the enclosing P1 comes last. Unpaired
// nucleotides after a closed stem (u3, u5) extend that stem on its second side, while u1, which
// was opened between P1 and P2, joins the stem of P1. That leaves the last head empty.
TEST(GssuExtraction, MultiBranchLoop) {
    cSequence s({"P1", "u1", "P2", "u2", "P2'", "u3", "P3", "u4", "P3'", "u5", "P1'"});
    s.Pair("P1", "P1'");
    s.Pair("P2", "P2'");
    s.Pair("P3", "P3'");
    ExpectGssus(s.Extract(), {{"P2/P2' -/u3", "u2/-"}, {"P3/P3' -/u5", "u4/-"}, {"u1/- P1/P1'", ""}});
}

// With no pair around both hairpins, y still goes to the stem closed before it. The x at the start
// stays open through the first hairpin and is put at the front of the last stem, not of the
// nearest one.
TEST(GssuExtraction, TwoHairpinsWithoutEnclosingPair) {
    cSequence s({"x", "P1", "h", "P1'", "y", "P2", "h2", "P2'", "z"});
    s.Pair("P1", "P1'");
    s.Pair("P2", "P2'");
    ExpectGssus(s.Extract(), {{"P1/P1' -/y", "h/-"}, {"x/- P2/P2' -/z", "h2/-"}});
}

TEST(GssuExtraction, GssuIndexOfOpenEntries) {
    cSequence s({"x", "P1", "h", "P1'", "y", "P2", "h2", "P2'", "z"});
    s.Pair("P1", "P1'");
    s.Pair("P2", "P2'");
    cRNAStructure& structure = s.Extract();
    for (tPair& pair : structure.pairs) pair.gssuIndex = 7;
    // A second extraction on the same structure starts from the altered pairs. The size check
    // after it shows that gssus is rebuilt and not appended to, as there would otherwise be four.
    structure.ExtractGssus();
    ASSERT_EQ(structure.gssus.size(), 2u);
    // Entries pushed outside a stem take the counter; a pair that starts a new branch keeps
    // the value it has in pairs.
    EXPECT_EQ(structure.gssus[0].stem.pairs[0].gssuIndex, 0);  // P1
    // The counter is still 0 while the first hairpin is read and has moved to 1 by the time h2 is
    // reached. x shows 0 although it ends in the second GSSU, because it was numbered when it was
    // opened.
    EXPECT_EQ(structure.gssus[0].head.pairs[0].gssuIndex, 0);  // h
    EXPECT_EQ(structure.gssus[1].stem.pairs[0].gssuIndex, 0);  // x
    EXPECT_EQ(structure.gssus[1].stem.pairs[1].gssuIndex, 7);  // P2
    EXPECT_EQ(structure.gssus[1].head.pairs[0].gssuIndex, 1);  // h2
}

// Neither 'x' nor '+' marks a helix pair, so all six nucleotides count as unpaired. Nothing ever
// closes, and they form a single stem with an empty head.
TEST(GssuExtraction, WithoutHelixPairsEverythingIsOneStem) {
    cSequence s({"1", "2", "3", "4", "5", "6"});
    s.Pair("1", "6", 'x');
    s.Pair("2", "5", '+');
    ExpectGssus(s.Extract(), {{"1/- 2/- 3/- 4/- 5/- 6/-", ""}});
}

TEST(GssuExtraction, NoNucleotidesGiveNoGssu) {
    cRNAStructure empty;
    empty.ExtractGssus();
    EXPECT_TRUE(empty.gssus.empty());
    EXPECT_TRUE(empty.gssusByChain.empty());
}

TEST(GssuExtraction, PairsLeftOpenGoToTheFrontOfTheLastStem) {
    // 2-9 crosses 1-4: closing 1-4 takes 2-9 into its head, so 9 later finds nothing open,
    // opens its own orientation 9-2 as a new branch and that stays open to the end.
    cSequence s({"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    s.Pair("1", "4");
    s.Pair("2", "9");
    s.Pair("6", "8");
    // 4 closes 1 and leaves 5 as its tail, 6-8 closes around 7, and 9/2 remains open and becomes a
    // GSSU of its own. Nucleotides 2 and 9 therefore each occur in two GSSUs.
    ExpectGssus(s.Extract(), {{"1/4 -/5", "2/9 3/-"}, {"6/8", "7/-"}, {"9/2", ""}});
}

TEST(GssuExtraction, UnlocatedPartnerOpensAndNeverCloses) {
    cSequence s({"1", "2", "3", "4", "5"});
    s.Pair("1", "5");
    // A pair whose second residue was not located: only the first orientation exists.
    tPair dangling;
    // Just the identity of the second residue is filled in. Its indices keep their defaults, and
    // these are what mark it as absent.
    dangling.first = s.Residue("3");
    dangling.second.chain = "A";
    dangling.second.number = "99";
    dangling.helixMark = '|';
    cRNAStructure& structure = s.Extract();
    // Appended after the first extraction because Pair can only record residues that exist in the
    // sequence; the second extraction then sees it.
    structure.pairs.push_back(dangling);
    structure.ExtractGssus();
    ExpectGssus(structure, {{"1/5", "2/- 3/- 4/-"}});
    EXPECT_EQ(Entry(structure.gssus[0].head.pairs[1]), "3/-");
    // The printed form hides the partner as "-", so the number is read directly to show that an
    // unlocated partner keeps its name in the entry.
    EXPECT_EQ(structure.gssus[0].head.pairs[1].second.number, "99");
}

TEST(GssuExtraction, ClosingNucleotideTakesTheLowestOpenPair) {
    // Residue 5 pairs with both 1 and 3; closing takes 1 (lowest in open) and everything above.
    cSequence s({"1", "2", "3", "4", "5"});
    s.Pair("1", "5");
    s.Pair("3", "5");
    // The inner pair stays in the head as 3/5 and is not split up, so 5 appears both there and in
    // the stem.
    ExpectGssus(s.Extract(), {{"1/5", "2/- 3/5 4/-"}});
}

TEST(GssuExtraction, GssusAcrossChainsAreListedUnderEachChain) {
    // The pass does not stop at the chain boundary: 1-11 closes in chain B.
    cSequence s({"1", "2", "3", "4", "5", "6", "10", "11", "12", "13", "14", "15"}, "AAAAAABBBBBB");
    s.Pair("1", "11");
    s.Pair("2", "5");
    s.Pair("12", "15");
    const cRNAStructure& structure = s.Extract();
    // 6 and 10 sit on either side of the chain boundary and both land in the first stem, between
    // the inner pair 2/5 and the outer pair 1/11.
    ExpectGssus(structure, {{"2/5 -/6 -/10 1/11", "3/- 4/-"}, {"12/15", "13/- 14/-"}});
    ASSERT_EQ(structure.gssusByChain.size(), 2u);  // absent ends add no empty key
    const auto& a = structure.gssusByChain.at("A");
    const auto& b = structure.gssusByChain.at("B");
    ASSERT_EQ(a.size(), 1u);
    // The first GSSU has nucleotides in both chains and is listed under each, in the order of
    // gssus; the second lies in chain B alone.
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(a[0], structure.gssus[0]);
    EXPECT_EQ(b[0], structure.gssus[0]);
    EXPECT_EQ(b[1], structure.gssus[1]);
}

TEST(GssuExtraction, FindPairReturnsTheFirstMatchInListOrder) {
    tPdbAtom nucleotide;
    nucleotide.chainId = 'B';
    nucleotide.residueNumber = "12";
    // The insertion code does not take part in the match: entries that carry just the number 12
    // are still found.
    nucleotide.insertionCode = 'A';
    auto make = [](const std::string& chain, const std::string& number, int index, char mark) {
        tPair p;
        p.second.chain = chain;
        p.second.number = number;
        p.second.residueIndex = index;
        p.helixMark = mark;
        return p;
    };
    const std::vector<tPair> list = {
        make("B", "12", 3, 'x'),   // not a helix pair
        make("B", "12", -1, '|'),  // absent
        make("A", "12", 3, '|'),   // other chain
        make("B", "120", 3, '|'),  // other number
        make("BX", "12", 4, '|'),  // first character decides the chain
        make("B", "12", 5, '|'),
    };
    // The "BX" entry at position 4 wins over the exact "B" behind it, since the search stops at
    // the first match. No match and an empty list both give -1.
    EXPECT_EQ(cRNAStructure::FindPair(nucleotide, list, 2), 4);
    EXPECT_EQ(cRNAStructure::FindPair(nucleotide, list, 1), -1);
    EXPECT_EQ(cRNAStructure::FindPair(nucleotide, {}, 2), -1);
}

// ---- Golden decompositions of the bundled structures ----

struct tSetEntry {
    std::string pdb;
    std::string dna;
    std::string chains;
};

// Reads the set lists as records of three non-empty lines: structure file, second file and chains.
// Blank lines are dropped first, so they may stand anywhere between records.
std::vector<tSetEntry> BundledStructures() {
    std::vector<tSetEntry> entries;
    const fs::path sets = fs::path(ZELVANOR_EXAMPLES) / "sets";
    std::vector<fs::path> files;
    for (const auto& file : fs::directory_iterator(sets)) files.push_back(file.path());
    // Directory iteration has no defined order; sorting makes the tests run through the structures
    // in the same order each time.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        // The per-puzzle lists hold every bundled structure once; the other lists repeat them.
        if (file.filename().string().rfind("rp", 0) != 0) continue;
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.push_back(line);
        // The bound i + 2 leaves out an incomplete record at the end of a list.
        for (std::size_t i = 0; i + 2 < lines.size(); i += 3)
            entries.push_back({lines[i], lines[i + 1], lines[i + 2]});
    }
    return entries;
}

std::string Label(const PairResiude& r) { return r.chain + "-" + r.number; }

std::string Joined(const std::vector<std::string>& labels) {
    std::string text;
    for (const std::string& label : labels) text += (text.empty() ? "" : ";") + label;
    return text;
}

// Writes one row for each GSSU, numbered from 1. The first side of the stem is read backwards and
// the second side forwards, with absent ends skipped. The hairpin with tails above would give
// stem1 "A-P1;A-P2;A-a", head "A-h1;A-h2;A-h3" and stem2 "A-P2';A-P1';A-b".
std::string DecompositionTable(const cRNAStructure& structure) {
    std::ostringstream out;
    out << "gssu\tstem1\thead\tstem2\n";
    for (std::size_t g = 0; g < structure.gssus.size(); ++g) {
        const auto& stem = structure.gssus[g].stem.pairs;
        std::vector<std::string> stem1, head, stem2;
        for (auto it = stem.rbegin(); it != stem.rend(); ++it)
            if (it->first.residueIndex != -1) stem1.push_back(Label(it->first));
        // Head entries are named by their first residue alone, so a pair held in a head, such as
        // 2/9, shows up as 2.
        for (const tPair& entry : structure.gssus[g].head.pairs) head.push_back(Label(entry.first));
        for (const tPair& entry : stem)
            if (entry.second.residueIndex != -1) stem2.push_back(Label(entry.second));
        out << g + 1 << '\t' << Joined(stem1) << '\t' << Joined(head) << '\t' << Joined(stem2) << '\n';
    }
    return out.str();
}

std::string FileText(const fs::path& path) {
    // Binary mode keeps line ends as stored, because the comparison with the golden file is byte
    // for byte.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(GssuExtraction, BundledStructuresMatchTheirGoldenDecomposition) {
    const auto entries = BundledStructures();
    // Guards against a pass on nothing: with no set lists found, the loop below would have no
    // structure to check.
    ASSERT_EQ(entries.size(), 50u);
    const fs::path examples(ZELVANOR_EXAMPLES);
    const fs::path expected = fs::path(ZELVANOR_TEST_DATA) / "expected" / "gssus";
    for (const tSetEntry& entry : entries) {
        SCOPED_TRACE(entry.pdb);
        const cRNAStructure structure((examples / entry.pdb).string(), (examples / entry.dna).string(), entry.chains,
                                      "", "");
        const fs::path golden = expected / (fs::path(entry.pdb).stem().string() + ".tsv");
        ASSERT_TRUE(fs::exists(golden));
        EXPECT_EQ(DecompositionTable(structure), FileText(golden));
    }
}

}  // namespace
}  // namespace zelvanor
