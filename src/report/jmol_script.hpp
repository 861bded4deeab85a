#pragma once

#include <string>

namespace zelvanor {

// A file name as a Jmol script "load" command reads it: quoted when it holds a blank, which
// would otherwise end the name.
std::string JmolFileName(const std::string& name);

}  // namespace zelvanor
