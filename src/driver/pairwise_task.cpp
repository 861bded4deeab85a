/*
 * Answers a request for the pairwise task with a message on stderr and result 1.
 */
#include "driver/pairwise_task.hpp"

#include <iostream>

namespace zelvanor {

int RunPairwise(const tOptionMap&, bool, const std::vector<tStructureLinks>&) {
    std::cerr << "The pairwise task is not available in this build." << std::endl;
    return 1;
}

}  // namespace zelvanor
