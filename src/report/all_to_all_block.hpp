#pragma once

#include <string>
#include <vector>

#include "compare/parameters.hpp"
#include "model/structure_links.hpp"

namespace zelvanor {

// A block of consecutive rows of the all-to-all matrix, as one shard computes it and the
// merge joins it. It carries what the merge needs to refuse blocks of another set.
struct tAllToAllBlock {
    std::string listFile;     // as it was given, for messages
    std::string fingerprint;  // ListFingerprint of the set the rows were computed from
    int structureCount = 0;
    std::vector<std::string> names;              // display name of every structure of the set
    int firstRow = 0;                            // index of the first row held, from 0
    std::vector<std::string> rowTexts;           // each row as the task prints it, without the line end
    std::vector<std::vector<double>> distances;  // each row's distances, exact

    int EndRow() const { return firstRow + static_cast<int>(rowTexts.size()); }
};

// A digest of everything the distances depend on: the list file's text, the bytes of every
// PDB and 3DNA file it names (as they resolve from the working directory) and the comparison
// parameters. Throws cMessageError naming a file that cannot be read.
std::string ListFingerprint(const std::string& listFile, const std::vector<tStructureLinks>& entries,
                            const tDravexParameters& parameters);

// Throw cMessageError naming the file when it cannot be written, or read back as a block.
void WriteBlock(const std::string& path, const tAllToAllBlock& block);
tAllToAllBlock ReadBlock(const std::string& path);

}  // namespace zelvanor
