#include "driver/all_to_all_task.hpp"

#include <iostream>

namespace zelvanor {

int RunAllToAll(const tOptionMap&) {
    std::cerr << "The all-to-all task is not available in this build." << std::endl;
    return 1;
}

}  // namespace zelvanor
