#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "average/ma_result.hpp"
#include "average/structure_set.hpp"
#include "compare/parameters.hpp"
#include "metrics/structure_metrics.hpp"
#include "model/rna_structure.hpp"

namespace zelvanor {

// Where an input structure came from, as the user named it.
struct tInputFiles {
    std::string name;  // the display name the task prints (empty for the pairwise inputs)
    std::string pdbFile;
    std::string dnaFile;
    std::string chains;
};

// The results of each task as JSON text (indented, ending with a line break). Numbers keep
// full precision; a value that is not finite is written as null. Field by field description:
// README, section "JSON results".

// The comparison's part of the pairwise JSON (`distance` ... `residues`): the figures of the XML
// result record, the placement of second onto first and the per-residue table.
nlohmann::ordered_json ComparisonJson(const tSuperpositionResult& result, const cRNAStructure& first,
                                      const cRNAStructure& second);

// With metrics, they follow the comparison's fields under "metrics" (MetricsJson).
std::string PairwiseJson(const tInputFiles& firstFiles, const tInputFiles& secondFiles, const cRNAStructure& first,
                         const cRNAStructure& second, const tSuperpositionResult& result,
                         const tStructureMetrics* metrics = nullptr);

struct tAverageRun {
    std::vector<tInputFiles> inputs;  // in input order
    const cStructureSet* set = nullptr;
    const MAResult* result = nullptr;
    double alignThreshold = 0.0;  // the multiple alignment is written when above 0
};
std::string AverageJson(const tAverageRun& run);

struct tAlignRun {
    std::string averageFile;
    const tStoredAverage* average = nullptr;
    std::vector<tInputFiles> dataset;  // in dataset order
    const cStructureSet* set = nullptr;
    const std::vector<tSuperpositionResult>* results = nullptr;
};
std::string AlignJson(const tAlignRun& run);

}  // namespace zelvanor
