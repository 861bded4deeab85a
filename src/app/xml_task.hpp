#pragma once

#include <string>
#include <vector>

#include "app/task_services.hpp"
#include "model/structure_links.hpp"

namespace zelvanor {

// Replaces the option map by the task file's type and arguments, may override
// CurrentParameters, appends the task's structures. Throws cMessageError.
// A parameter name the program does not know adds a warning when warnings are wanted.
void ReadXmlTask(const std::string& fileName, tOptionMap& options, std::vector<tStructureLinks>& structures,
                 std::vector<std::string>* warnings = nullptr);

}  // namespace zelvanor
