#pragma once

// Runs other programs the outputs are meant for (python3, rsvg-convert, pymol) on them.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "run_zelvanor.hpp"

namespace zelvanor::testing_support {

// True when the program is found on the search path.
inline bool HaveTool(const std::string& program) {
    return std::system(("command -v '" + program + "' > /dev/null 2>&1").c_str()) == 0;
}

// The checks of read_outputs.py (see there) on files of a run.
inline tRun ReadOutputsBack(const std::string& arguments, const std::filesystem::path& captureDir) {
    return RunShell("python3 '" + std::string(ZELVANOR_TEST_SUPPORT) + "/read_outputs.py' " + arguments, captureDir);
}

}  // namespace zelvanor::testing_support
