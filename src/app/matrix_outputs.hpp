#pragma once

#include "app/extra_outputs.hpp"
#include "report/matrix_tables.hpp"

namespace zelvanor {

// Writes the all-to-all matrix in the forms asked for besides the console rows (--tsv, --json,
// --svg). A file that cannot be written is reported on standard error; returns false then.
bool WriteRequestedMatrixFiles(const tExtraOutputs& extra, const tNamedMatrix& matrix);

}  // namespace zelvanor
