#include "driver/align_task.hpp"

#include <iostream>

namespace zelvanor {

int RunAlign(const tOptionMap&, bool, const std::vector<tStructureLinks>&) {
    std::cerr << "The align task is not available in this build." << std::endl;
    return 1;
}

}  // namespace zelvanor
