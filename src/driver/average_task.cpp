#include "driver/average_task.hpp"

#include <iostream>

namespace zelvanor {

int RunAverage(const tOptionMap&, bool, const std::vector<tStructureLinks>&) {
    std::cerr << "The average task is not available in this build." << std::endl;
    return 1;
}

}  // namespace zelvanor
