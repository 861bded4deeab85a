// Handcrafted cases for the rules of the built-in base-pair annotation where a plausible
// misreading changes the result. Every expectation is derived by hand from the geometry.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "../support/placed_bases.hpp"
#include "annotate/base_pair_annotation.hpp"
#include "annotate/helix_order.hpp"
#include "annotate/hydrogen_bonds.hpp"
#include "annotate/polygon_overlap.hpp"

namespace zelvanor {
namespace {

using namespace testing_support;

tPlacedBase Base(char letter, char chain, int number, t3DCoords origin = {},
                 std::array<t3DCoords, 3> axes = {t3DCoords{1, 0, 0}, t3DCoords{0, 1, 0}, t3DCoords{0, 0, 1}}) {
    tPlacedBase base;
    base.letter = letter;
    base.chain = chain;
    base.number = number;
    base.origin = origin;
    base.axes = axes;
    return base;
}

std::vector<std::string> PairLines(const std::string& pdbText) {
    std::istringstream in(pdbText);
    std::istringstream block(AnnotateBasePairs(in));
    std::vector<std::string> lines;
    for (std::string line; std::getline(block, line);)
        if (line.find('>') != std::string::npos) lines.push_back(line);
    return lines;
}

// Columns 16-58 of a pair line: the two residues and the pair type, without the fit rms.
std::string Residues(const std::string& line) { return line.substr(15, 43); }

std::string HelixColumn(const std::vector<std::string>& lines) {
    std::string column;
    for (const std::string& line : lines) column += line.at(71);
    return column;
}

// ---- hydrogen-bond bonus ----

tAnnotationAtom Atom(const std::string& name, double x, double y) {
    tAnnotationAtom atom;
    atom.name = name;
    atom.element = std::string(1, name[1]);
    atom.position = {x, y, 0.0};
    return atom;
}

struct tBondCase {
    const char* what;
    char letter1;
    std::vector<tAnnotationAtom> atoms1;
    char letter2;
    std::vector<tAnnotationAtom> atoms2;
    double bonus;
};

TEST(HydrogenBondBonus, CountsGoodBondsAtTwoDecimals) {
    const std::vector<tBondCase> cases = {
        {"3.504 A prints as 3.50 and counts", 'G', {Atom(" N1 ", 0, 0)}, 'C', {Atom(" N3 ", 3.504, 0)}, -1.0},
        {"3.506 A prints as 3.51 and does not", 'G', {Atom(" N1 ", 0, 0)}, 'C', {Atom(" N3 ", 3.506, 0)}, 0.0},
        {"2.4951 A prints as 2.50 and counts", 'G', {Atom(" N1 ", 0, 0)}, 'C', {Atom(" N3 ", 2.4951, 0)}, -1.0},
        {"two good bonds give -3, not -2",
         'G',
         {Atom(" N1 ", 0, 0), Atom(" O6 ", 0, 5)},
         'C',
         {Atom(" N3 ", 2.9, 0), Atom(" N4 ", 2.9, 5)},
         -3.0},
        {"two acceptors do not make a good bond", 'G', {Atom(" O6 ", 0, 0)}, 'U', {Atom(" O4 ", 2.9, 0)}, 0.0},
        {"acceptor to uracil N3 is good", 'G', {Atom(" O6 ", 0, 0)}, 'U', {Atom(" N3 ", 2.9, 0)}, -1.0},
        {"the same atoms of a pseudouridine are not", 'G', {Atom(" O6 ", 0, 0)}, 'P', {Atom(" N3 ", 2.9, 0)}, 0.0},
        {"one atom bonds only its nearest partner",
         'G',
         {Atom(" N1 ", 0, 0)},
         'C',
         {Atom(" N3 ", 2.9, 0), Atom(" O2 ", 0, 3.0)},
         -1.0},
    };
    for (const tBondCase& c : cases) {
        tAnnotationResidue one, two;
        one.atoms = c.atoms1;
        two.atoms = c.atoms2;
        EXPECT_EQ(HydrogenBondBonus(FindHydrogenBonds(one, c.letter1, two, c.letter2)), c.bonus) << c.what;
    }
}

// The matching as first written: every contact within 4 A, then a scan in contact order that
// takes a contact when it is the shortest remaining at both of its atoms (the earliest of equal
// ones) and starts again after each choice. Slow, but plainly the rule.
std::vector<std::pair<int, int>> RestartedScanBonds(const tAnnotationResidue& one, const tAnnotationResidue& two) {
    struct tContact {
        int first, second;
        double distance;
    };
    const auto polar = [](const tAnnotationAtom& atom) { return atom.element == "O" || atom.element == "N"; };
    std::vector<tContact> contacts;
    for (std::size_t m = 0; m < one.atoms.size(); ++m)
        for (std::size_t n = 0; n < two.atoms.size(); ++n) {
            const double d = Distance(one.atoms[m].position, two.atoms[n].position);
            if (polar(one.atoms[m]) && polar(two.atoms[n]) && !BothBackboneOrN7(one.atoms[m].name, two.atoms[n].name) &&
                d <= 4.0)
                contacts.push_back({static_cast<int>(m), static_cast<int>(n), d});
        }
    std::vector<bool> gone(contacts.size(), false);
    std::vector<std::pair<int, int>> chosen;
    for (bool found = true; found;) {
        found = false;
        for (std::size_t c = 0; c < contacts.size() && !found; ++c) {
            if (gone[c]) continue;
            std::size_t atFirst = c, atSecond = c;
            double shortestFirst = 5.0, shortestSecond = 5.0;
            for (std::size_t k = 0; k < contacts.size(); ++k) {
                if (gone[k]) continue;
                if (contacts[k].first == contacts[c].first && contacts[k].distance < shortestFirst) {
                    shortestFirst = contacts[k].distance;
                    atFirst = k;
                }
                if (contacts[k].second == contacts[c].second && contacts[k].distance < shortestSecond) {
                    shortestSecond = contacts[k].distance;
                    atSecond = k;
                }
            }
            if (atFirst != atSecond) continue;
            chosen.emplace_back(contacts[c].first, contacts[c].second);
            for (std::size_t k = 0; k < contacts.size(); ++k)
                if (contacts[k].first == contacts[c].first || contacts[k].second == contacts[c].second) gone[k] = true;
            found = true;
        }
    }
    return chosen;
}

// Random residues on a coarse grid, so that many contacts are equally long: the bonds found,
// and their order, are those of the restarted scan. Residue letters outside ACGITU give no
// good bond, so no long bond is dropped and every chosen contact is returned.
TEST(HydrogenBonds, SameBondsInTheSameOrderAsTheRestartedScan) {
    const std::vector<std::string> names{" O2 ", " N3 ", " O1P", " O2'", " N7 ", " O4'", " N1 ", " C2 "};
    std::mt19937 random(31);
    std::uniform_int_distribution<int> grid(0, 6), pick(0, static_cast<int>(names.size()) - 1), size(0, 14);
    const auto residue = [&](double offset) {
        tAnnotationResidue r;
        const int count = size(random);
        for (int a = 0; a < count; ++a) {
            tAnnotationAtom atom = Atom(names[pick(random)], offset + 0.5 * grid(random), 0.5 * grid(random));
            atom.position.z = 0.5 * grid(random);
            r.atoms.push_back(atom);
        }
        return r;
    };
    int bonds = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const tAnnotationResidue one = residue(0.0), two = residue(1.5);
        std::vector<std::pair<int, int>> found;
        for (const tHydrogenBond& bond : FindHydrogenBonds(one, 'X', two, 'X')) found.emplace_back(bond.first, bond.second);
        ASSERT_EQ(found, RestartedScanBonds(one, two)) << "trial " << trial;
        bonds += static_cast<int>(found.size());
    }
    EXPECT_GT(bonds, 1000);  // the cases are not empty
}

// ---- overlap of the base outlines ----

TEST(IntersectionArea, ExactForConvexAndConcaveOutlines) {
    const std::vector<tPoint2> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const std::vector<tPoint2> shifted{{1, 1}, {3, 1}, {3, 3}, {1, 3}};
    EXPECT_NEAR(IntersectionArea(square, shifted), 1.0, 1e-12);
    // Clockwise order gives the same area.
    EXPECT_NEAR(IntersectionArea({{0, 0}, {0, 2}, {2, 2}, {2, 0}}, shifted), 1.0, 1e-12);
    // An L whose notch holds the other square: the convex hulls overlap, the shapes do not.
    const std::vector<tPoint2> ell{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
    const std::vector<tPoint2> inNotch{{1.5, 1.5}, {3.5, 1.5}, {3.5, 3.5}, {1.5, 3.5}};
    EXPECT_EQ(IntersectionArea(ell, inNotch), 0.0);
    // 2 x 0.5 along the foot and 0.5 x 1.5 up the stem.
    EXPECT_NEAR(IntersectionArea(ell, {{0.5, 0.5}, {2.5, 0.5}, {2.5, 2.5}, {0.5, 2.5}}), 1.75, 1e-12);
}

// Two guanines 2 A apart along their common normal, turned by 180 degrees: the window, the
// glycosidic distance and the N7-O6 contact all pass; only the overlapping outlines forbid
// the pair. Moved sideways until the outlines are apart, they pair.
TEST(PairTest, OverlappingOutlinesForbidAPair) {
    const tPlacedBase first = Base('G', 'A', 1);
    tPlacedBase turned =
        Base('G', 'A', 2, {0, 5.5, 2.0}, {t3DCoords{-1, 0, 0}, t3DCoords{0, -1, 0}, t3DCoords{0, 0, 1}});
    EXPECT_EQ(PairLines(BaseLines(first) + BaseLines(turned)).size(), 0u);
    turned.origin = {3.8, 5.5, 2.0};
    EXPECT_EQ(PairLines(BaseLines(first) + BaseLines(turned)).size(), 1u);
}

// ---- ties ----

// Two cytosines at the same place score the same against the guanine: the first in the file
// wins (a "<=" scan would take the second).
TEST(PairTest, EqualScoresGoToTheFirstResidue) {
    const tPlacedBase g = Base('G', 'A', 1);
    const std::string text =
        BaseLines(g) + BaseLines(WatsonCrickPartner(g, 'C', 'B', 10)) + BaseLines(WatsonCrickPartner(g, 'C', 'B', 11));
    const auto lines = PairLines(text);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Residues(lines[0]), "....>A:...1_:[..G]G-----C[..C]:..10_:B<....");
}

// ---- helices ----

// Three G-C pairs 3.4 A apart, turned by 36 degrees each, then a gap, then three more.
std::string TwoStacks(double gap) {
    std::string strandI, strandII;
    for (int k = 0; k < 6; ++k) {
        const double z = k * 3.4 + (k >= 3 ? gap - 3.4 : 0.0);
        const double a = k * 36.0 * std::numbers::pi / 180.0;
        const tPlacedBase g =
            Base('G', 'A', k + 1, {0, 0, z},
                 {t3DCoords{std::cos(a), std::sin(a), 0}, t3DCoords{-std::sin(a), std::cos(a), 0}, t3DCoords{0, 0, 1}});
        strandI += BaseLines(g);
        strandII = BaseLines(WatsonCrickPartner(g, 'C', 'B', 20 - k)) + strandII;
    }
    return strandI + strandII;
}

// Pair origins up to 7.8 A apart continue a helix (7.5, an older default, would break it).
TEST(HelixOrder, HelixBreaksBeyondSevenPointEight) {
    EXPECT_EQ(HelixColumn(PairLines(TwoStacks(7.7))), "||||||");
    EXPECT_EQ(HelixColumn(PairLines(TwoStacks(7.9))), "||x|||");
}

tFoundPair PairAt(int number, double x, double z) {
    tFoundPair pair;
    pair.base1 = 2 * number;
    pair.base2 = 2 * number + 1;
    pair.origin = {x, 0, z};
    pair.axes1 = {t3DCoords{1, 0, 0}, t3DCoords{0, 1, 0}, t3DCoords{0, 0, 1}};
    pair.axes2 = {t3DCoords{1, 0, 0}, t3DCoords{0, -1, 0}, t3DCoords{0, 0, -1}};
    return pair;
}

// Pair 2 (z = 3.4) has pair 1 below and, above, pair 3 (3.5 A away, 3.5 A higher) and pair 4
// (3.61 A away, 1.2 A higher). Both upper neighbours are on the far side and the nearer one is
// the higher, so the second and third neighbours swap: the helix continues 2 -> 4 -> 3. Read
// without the swap it would end at 3 and leave 4 alone.
TEST(HelixOrder, SecondAndThirdNeighboursSwapWhenTheSecondIsHigher) {
    const std::vector<tFoundPair> pairs{PairAt(0, 0, -3.4), PairAt(1, 0, 0), PairAt(2, 0, 3.4), PairAt(3, 0, 6.9),
                                        PairAt(4, 3.4, 4.6)};
    const std::vector<tBaseLinkAtoms> noBackbone(10);
    const tPairOrder order = OrderPairs(pairs, noBackbone);
    EXPECT_EQ(order.order, (std::vector<int>{0, 1, 2, 4, 3}));
    EXPECT_EQ(order.marks, (std::vector<int>{0, 0, 0, 0, 0}));
}

// ---- awkward input ----

TEST(AwkwardInput, NoNucleotidesGiveAnEmptyBlock) {
    tAtomLine ca{" CA ", "ALA", 'A', "1", 1, 2, 3};
    const std::string protein = AtomLine(ca) + "\n" + AtomLine({" CB ", "ALA", 'A', "1", 2, 2, 3}) + "\n";
    EXPECT_TRUE(PairLines(protein).empty());
    EXPECT_TRUE(PairLines("").empty());
    std::istringstream in(protein);
    const std::string block = AnnotateBasePairs(in);
    EXPECT_NE(block.find("Strand I"), std::string::npos);
}

TEST(AwkwardInput, IncompleteBases) {
    const tPlacedBase g = Base('G', 'A', 1);
    tPlacedBase c = WatsonCrickPartner(g, 'C', 'B', 10);
    // A purine without C8 still fits its ring; only the outline test is left out.
    tPlacedBase gWithoutC8 = g;
    gWithoutC8.skipped = {" C8 "};
    EXPECT_EQ(PairLines(BaseLines(gWithoutC8) + BaseLines(c)).size(), 1u);
    // Two ring atoms are not a base.
    c.skipped = {" N3 ", " C4 ", " C5 ", " C6 "};
    EXPECT_TRUE(PairLines(BaseLines(g) + BaseLines(c)).empty());
}

// No nucleotide has more than 500 atoms: a guanine padded with hydrogens far from everything
// still pairs at 500 atoms and is no longer a base at 501.
TEST(AwkwardInput, AResidueOfMoreThanFiveHundredAtomsIsNotANucleotide) {
    const tPlacedBase g = Base('G', 'A', 1);
    const std::string partner = BaseLines(WatsonCrickPartner(g, 'C', 'B', 10));
    const auto padded = [&](std::size_t atoms) {
        std::string text = BaseLines(g);
        for (std::size_t k = StandardAtomNames('G').size(); k < atoms; ++k)
            text += AtomLine({" H  ", "G", 'A', "1", 100.0 + static_cast<double>(k), 0, 0, ' ', ' ', "ATOM", "H"}) + "\n";
        return text + partner;
    };
    EXPECT_EQ(PairLines(padded(500)).size(), 1u);
    EXPECT_TRUE(PairLines(padded(501)).empty());
}

TEST(AwkwardInput, AlternateLocationsBeyondAAreSkipped) {
    const tPlacedBase g = Base('G', 'A', 1);
    tPlacedBase a = WatsonCrickPartner(g, 'C', 'B', 10);
    a.altLoc = 'A';
    tPlacedBase b = a;
    b.altLoc = 'B';
    b.origin = {0, 0, 30};  // far away: read, it would break the base
    const auto lines = PairLines(BaseLines(g) + BaseLines(b) + BaseLines(a));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Residues(lines[0]), "....>A:...1_:[..G]G-----C[..C]:..10_:B<....");
}

TEST(AwkwardInput, OnlyTheFirstModelCountsAndItsNumberIsShown) {
    const tPlacedBase g = Base('G', 'A', 1);
    const std::string pair = BaseLines(g) + BaseLines(WatsonCrickPartner(g, 'C', 'B', 10));
    tPlacedBase moved = g;
    moved.origin = {40, 0, 0};
    const std::string text = "MODEL        1\n" + pair + "ENDMDL\nMODEL        2\n" + BaseLines(moved) +
                             BaseLines(WatsonCrickPartner(moved, 'U', 'B', 11)) + "ENDMDL\n";
    const auto lines = PairLines(text);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Residues(lines[0]), "...1>A:...1_:[..G]G-----C[..C]:..10_:B<...1");
}

}  // namespace
}  // namespace zelvanor
