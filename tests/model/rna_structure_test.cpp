/*
 * Checks the basic behaviour of a structure object: copying, counting and looking up nucleotides,
 * and the errors for indices out of range. Most tests start from TwoChains, a small structure with
 * one model and a single GSSU. Lookups go through a residue's chain and residue index, which At
 * sets while leaving its text fields empty. A last test covers how a hairpin counts its own
 * nucleotides.
 */
#include "model/rna_structure.hpp"

#include <gtest/gtest.h>

#include "base/message_error.hpp"

namespace zelvanor {
namespace {

PairResiude At(int chainIndex, int residueIndex) {
    PairResiude r;
    r.chainIndex = chainIndex;
    r.residueIndex = residueIndex;
    return r;
}

tPdbAtom Atom(char chain, const char* number, double x) {
    tPdbAtom a;
    a.chainId = chain;
    a.residueNumber = number;
    a.residueName = "G";
    a.coords = {x, 0, 0};
    return a;
}

// Two chains of representative atoms: A with two nucleotides, B with one.
cRNAStructure TwoChains() {
    cRNAStructure s;
    s.ntResidues = {{{Atom('A', "1", 1), Atom('A', "2", 2)}, {Atom('B', "7", 3)}}};
    cHairpin gssu;
    tPair pair;
    // The pair joins nucleotide 1 of chain A with nucleotide 7 of chain B.
    pair.first = At(0, 0);
    pair.second = At(1, 0);
    gssu.stem.pairs.push_back(pair);
    s.gssus = {gssu};
    return s;
}

TEST(RnaStructure, DefaultStructureIsEmpty) {
    const cRNAStructure s;
    EXPECT_EQ(s.GetNtCount(), 0);
    EXPECT_TRUE(s.GetAllNtResidues().empty());
    EXPECT_TRUE(s.name.empty() && s.models.empty() && s.gssus.empty() && s.pairs.empty());
}

TEST(RnaStructure, CopiesAreDeep) {
    const cRNAStructure source = TwoChains();
    cRNAStructure copy = source;
    // Each change reaches a different depth: a field inside a nested pair, the GSSU list itself, a
    // coordinate three vectors down and the name. A copy that shared any of these would show up in
    // the source below.
    copy.gssus[0].stem.pairs[0].first.number = "changed";
    copy.gssus.emplace_back();
    copy.ntResidues[0][0][0].coords.x = 99;
    copy.name = "copy";
    EXPECT_EQ(source.gssus.size(), 1u);
    EXPECT_EQ(source.gssus[0].stem.pairs[0].first.number, "");
    EXPECT_EQ(source.ntResidues[0][0][0].coords.x, 1);
    EXPECT_EQ(source.name, "");

    cRNAStructure assigned;
    assigned = source;
    EXPECT_EQ(assigned.ntResidues, source.ntResidues);
    EXPECT_EQ(assigned.gssus, source.gssus);
    assigned.ntResidues[0][1].clear();
    // Emptying chain B of the assigned structure must leave the source at two nucleotides in A and
    // one in B.
    EXPECT_EQ(source.GetNtCount(), 3);
}

TEST(RnaStructure, NucleotidesAreCountedAndListedOverTheChainsOfModelZero) {
    cRNAStructure s = TwoChains();
    s.ntResidues.push_back({{Atom('A', "9", 9)}});  // a second model is not counted
    EXPECT_EQ(s.GetNtCount(), 3);
    const auto all = s.GetAllNtResidues();
    ASSERT_EQ(all.size(), 3u);
    // The list runs chain by chain, so the single nucleotide of chain B follows the two of chain
    // A.
    EXPECT_EQ(all[2].residueNumber, "7");
    EXPECT_EQ(s.GetNtResidue(At(1, 0)).residueNumber, "7");
    EXPECT_EQ(s.GetNtResidue(At(0, 1)).residueNumber, "2");
}

TEST(RnaStructure, ChainIndexOutOfRangeThrows) {
    const cRNAStructure s = TwoChains();
    // The structure has two chains, so 2 is the first index past the end; -1 covers the negative
    // side.
    for (int chain : {-1, 2, 100}) {
        try {
            s.GetNtResidue(At(chain, 0));
            ADD_FAILURE() << "no throw for chain index " << chain;
        } catch (const cMessageError& e) {
            EXPECT_STREQ(e.what(), "Chain index out of bounds.");
            EXPECT_TRUE(e.IsFixed());
        }
    }
    // An empty structure has not even a first model, so the lookup must raise its error before it
    // reads one.
    EXPECT_THROW(cRNAStructure{}.GetNtResidue(At(0, 0)), cMessageError);
}

TEST(RnaStructure, ResidueIndexOutOfRangeThrowsAndPrintsNothing) {
    const cRNAStructure s = TwoChains();
    // Chain 1 holds one nucleotide, so 0 is its only valid index and 1 is the first past the end.
    for (int residue : {-1, 1, 5}) {
        testing::internal::CaptureStdout();
        // The plus sign turns each lambda into a plain function pointer. Both then have the same
        // type, which the braced list needs.
        for (const auto& read : {+[](const cRNAStructure& r, const PairResiude& at) { r.GetNtResidue(at); },
                                 +[](const cRNAStructure& r, const PairResiude& at) { r.GetNtCoords(at); }}) {
            try {
                read(s, At(1, residue));
                ADD_FAILURE() << "no throw for residue index " << residue;
            } catch (const cMessageError& e) {
                EXPECT_STREQ(e.what(), "Residue index out of bounds.");
                EXPECT_TRUE(e.IsFixed());
            }
        }
        // Ends the capture begun at the top of this round; a capture has to be finished before the
        // next can start.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << residue;
    }
}

TEST(Hairpin, CountsPresentStemEndsAndHeadEntries) {
    // Two base pairs, one unpaired stem nucleotide, four head entries: 2 + 2 + 1 + 4.
    cHairpin gssu;
    tPair basePair;
    basePair.first = At(0, 1);
    basePair.second = At(0, 20);
    tPair unpaired;
    unpaired.second = At(0, 21);
    // The same pair is entered twice and counts twice, so the count goes by entries and does not
    // look for repeated nucleotides. The unpaired entry has its first end absent and adds just
    // one.
    gssu.stem.pairs = {basePair, basePair, unpaired};
    tPair headEntry;
    headEntry.first = At(0, 5);
    gssu.head.pairs.assign(4, headEntry);
    EXPECT_EQ(gssu.GetNtCount(), 9);
    EXPECT_EQ(cHairpin{}.GetNtCount(), 0);
}

}  // namespace
}  // namespace zelvanor
