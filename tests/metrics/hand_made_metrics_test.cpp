// The assessment metrics on structures small enough to work out by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "metrics/interaction_fidelity.hpp"
#include "metrics/lddt.hpp"
#include "metrics/structure_metrics.hpp"

namespace zelvanor {
namespace {

// A structure of one chain, residues numbered from 1, each with the given atoms (named C3',
// C4', ... in turn) at the given places.
tMetricStructure Chain(const std::vector<std::vector<t3DCoords>>& residues, const char* names = "GCAUGC") {
    static const char* const kAtomNames[] = {" C3'", " C4'", " O4'", " C1'"};
    tMetricStructure structure;
    structure.chainStarts = {0, static_cast<int>(residues.size())};
    for (std::size_t r = 0; r < residues.size(); ++r) {
        tMetricResidue residue;
        residue.number = std::to_string(r + 1);
        residue.name = std::string(1, names[r % 6]);
        for (std::size_t a = 0; a < residues[r].size(); ++a) residue.atoms.push_back({kAtomNames[a], residues[r][a]});
        residue.c3Prime = residue.atoms.empty() ? -1 : 0;
        structure.residues.push_back(std::move(residue));
    }
    return structure;
}

std::vector<std::vector<t3DCoords>> Shifted(std::vector<std::vector<t3DCoords>> residues, const t3DCoords& by) {
    for (auto& residue : residues)
        for (t3DCoords& atom : residue) atom = atom + by;
    return residues;
}

// Six residues of three atoms on a bent, non-planar track.
std::vector<std::vector<t3DCoords>> SixResidues() {
    std::vector<std::vector<t3DCoords>> residues;
    for (int r = 0; r < 6; ++r) {
        const double angle = 0.9 * r;
        const t3DCoords base{6.0 * std::cos(angle), 6.0 * std::sin(angle), 2.8 * r};
        residues.push_back({base, base + t3DCoords{1.2, 0.4, -0.3}, base + t3DCoords{-0.5, 1.1, 0.8}});
    }
    return residues;
}

TEST(HandMadeMetrics, AShiftedCopyHasRmsdZeroAndTmScoreAndLddtOne) {
    const tMetricStructure reference = Chain(SixResidues());
    const tMetricStructure model = Chain(Shifted(SixResidues(), {10.0, -5.0, 3.0}));
    const tResidueCorrespondence match = MatchByNumbering(reference, model);
    const tAtomRmsd rmsd = MeasureAtomRmsd(reference, model, match);
    ASSERT_TRUE(rmsd.rmsd);
    EXPECT_NEAR(*rmsd.rmsd, 0.0, 1e-6);
    EXPECT_EQ(rmsd.atoms, 18);
    const tTmScores tm = MeasureTmScores(reference, model, match);
    EXPECT_NEAR(*tm.byReference, 1.0, 1e-9);
    EXPECT_NEAR(*tm.byModel, 1.0, 1e-9);
    // The superposition found undoes the shift.
    EXPECT_NEAR(tm.best.translation.x, -10.0, 1e-6);
    EXPECT_NEAR(tm.best.translation.y, 5.0, 1e-6);
    EXPECT_NEAR(tm.best.translation.z, -3.0, 1e-6);
    const tLddtResult lddt = MeasureLddt(reference, model, match);
    EXPECT_EQ(lddt.global, 1.0);
    for (const auto& residue : lddt.perResidue) EXPECT_EQ(residue, 1.0);
}

// Four residues of one atom on a line, 5 A apart; the model moves the last by 0.7 A along it.
TEST(HandMadeMetrics, OneMovedResidue) {
    const tMetricStructure reference = Chain({{{0, 0, 0}}, {{5, 0, 0}}, {{10, 0, 0}}, {{15, 0, 0}}});
    const tMetricStructure model = Chain({{{0, 0, 0}}, {{5, 0, 0}}, {{10, 0, 0}}, {{15.7, 0, 0}}});
    const tResidueCorrespondence match = MatchByNumbering(reference, model);

    // On a line the best fit is a shift along it, by the mean offset 0.7 / 4: residuals of
    // -0.175 (three times) and 0.525.
    const tAtomRmsd rmsd = MeasureAtomRmsd(reference, model, match);
    EXPECT_NEAR(*rmsd.rmsd, std::sqrt((3 * 0.175 * 0.175 + 0.525 * 0.525) / 4), 1e-9);

    // d0 = 0.3 for four nucleotides. On a line the superpositions that matter are shifts s along
    // it: the score is (3 / (1 + (s/d0)^2) + 1 / (1 + ((0.7 - s)/d0)^2)) / 4, whose maximum is
    // found here by a fine scan. It lies a little above the fit on the three unmoved residues
    // (s = 0), which the seeds find.
    const auto score = [](double s) {
        return (3.0 / (1.0 + (s / 0.3) * (s / 0.3)) + 1.0 / (1.0 + ((0.7 - s) / 0.3) * ((0.7 - s) / 0.3))) / 4.0;
    };
    double best = 0.0;
    for (int k = 0; k <= 700000; ++k) best = std::max(best, score(k * 1e-6));
    EXPECT_GT(best, score(0.0) + 1e-4);
    const tTmScores tm = MeasureTmScores(reference, model, match);
    EXPECT_NEAR(*tm.byReference, best, 1e-9);

    // Distances under 15 A: 1-2, 2-3, 3-4 (5 A) and 1-3, 2-4 (10 A); 1-4 is 15 A, not under.
    // Those with residue 4 change by 0.7: kept at 1, 2 and 4 A, lost at 0.5 A.
    const tLddtResult lddt = MeasureLddt(reference, model, match);
    EXPECT_NEAR(*lddt.global, (3.0 / 5 + 1 + 1 + 1) / 4, 1e-12);
    ASSERT_EQ(lddt.perResidue.size(), 4u);
    EXPECT_NEAR(*lddt.perResidue[0], 1.0, 1e-12);
    EXPECT_NEAR(*lddt.perResidue[1], (2.0 / 3 + 3) / 4, 1e-12);
    EXPECT_NEAR(*lddt.perResidue[2], (2.0 / 3 + 3) / 4, 1e-12);
    EXPECT_NEAR(*lddt.perResidue[3], (0.0 + 3) / 4, 1e-12);
}

TEST(HandMadeMetrics, AnAtomTheModelLacksIsNotPreserved) {
    // Residue 2 of the model has lost its second atom: of the four distances between the two
    // residues (all under 15 A) the two with that atom are lost at every threshold.
    const tMetricStructure reference = Chain({{{0, 0, 0}, {1, 1, 0}}, {{5, 0, 0}, {6, 1, 0}}});
    const tMetricStructure model = Chain({{{0, 0, 0}, {1, 1, 0}}, {{5, 0, 0}}});
    const tResidueCorrespondence match = MatchByNumbering(reference, model);
    EXPECT_NEAR(*MeasureLddt(reference, model, match).global, 0.5, 1e-12);
    EXPECT_EQ(MeasureAtomRmsd(reference, model, match).atoms, 3);
}

TEST(HandMadeMetrics, InteractionFidelityOfPairSets) {
    const tMetricStructure six = Chain({{}, {}, {}, {}, {}, {}});
    const tResidueCorrespondence same = MatchByNumbering(six, six);
    // Reference: 1-6 and 2-5 Watson-Crick, 3-4 not.
    const std::vector<tPairedResidues> reference = {{0, 5, true}, {1, 4, true}, {2, 3, false}};
    const struct {
        const char* what;
        std::vector<tPairedResidues> model;
        std::optional<double> all, wc, nwc;
    } cases[] = {
        // TP 2, FN 1, FP 0: PPV 1, STY 2/3.
        {"one missing pair", {{0, 5, true}, {1, 4, true}}, std::sqrt(2.0 / 3.0), 1.0, 0.0},
        {"every pair", reference, 1.0, 1.0, 1.0},
        // 1-6 and 2-5 shared (TP 2), 3-4 missing (FN 1), 1-2 extra (FP 1): PPV 2/3, STY 2/3.
        {"one missing, one extra", {{0, 5, true}, {1, 4, true}, {0, 1, false}}, 2.0 / 3.0, 1.0, 0.0},
        // The non-WC pair as WC: shared in all, FN of the nwc, FP of the wc.
        {"a pair of another kind", {{0, 5, true}, {1, 4, true}, {2, 3, true}}, 1.0, std::sqrt(2.0 / 3.0), 0.0},
        {"no pair shared", {{0, 1, true}}, 0.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        const tInteractionFidelity inf = MeasureInteractionFidelity(reference, c.model, same);
        ASSERT_TRUE(inf.all && inf.watsonCrick && inf.nonWatsonCrick) << c.what;
        EXPECT_NEAR(*inf.all, *c.all, 1e-12) << c.what;
        EXPECT_NEAR(*inf.watsonCrick, *c.wc, 1e-12) << c.what;
        EXPECT_NEAR(*inf.nonWatsonCrick, *c.nwc, 1e-12) << c.what;
    }
    // Neither has a non-Watson-Crick pair: that INF is null; neither has any: all are.
    const std::vector<tPairedResidues> wcOnly = {{0, 5, true}};
    const tInteractionFidelity wc = MeasureInteractionFidelity(wcOnly, wcOnly, same);
    EXPECT_EQ(wc.all, 1.0);
    EXPECT_FALSE(wc.nonWatsonCrick);
    const tInteractionFidelity none = MeasureInteractionFidelity({}, {}, same);
    EXPECT_FALSE(none.all || none.watsonCrick || none.nonWatsonCrick);
}

TEST(HandMadeMetrics, D0FollowsTheTable) {
    const struct {
        int length;
        double d0;
    } cases[] = {{1, 0.3},  {11, 0.3}, {12, 0.4}, {15, 0.4}, {16, 0.5},
                 {19, 0.5}, {20, 0.6}, {23, 0.6}, {24, 0.7}, {29, 0.7},
                 {30, 0.6 * std::sqrt(29.5) - 2.5}, {100, 0.6 * std::sqrt(99.5) - 2.5}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(TmScoreD0(c.length), c.d0) << c.length;
}

TEST(HandMadeMetrics, AlignmentMatchesAcrossNumberingAndChains) {
    // The model: residues 2-6 of the reference's sequence GCAUGC, numbered from 101.
    tMetricStructure reference = Chain({{}, {}, {}, {}, {}, {}}, "GCAUGC");
    tMetricStructure model = Chain({{}, {}, {}, {}, {}}, "CAUGC");
    for (tMetricResidue& residue : model.residues) residue.number = std::to_string(std::stoi(residue.number.str()) + 100);
    const tResidueCorrespondence numbering = MatchByNumbering(reference, model);
    EXPECT_EQ(numbering.sequenceIdentity, 0.0);
    const tResidueCorrespondence automatic = MatchResidues(reference, model, tCorrespondenceMode::Automatic);
    EXPECT_TRUE(automatic.byAlignment);
    EXPECT_EQ(automatic.sequenceIdentity, 1.0);
    EXPECT_EQ(automatic.modelOfReference, (std::vector<int>{-1, 0, 1, 2, 3, 4}));
    // Forced numbering stays numbering, whatever it gives.
    EXPECT_FALSE(MatchResidues(reference, model, tCorrespondenceMode::Numbering).byAlignment);
    // A substitution is matched (identity 4/5), not split into gaps.
    tMetricStructure mutant = Chain({{}, {}, {}, {}, {}, {}}, "GCAUGC");
    mutant.residues[2].name = "G";
    const tResidueCorrespondence aligned = MatchByAlignment(reference, mutant);
    EXPECT_EQ(aligned.modelOfReference, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_NEAR(aligned.sequenceIdentity, 5.0 / 6.0, 1e-12);
}

}  // namespace
}  // namespace zelvanor
