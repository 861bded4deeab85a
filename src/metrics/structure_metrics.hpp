#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.hpp"
#include "metrics/correspondence.hpp"
#include "metrics/metric_residues.hpp"
#include "metrics/tm_score.hpp"
#include "model/rna_structure.hpp"

namespace zelvanor {

struct tMetricsOptions {
    tCorrespondenceMode correspondence = tCorrespondenceMode::Automatic;
    tTmSearch tmSearch;
};

// A reference residue's figures: its model counterpart, its lDDT, and the distance of its C3'
// atom from the model's after the global superposition.
struct tResidueName {
    std::string chain;  // the chain's name in the file
    cShortText number;
    char insertionCode = ' ';
    cShortText name;
};
struct tResidueMetrics {
    tResidueName reference;
    std::optional<tResidueName> model;  // its counterpart; none when it has none
    std::optional<double> lddt;
    std::optional<double> deviation;
};

// The standard assessment figures of a model against a reference. Null (nullopt) where a figure
// has nothing to be computed from.
struct tStructureMetrics {
    tResidueCorrespondence correspondence;
    std::optional<double> rmsd;  // Kabsch fit over the heavy atoms present in both
    int rmsdAtoms = 0;
    std::optional<double> tmScore;       // C3', normalised by the reference's length
    std::optional<double> tmScoreModel;  // normalised by the model's length
    std::optional<double> lddt;
    std::optional<double> infAll;
    std::optional<double> infWatsonCrick;
    std::optional<double> infNonWatsonCrick;
    std::optional<double> deformationIndex;  // RMSD / INF_all
    // The superposition of the best TM-score (by the reference's length): model -> reference.
    tMatrix3 rotation = IdentityMatrix();
    t3DCoords translation;
    std::vector<tResidueMetrics> residues;  // one per reference residue
};

// What the metrics need of a reference, prepared once for all the models measured against it
// (its residues, base pairs and lDDT distances). Keeps a reference to the structure, which must
// outlive it.
class cMetricsReference {
public:
    explicit cMetricsReference(const cRNAStructure& reference);
    ~cMetricsReference();
    cMetricsReference(const cMetricsReference&) = delete;
    cMetricsReference& operator=(const cMetricsReference&) = delete;

    // Safe to call from several threads at once.
    tStructureMetrics Measure(const cRNAStructure& model, const tMetricsOptions& options = {}) const;

private:
    struct tPrepared;
    const cRNAStructure& structure_;
    std::unique_ptr<const tPrepared> prepared_;
};

tStructureMetrics MeasureMetrics(const cRNAStructure& reference, const cRNAStructure& model,
                                 const tMetricsOptions& options = {});

// The RMSD part alone: the heavy atoms of corresponding residues under the same name.
struct tAtomRmsd {
    std::optional<double> rmsd;  // null with fewer than three atoms
    int atoms = 0;
};
tAtomRmsd MeasureAtomRmsd(const tMetricStructure& reference, const tMetricStructure& model,
                          const tResidueCorrespondence& correspondence);

// The TM-score part alone, normalised by the reference (first) and the model (second).
struct tTmScores {
    std::optional<double> byReference;
    std::optional<double> byModel;
    tTmResult best;  // the search normalised by the reference
};
tTmScores MeasureTmScores(const tMetricStructure& reference, const tMetricStructure& model,
                          const tResidueCorrespondence& correspondence, const tTmSearch& search = {});

}  // namespace zelvanor
