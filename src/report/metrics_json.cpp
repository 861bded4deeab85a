/*
 * Turns measured structure metrics into ordered JSON. The complete document starts as the flat
 * object of figures, to which the placement and the residue rows are added as nested values. A
 * missing or non-finite number becomes null, so its key stays in place for readers. Keys keep the
 * order of assignment, so moving an assignment here moves the key in the output.
 */
#include "report/metrics_json.hpp"

#include <cmath>
#include <optional>
#include <string>

namespace zelvanor {

namespace {

using tJson = nlohmann::ordered_json;

// The presence test comes first, so the value is read only when there is one; an empty optional
// and a stored NaN both end as null.
tJson Optional(const std::optional<double>& value) {
    return value && std::isfinite(*value) ? tJson(*value) : tJson(nullptr);
}

tJson NameJson(const tResidueName& name) {
    tJson json;
    json["chain"] = name.chain;
    json["number"] = name.number.str();
    json["insertion_code"] = name.insertionCode == ' ' ? std::string() : std::string(1, name.insertionCode);
    json["name"] = name.name.str();
    return json;
}

}  // namespace

tJson FigureOrNull(double value) { return std::isfinite(value) ? tJson(value) : tJson(nullptr); }

// The score table looks its metric columns up by these keys, so a key renamed here has to be
// renamed there too; otherwise that lookup yields null.
tJson MetricFiguresJson(const tStructureMetrics& metrics) {
    tJson json;
    json["rmsd"] = Optional(metrics.rmsd);
    json["rmsd_atoms"] = metrics.rmsdAtoms;
    json["tm_score"] = Optional(metrics.tmScore);
    json["tm_score_model"] = Optional(metrics.tmScoreModel);
    json["lddt"] = Optional(metrics.lddt);
    json["inf_all"] = Optional(metrics.infAll);
    json["inf_wc"] = Optional(metrics.infWatsonCrick);
    json["inf_nwc"] = Optional(metrics.infNonWatsonCrick);
    json["di"] = Optional(metrics.deformationIndex);
    json["correspondence"] = metrics.correspondence.MethodName();
    json["sequence_identity"] = FigureOrNull(metrics.correspondence.sequenceIdentity);
    return json;
}

tJson GlobalSuperpositionJson(const tStructureMetrics& metrics) {
    tJson rotation = tJson::array();
    // Three numbers in braces form a JSON array, so each row is appended as one nested [a, b, c].
    for (const auto& row : metrics.rotation)
        rotation.push_back({FigureOrNull(row[0]), FigureOrNull(row[1]), FigureOrNull(row[2])});
    tJson json;
    json["rotation"] = std::move(rotation);
    json["translation"] = {FigureOrNull(metrics.translation.x), FigureOrNull(metrics.translation.y),
                           FigureOrNull(metrics.translation.z)};
    return json;
}

tJson ResidueMetricsJson(const tStructureMetrics& metrics) {
    tJson residues = tJson::array();
    for (const tResidueMetrics& residue : metrics.residues) {
        tJson row;
        row["reference"] = NameJson(residue.reference);
        row["model"] = residue.model ? NameJson(*residue.model) : tJson(nullptr);
        row["lddt"] = Optional(residue.lddt);
        row["deviation"] = Optional(residue.deviation);
        residues.push_back(std::move(row));
    }
    return residues;
}

tJson MetricsJson(const tStructureMetrics& metrics) {
    tJson json = MetricFiguresJson(metrics);
    json["global_superposition"] = GlobalSuperpositionJson(metrics);
    json["residues"] = ResidueMetricsJson(metrics);
    return json;
}

}  // namespace zelvanor
