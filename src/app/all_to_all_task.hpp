/*
 * Declares the all-to-all task, which returns the program's exit status.
 */
#pragma once

#include "app/task_services.hpp"

namespace zelvanor {

int RunAllToAll(const tOptionMap& options);

}  // namespace zelvanor
