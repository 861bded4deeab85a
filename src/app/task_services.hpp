#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "app/option_map.hpp"
#include "base/stopwatch.hpp"

namespace zelvanor {

// The value of an output path option with "/" appended when it is not empty.
std::string OutputDirectory(const std::string& outputPath);

// Empty log option: no log; otherwise OutputDirectory(outputPath) + log option.
std::string LogPath(const std::string& outputPath, const std::string& logOption);

// Creates the folders that will hold the given output files (as "mkdir -p" does) and checks
// that they can be written, so that a bad output path fails before any work is done. A folder
// that cannot be made ready is reported on standard error and gives false. Empty names are
// skipped.
bool PrepareOutputFolders(const std::vector<std::string>& files);

// Prints each text as "warning: <text>" on standard error. Warnings never change the
// standard output, the files written or the exit status.
void ReportWarnings(const std::vector<std::string>& warnings);

// A task needed an option that is absent or of the wrong type.
class cUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace zelvanor
