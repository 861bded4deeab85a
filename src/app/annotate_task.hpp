#pragma once

#include "app/task_services.hpp"

namespace zelvanor {

// Writes the built-in base-pair annotation of one PDB file in the layout of 3DNA's output
// (a short header and the base-pair block), to the named file or to standard output.
int RunAnnotate(const tOptionMap& options);

}  // namespace zelvanor
