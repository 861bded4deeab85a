// The assessment metrics on the bundled RNA-Puzzles targets: what renumbering, missing residues
// and a wider search do to them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "../support/files.hpp"
#include "base/rigid_fit.hpp"
#include "metrics/structure_metrics.hpp"
#include "metrics/tm_score.hpp"
#include "model/rna_structure.hpp"

namespace zelvanor {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// Root of the bundled targets, one folder for each. The pairs below are given relative to it, and
// the last test walks all its folders.
const fs::path kPuzzles = fs::path(ZELVANOR_EXAMPLES) / "puzzles";

// One-chain targets and a model of each.
const struct {
    // Reference and model must agree in numbering: the tests below expect these pairs to be
    // matched without alignment.
    const char* reference;
    const char* model;
} kOneChainPairs[] = {
    {"rp18/18_solution_0_rpr.pdb", "rp18/18_3dRNA_1_rpr.pdb"},
    {"rp14_free/14_solution_free_0_rpr.pdb", "rp14_free/14_BujnickiPostExp_1_rpr.pdb"},
    {"rp21/21_solution_2_rpr.pdb", "rp21/21_3dRNA_1_rpr.pdb"},
};

cRNAStructure Load(const fs::path& pdb) { return cRNAStructure(pdb.string(), "", "", "", ""); }

// The PDB text with every ATOM/HETATM line passed through `change`; a line it empties is dropped.
template <class tChange>
std::string Rewritten(const fs::path& pdb, tChange change) {
    // Only atom lines reach `change`, so records such as TER keep their old chain and number. Each
    // line is a copy that `change` may edit in place, and the source file is not touched. Lines
    // already blank in the source are dropped too.
    std::string text;
    for (std::string line : SplitLines(ReadFile(pdb))) {
        if (line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0) change(line);
        if (!line.empty()) text += line + "\n";
    }
    return text;
}

// Reads the four-character number field and leaves out the insertion code after it; stoi skips the
// leading blanks.
int ResidueNumber(const std::string& line) { return std::stoi(line.substr(22, 4)); }

// Compares every figure of two results, overall and by residue. `what` labels the failures, since
// the callers loop over several models.
void ExpectSameFigures(const tStructureMetrics& a, const tStructureMetrics& b, const std::string& what) {
    // Two missing values count as equal, and one missing value is a failure. The ASSERT leaves
    // only this lambda, so the other figures are still compared, and it keeps the dereference
    // below from touching an empty optional.
    const auto same = [&](const std::optional<double>& x, const std::optional<double>& y, const char* name) {
        ASSERT_EQ(x.has_value(), y.has_value()) << what << " " << name;
        if (x) {
            EXPECT_NEAR(*x, *y, 1e-12) << what << " " << name;
        }
    };
    same(a.rmsd, b.rmsd, "rmsd");
    EXPECT_EQ(a.rmsdAtoms, b.rmsdAtoms) << what;
    same(a.tmScore, b.tmScore, "tm_score");
    same(a.tmScoreModel, b.tmScoreModel, "tm_score_model");
    same(a.lddt, b.lddt, "lddt");
    same(a.infAll, b.infAll, "inf_all");
    same(a.infWatsonCrick, b.infWatsonCrick, "inf_wc");
    same(a.infNonWatsonCrick, b.infNonWatsonCrick, "inf_nwc");
    same(a.deformationIndex, b.deformationIndex, "di");
    // This ASSERT leaves the whole function, because the loop below indexes both lists with the
    // same r.
    ASSERT_EQ(a.residues.size(), b.residues.size()) << what;
    for (std::size_t r = 0; r < a.residues.size(); ++r) {
        same(a.residues[r].lddt, b.residues[r].lddt, "residue lddt");
        same(a.residues[r].deviation, b.residues[r].deviation, "residue deviation");
    }
}

TEST(RealMetrics, RenumberingAndRenamingTheModelChangesNoFigure) {
    cScratchDir dir;
    for (const auto& pair : kOneChainPairs) {
        const cRNAStructure reference = Load(kPuzzles / pair.reference);
        const tStructureMetrics original = MeasureMetrics(reference, Load(kPuzzles / pair.model));
        // Establishes the starting point: the untouched model is matched by its numbers, so the
        // two results compared below come from different matching routes.
        EXPECT_FALSE(original.correspondence.byAlignment) << pair.model;
        const fs::path renumbered = dir / "renumbered.pdb";
        // Number 7 becomes 107 and is padded to " 107", so the columns after it do not move. The
        // result must fit in four characters, which holds up to 9899.
        WriteFile(renumbered, Rewritten(kPuzzles / pair.model, [](std::string& line) {
                      std::string number = std::to_string(ResidueNumber(line) + 100);
                      line.replace(22, 4, std::string(4 - number.size(), ' ') + number);
                      line[21] = 'Z';
                  }));
        const tStructureMetrics moved = MeasureMetrics(reference, Load(renumbered));
        // With chain Z and shifted numbers nothing matches by number any more, so the automatic
        // mode has to fall back on the sequence.
        EXPECT_TRUE(moved.correspondence.byAlignment) << pair.model;
        EXPECT_EQ(moved.correspondence.sequenceIdentity, original.correspondence.sequenceIdentity) << pair.model;
        ExpectSameFigures(original, moved, pair.model);
        ASSERT_TRUE(moved.residues[0].model);
        // The figures stay the same, but the residue entries must carry the labels of the file
        // that was read.
        EXPECT_EQ(moved.residues[0].model->chain, "Z");
    }
}

// A heavy atom read straight from the PDB text: chain, number with insertion code, atom name.
using tAtomKey = std::tuple<char, std::string, std::string>;
// Both maps are filled together under the same keys, so each atom in one can be looked up in the
// other.
struct tTextAtoms {
    std::map<tAtomKey, t3DCoords> atoms;
    std::map<tAtomKey, std::string> residueOf;  // the residue key "chain number"
};

// Reads the atoms without cRNAStructure, so the expected values in the next test do not depend on
// the program's own PDB reader.
tTextAtoms HeavyAtoms(const std::string& text) {
    tTextAtoms read;
    for (const std::string& line : SplitLines(text)) {
        if (line.rfind("ATOM", 0) != 0 && line.rfind("HETATM", 0) != 0) continue;
        // The element symbol sits at offsets 76 and 77. A shorter line gives an empty one, and its
        // atom is kept as heavy.
        const std::string element = line.size() >= 78 ? line.substr(76, 2) : "";
        if (element.find('H') != std::string::npos) continue;
        const tAtomKey key{line[21], line.substr(22, 5), line.substr(12, 4)};
        read.atoms.emplace(key, t3DCoords{std::stod(line.substr(30, 8)), std::stod(line.substr(38, 8)),
                                          std::stod(line.substr(46, 8))});
        read.residueOf.emplace(key, line.substr(21, 6));
    }
    return read;
}

// Recomputes RMSD, TM-score and lDDT from the PDB text and compares them with MeasureMetrics. They
// treat gaps differently: RMSD ignores missing atoms, whereas TM-score and lDDT are lowered by
// them.
TEST(RealMetrics, AModelMissingAThirdOfItsResiduesIsMeasuredOnWhatIsPresent) {
    cScratchDir dir;
    for (const auto& pair : kOneChainPairs) {
        const fs::path partial = dir / "partial.pdb";
        // Drops residues 3, 6, 9 and so on. The rest keep their numbers, so matching by number
        // still works across the gaps.
        const std::string partialText =
            Rewritten(kPuzzles / pair.model, [](std::string& line) { if (ResidueNumber(line) % 3 == 0) line.clear(); });
        WriteFile(partial, partialText);
        const tStructureMetrics metrics = MeasureMetrics(Load(kPuzzles / pair.reference), Load(partial));
        EXPECT_FALSE(metrics.correspondence.byAlignment) << pair.model;

        const tTextAtoms reference = HeavyAtoms(ReadFile(kPuzzles / pair.reference));
        const tTextAtoms model = HeavyAtoms(partialText);
        // RMSD: every atom present in both.
        std::vector<t3DCoords> from, to, fromC3, toC3;
        for (const auto& [key, coords] : reference.atoms) {
            const auto found = model.atoms.find(key);
            if (found == model.atoms.end()) continue;
            // The two lists are filled in step: entry i of each must be the same atom for the fit
            // to make sense.
            from.push_back(found->second);
            to.push_back(coords);
            if (std::get<2>(key) == " C3'") {
                fromC3.push_back(found->second);
                toC3.push_back(coords);
            }
        }
        ASSERT_TRUE(metrics.rmsd);
        EXPECT_EQ(metrics.rmsdAtoms, static_cast<int>(from.size())) << pair.model;
        EXPECT_NEAR(*metrics.rmsd, FitRigid(from, to).rms, 1e-9) << pair.model;
        // TM-score: over the common residues, normalised by the whole reference.
        int referenceLength = 0;
        // Counts the C3' atoms of the whole reference, including residues the model lacks, so it
        // can exceed the size of fromC3.
        for (const auto& [key, coords] : reference.atoms) referenceLength += std::get<2>(key) == " C3'" ? 1 : 0;
        // Exact equality needs the points in chain order. The map provides it, because
        // right-aligned numbers sort as text in numeric order: "   9" comes before "  10".
        EXPECT_EQ(*metrics.tmScore, SearchTmScore(fromC3, toC3, referenceLength).score) << pair.model;
        // lDDT: every reference distance under 15 A between residues counts; a missing atom
        // preserves none.
        std::vector<std::pair<const tAtomKey*, const t3DCoords*>> atoms;
        // The pointers refer to entries of reference.atoms, which stays unchanged while they are
        // in use.
        for (const auto& [key, coords] : reference.atoms) atoms.push_back({&key, &coords});
        double counted = 0.0, preserved = 0.0;
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            for (std::size_t j = i + 1; j < atoms.size(); ++j) {
                if (reference.residueOf.at(*atoms[i].first) == reference.residueOf.at(*atoms[j].first)) continue;
                const double d = Distance(*atoms[i].second, *atoms[j].second);
                if (d >= 15.0) continue;
                // Counted before the model is looked at, so a distance with a missing atom stays
                // in the divisor and preserves nothing.
                ++counted;
                const auto a = model.atoms.find(*atoms[i].first), b = model.atoms.find(*atoms[j].first);
                if (a == model.atoms.end() || b == model.atoms.end()) continue;
                const double difference = std::fabs(Distance(a->second, b->second) - d);
                // Each threshold met is worth a quarter: a change of 0.7 A fails 0.5 but passes 1,
                // 2 and 4, giving 0.75. A change equal to a threshold does not pass it.
                for (double t : {0.5, 1.0, 2.0, 4.0}) preserved += difference < t ? 0.25 : 0.0;
            }
        }
        EXPECT_NEAR(*metrics.lddt, preserved / counted, 1e-12) << pair.model;
    }
}

