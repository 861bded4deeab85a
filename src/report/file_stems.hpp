#pragma once

#include <string>
#include <vector>

namespace zelvanor {

// The names under which the inputs' PDB files are written: the display names, with "_" and the
// input's number (counted from 1) appended to every name that several inputs share, so that no
// input's file replaces another's.
std::vector<std::string> InputFileStems(const std::vector<std::string>& names);

}  // namespace zelvanor
