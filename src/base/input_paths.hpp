#pragma once

#include <string>

namespace zelvanor {

// What messages about an input file need to know about its path.

// True when the path names a folder, which opens like a file but cannot be read as one.
bool IsFolder(const std::string& path);

// Empty for an absolute path; otherwise a sentence, starting with a blank, that names the
// folder a relative path was resolved against (the working directory, which an XML task sets
// to its own folder).
std::string RelativePathNote(const std::string& path);

// path + " could not be opened." followed by the relative path note.
std::string CannotOpenText(const std::string& path);

// path + " could not be read: " and why (a folder, or the system's reason).
std::string CannotReadText(const std::string& path);

}  // namespace zelvanor
