/*
 * Builds output paths, checks them before a task starts its work, and prints warnings. The check
 * goes through the files in order and stops at the first one that fails, so folders made for
 * earlier files stay behind.
 */
#include "app/task_services.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace zelvanor {

std::string OutputDirectory(const std::string& outputPath) {
    return outputPath.empty() ? outputPath : outputPath + "/";
}

// With output path out and log option log.xml this gives out/log.xml; with an empty output path it
// gives log.xml, in the current folder.
std::string LogPath(const std::string& outputPath, const std::string& logOption) {
    return logOption.empty() ? std::string() : OutputDirectory(outputPath) + logOption;
}

bool PrepareOutputFolders(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        // A bare file name such as log.xml has an empty parent, so no folder is made or tested for
        // it.
        const std::filesystem::path folder = std::filesystem::path(file).parent_path();
        std::error_code error;
        if (!folder.empty()) std::filesystem::create_directories(folder, error);
        if (error) {
            std::cerr << "Cannot create the output folder " << folder.string() << ": " << error.message() << std::endl;
            return false;
        }
        // A file that is there already (or a device such as /dev/null) needs to be writable
        // itself; a new one needs a writable folder.
        const bool exists = !file.empty() && std::filesystem::exists(file, error);
        if (exists && ::access(file.c_str(), W_OK) != 0) {
            std::cerr << "Cannot write " << file << ": " << std::strerror(errno) << std::endl;
            return false;
        }
        // Making a file in a folder takes search permission (X_OK) as well as write permission.
        if (!exists && !folder.empty() && ::access(folder.c_str(), W_OK | X_OK) != 0) {
            std::cerr << "Cannot write into the output folder " << folder.string() << ": " << std::strerror(errno)
                      << std::endl;
            return false;
        }
    }
    return true;
}

void ReportWarnings(const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings) std::cerr << "warning: " << warning << std::endl;
}

}  // namespace zelvanor
