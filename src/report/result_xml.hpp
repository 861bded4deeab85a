#pragma once

#include <string>
#include <vector>

#include "compare/parameters.hpp"
#include "model/rna_structure.hpp"

namespace zelvanor {

// One XML record of a comparison. With a blank file name the document is returned as text;
// otherwise it is written to the file and empty text is returned.
std::string BuildResultXml(const std::string& fileName, tSuperpositionResult result, const cRNAStructure& first,
                           const cRNAStructure& second, const std::string& id1, const std::string& id2,
                           const std::string& firstChainOverride, const std::string& secondChainOverride,
                           std::vector<std::vector<int>>& alignmentCollector, double alignmentThreshold);

}  // namespace zelvanor
