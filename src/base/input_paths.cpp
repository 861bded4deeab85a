/*
 * Words the messages for input files that cannot be opened or read, adding what the file system
 * can tell about the path.
 */
#include "base/input_paths.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace zelvanor {

bool IsFolder(const std::string& path) {
    // The error_code overload gives false for a missing or unreachable path instead of throwing.
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

std::string RelativePathNote(const std::string& path) {
    if (path.empty() || std::filesystem::path(path).is_absolute()) return std::string();
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) return std::string();
    return " Relative paths are resolved against " + folder.string() + ".";
}

std::string CannotOpenText(const std::string& path) { return path + " could not be opened." + RelativePathNote(path); }

std::string CannotReadText(const std::string& path) {
    if (IsFolder(path)) return path + " could not be read: it is a folder, not a file.";
    // With errno at 0 strerror would name no error, so EIO's text is used.
    return path + " could not be read: " + std::strerror(errno != 0 ? errno : EIO) + ".";
}

}  // namespace zelvanor
