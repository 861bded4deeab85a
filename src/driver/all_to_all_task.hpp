/*
 * Declares the entry of the all-to-all comparison, which returns 0 or 1.
 */
#pragma once

#include "driver/task_services.hpp"

namespace zelvanor {

int RunAllToAll(const tOptionMap& options);

}  // namespace zelvanor
