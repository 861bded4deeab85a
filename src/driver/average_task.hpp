#pragma once

#include <vector>

#include "driver/task_services.hpp"
#include "structure/structure_links.hpp"

namespace zelvanor {

int RunAverage(const tOptionMap& options, bool xmlMode, const std::vector<tStructureLinks>& structures);

}  // namespace zelvanor
