/*
 * Measures a model against a reference: RMSD, TM-score, lDDT and interaction fidelity, plus a row
 * of figures per reference residue. The reference's residues, pairs and lDDT distances are
 * prepared once in the constructor, while each Measure call prepares the model and matches its
 * residues to the reference. That one correspondence feeds every figure, and the superposition
 * found by the TM-score search also places the model for the per-residue deviations.
 */
#include "metrics/structure_metrics.hpp"

#include "base/rigid_fit.hpp"
#include "metrics/interaction_fidelity.hpp"
#include "metrics/lddt.hpp"

namespace zelvanor {

namespace {

// This is the length a TM-score is normalised by. It counts residues without a counterpart too, so
// a partial match lowers the score.
int C3PrimeCount(const tMetricStructure& structure) {
    int count = 0;
    for (const tMetricResidue& residue : structure.residues) count += residue.c3Prime >= 0 ? 1 : 0;
    return count;
}

tResidueName NameOf(const tMetricResidue& residue, const cChainNames& names) {
    return {names.RealName(residue.chainId), residue.number, residue.insertionCode, residue.name};
}

}  // namespace

tAtomRmsd MeasureAtomRmsd(const tMetricStructure& reference, const tMetricStructure& model,
                          const tResidueCorrespondence& correspondence) {
    // Both lists grow together, so entry i of each is the same atom, and the fit moves the model
    // onto the reference.
    std::vector<t3DCoords> from, to;
    for (std::size_t r = 0; r < reference.residues.size(); ++r) {
        const int m = correspondence.modelOfReference[r];
        if (m < 0) continue;
        const tMetricResidue& counterpart = model.residues[static_cast<std::size_t>(m)];
        for (const tMetricAtom& atom : reference.residues[r].atoms) {
            const int a = counterpart.AtomIndex(atom.name);
            // An atom that only one side has is left out, so a low RMSD may rest on few atoms;
            // result.atoms tells how many.
            if (a < 0) continue;
            from.push_back(counterpart.atoms[static_cast<std::size_t>(a)].coords);
            to.push_back(atom.coords);
        }
    }
    tAtomRmsd result;
    result.atoms = static_cast<int>(from.size());
    if (from.size() >= 3) result.rmsd = FitRigid(from, to).rms;
    return result;
}

tTmScores MeasureTmScores(const tMetricStructure& reference, const tMetricStructure& model,
                          const tResidueCorrespondence& correspondence, const tTmSearch& search) {
    std::vector<t3DCoords> from, to;
    for (std::size_t r = 0; r < reference.residues.size(); ++r) {
        const int m = correspondence.modelOfReference[r];
        // A residue takes part only when it is matched and both sides have a C3' atom.
        if (m < 0 || reference.residues[r].c3Prime < 0) continue;
        const tMetricResidue& counterpart = model.residues[static_cast<std::size_t>(m)];
        if (counterpart.c3Prime < 0) continue;
        from.push_back(counterpart.atoms[static_cast<std::size_t>(counterpart.c3Prime)].coords);
        to.push_back(reference.residues[r].atoms[static_cast<std::size_t>(reference.residues[r].c3Prime)].coords);
    }
    tTmScores scores;
    const int referenceLength = C3PrimeCount(reference), modelLength = C3PrimeCount(model);
    if (from.size() < 3 || referenceLength == 0 || modelLength == 0) return scores;
    scores.best = SearchTmScore(from, to, referenceLength, search);
    scores.byReference = scores.best.score;
    // The same length gives the same d0 and so the same search.
    scores.byModel =
        modelLength == referenceLength ? scores.best.score : SearchTmScore(from, to, modelLength, search).score;
    return scores;
}

// The lDDT part holds a reference to residues, so residues must keep its address and outlive it.
// Being a heap object whose lddt member is declared last, and so destroyed first, ensures both.
struct cMetricsReference::tPrepared {
    tMetricStructure residues;
    std::vector<tPairedResidues> pairs;
    std::unique_ptr<cLddtReference> lddt;
};

cMetricsReference::cMetricsReference(const cRNAStructure& reference) : structure_(reference) {
    auto prepared = std::make_unique<tPrepared>();
    // The residues come first, since the pairs and the lDDT distances are both built from them.
    prepared->residues = MetricStructureOf(reference);
    prepared->pairs = PairedResiduesOf(reference, prepared->residues);
    prepared->lddt = std::make_unique<cLddtReference>(prepared->residues);
    prepared_ = std::move(prepared);
}

// Defined here because unique_ptr needs the complete tPrepared to delete it.
cMetricsReference::~cMetricsReference() = default;

tStructureMetrics MeasureMetrics(const cRNAStructure& reference, const cRNAStructure& model,
                                 const tMetricsOptions& options) {
    return cMetricsReference(reference).Measure(model, options);
}

tStructureMetrics cMetricsReference::Measure(const cRNAStructure& model, const tMetricsOptions& options) const {
    const cRNAStructure& reference = structure_;
    // The reference side is only borrowed from the prepared data; the model side is built for this
    // call and dropped at its end.
    struct {
        const tMetricStructure& reference;
        tMetricStructure model;
    } pair{prepared_->residues, MetricStructureOf(model)};
    tStructureMetrics metrics;
    metrics.correspondence = MatchResidues(pair.reference, pair.model, options.correspondence);
    const tResidueCorrespondence& correspondence = metrics.correspondence;

    const tAtomRmsd rmsd = MeasureAtomRmsd(pair.reference, pair.model, correspondence);
    metrics.rmsd = rmsd.rmsd;
    metrics.rmsdAtoms = rmsd.atoms;

    const tTmScores tm = MeasureTmScores(pair.reference, pair.model, correspondence, options.tmSearch);
    metrics.tmScore = tm.byReference;
    metrics.tmScoreModel = tm.byModel;
    // This superposition, not the one of the RMSD fit, is reported and used for the deviations
    // below.
    metrics.rotation = tm.best.rotation;
    metrics.translation = tm.best.translation;

    const tLddtResult lddt = prepared_->lddt->Measure(pair.model, correspondence);
    metrics.lddt = lddt.global;

    const tInteractionFidelity inf =
        MeasureInteractionFidelity(prepared_->pairs, PairedResiduesOf(model, pair.model), correspondence);
    metrics.infAll = inf.all;
    metrics.infWatsonCrick = inf.watsonCrick;
    metrics.infNonWatsonCrick = inf.nonWatsonCrick;
    // An INF of zero would divide by zero, so the index then stays null, as it does when either
    // figure is missing. An RMSD of 3.0 with an INF of 0.75 gives 4.0.
    if (metrics.rmsd && metrics.infAll && *metrics.infAll > 0.0)
        metrics.deformationIndex = *metrics.rmsd / *metrics.infAll;

    metrics.residues.resize(pair.reference.residues.size());
    // Rows follow the reference's residue order and fill in stages: name and lDDT for every
    // residue, the model's name once matched, the deviation only when both have a C3' atom.
    for (std::size_t r = 0; r < pair.reference.residues.size(); ++r) {
        tResidueMetrics& row = metrics.residues[r];
        const tMetricResidue& residue = pair.reference.residues[r];
        row.reference = NameOf(residue, reference.chainNames);
        row.lddt = lddt.perResidue[r];
        const int m = correspondence.modelOfReference[r];
        if (m < 0) continue;
        const tMetricResidue& counterpart = pair.model.residues[static_cast<std::size_t>(m)];
        row.model = NameOf(counterpart, model.chainNames);
        if (residue.c3Prime < 0 || counterpart.c3Prime < 0) continue;
        const t3DCoords placed = Transform(metrics.rotation, metrics.translation,
                                           counterpart.atoms[static_cast<std::size_t>(counterpart.c3Prime)].coords);
        row.deviation = Distance(placed, residue.atoms[static_cast<std::size_t>(residue.c3Prime)].coords);
    }
    return metrics;
}

}  // namespace zelvanor
