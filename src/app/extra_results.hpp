#pragma once

#include <string>
#include <vector>

#include "average/ma_result.hpp"
#include "average/structure_set.hpp"
#include "compare/parameters.hpp"
#include "app/extra_outputs.hpp"
#include "report/json_results.hpp"
#include "model/rna_structure.hpp"
#include "model/structure_links.hpp"

namespace zelvanor {

// The extra results of each task, written after the task's own files. Each throws
// cMessageError naming a file it cannot write.

struct tPairwiseOutputs {
    std::string directory;  // the output folder with "/" appended, or empty
    std::string prefix;
    tInputFiles firstFiles;
    tInputFiles secondFiles;
};
void WritePairwiseExtras(const tExtraOutputs& extra, const tPairwiseOutputs& where, const cRNAStructure& first,
                         const cRNAStructure& second, const tSuperpositionResult& result);

struct tAverageOutputs {
    std::string directory;
    std::string prefix;
    std::vector<std::string> inputPdbFiles;  // as the Jmol script names them
    std::vector<std::string> traceColours;   // the Jmol script's "[r,g,b]" texts, one per input
};
void WriteAverageExtras(const tExtraOutputs& extra, const tAverageOutputs& where, const tAverageRun& run);

void WriteAlignExtras(const tExtraOutputs& extra, const tAlignRun& run);

// The inputs' files in set order: entries as the list file or the XML task gives them.
std::vector<tInputFiles> InputFilesOf(const std::vector<tStructureLinks>& entries,
                                      const std::vector<std::string>& names);

}  // namespace zelvanor
