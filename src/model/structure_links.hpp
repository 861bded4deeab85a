#pragma once

#include <string>

namespace zelvanor {

// The description of one input structure, from a structure list file or an XML task.
struct tStructureLinks {
    std::string id;
    std::string pdbFile;
    std::string dnaFile;
    std::string chains;
    std::string spare;  // held, never read
    std::string ranges;
    std::string exclusions;
};

}  // namespace zelvanor
