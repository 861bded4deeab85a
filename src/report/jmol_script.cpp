/*
 * Wraps a file name in double quotes when it contains a space or tab.
 */
#include "report/jmol_script.hpp"

namespace zelvanor {

std::string JmolFileName(const std::string& name) {
    if (name.find_first_of(" \t") == std::string::npos) return name;
    return "\"" + name + "\"";
}

}  // namespace zelvanor
