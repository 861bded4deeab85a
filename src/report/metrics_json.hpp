#pragma once

#include <nlohmann/json.hpp>

#include "metrics/structure_metrics.hpp"

namespace zelvanor {

// A figure, or null where it has no finite value: JSON has no NaN or infinity.
nlohmann::ordered_json FigureOrNull(double value);

// The figures of the assessment metrics under their table names, in table order: rmsd,
// rmsd_atoms, tm_score, tm_score_model, lddt, inf_all, inf_wc, inf_nwc, di, correspondence,
// sequence_identity. A figure without a value is null.
nlohmann::ordered_json MetricFiguresJson(const tStructureMetrics& metrics);

// The global superposition (the best TM-score's), model onto reference: {"rotation": rows,
// "translation": [x, y, z]}.
nlohmann::ordered_json GlobalSuperpositionJson(const tStructureMetrics& metrics);

// One entry per reference residue: "reference" and "model" (chain, number, insertion_code,
// name; model null for a residue without counterpart), "lddt" and "deviation" (the C3'
// distance after the global superposition), null where there is none.
nlohmann::ordered_json ResidueMetricsJson(const tStructureMetrics& metrics);

// Everything: the figures, "global_superposition" and "residues".
nlohmann::ordered_json MetricsJson(const tStructureMetrics& metrics);

}  // namespace zelvanor
