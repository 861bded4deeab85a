/*
 * Declares the task that compares two structures, taken from the options or, with xmlMode, from
 * the list.
 */
#pragma once

#include <vector>

#include "app/task_services.hpp"
#include "model/structure_links.hpp"

namespace zelvanor {

int RunPairwise(const tOptionMap& options, bool xmlMode, const std::vector<tStructureLinks>& structures);

}  // namespace zelvanor