// Every model of every bundled target against its solution: the default search is compared with
// one that seeds from every start of every fragment length.
TEST(RealMetrics, AWiderSeedSearchFindsNoHigherTmScore) {
    int pairs = 0;
    for (const auto& folder : fs::directory_iterator(kPuzzles)) {
        if (!folder.is_directory()) continue;
        std::vector<fs::path> models;
        fs::path solution;
        for (const auto& file : fs::directory_iterator(folder.path())) {
            if (file.path().extension() != ".pdb") continue;
            // The file name alone tells solution from model, so each folder needs a .pdb with
            // "solution" in its name.
            if (file.path().filename().string().find("solution") != std::string::npos)
                solution = file.path();
            else
                models.push_back(file.path());
        }
        ASSERT_FALSE(solution.empty()) << folder.path();
        const cRNAStructure reference = Load(solution);
        const tMetricStructure referenceResidues = MetricStructureOf(reference);
        for (const fs::path& path : models) {
            const tMetricStructure model = MetricStructureOf(Load(path));
            // Both searches use this one correspondence, so any difference in score comes from the
            // search settings.
            const tResidueCorrespondence match = MatchResidues(referenceResidues, model, tCorrespondenceMode::Automatic);
            const tTmScores standard = MeasureTmScores(referenceResidues, model, match);
            ASSERT_TRUE(standard.byReference) << path;
            // An entry of -1 marks a reference residue without a partner. The count of the others
            // is the longest fragment a seed can have.
            int aligned = 0;
            for (std::size_t r = 0; r < referenceResidues.residues.size(); ++r) aligned += match.modelOfReference[r] >= 0;
            // Every start of every fragment length, and more iterations.
            tTmSearch wide;
            wide.startStep = 1;
            wide.iterations = 60;
            // Starts at three because fewer points cannot fix a rotation, and ends with the
            // fragment that covers all matched residues.
            for (int length = 3; length <= aligned; ++length) wide.fragmentLengths.push_back(length);
            const tTmScores wider = MeasureTmScores(referenceResidues, model, match, wide);
            // The check is one-sided: the wide search may score lower, but must not beat the
            // default by more than rounding.
            EXPECT_LE(*wider.byReference, *standard.byReference + 1e-12) << path;
            EXPECT_LE(*wider.byModel, *standard.byModel + 1e-12) << path;
            ++pairs;
        }
    }
    // Without this floor the test would pass even if the folder walk found no models at all.
    EXPECT_GE(pairs, 40);
}

}  // namespace
}  // namespace zelvanor
