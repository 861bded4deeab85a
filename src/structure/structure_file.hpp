#pragma once

#include <istream>
#include <string>
#include <string_view>

// Structure files are told apart by their content, so that a file keeps working whatever it
// is named: gzip by its magic bytes, mmCIF by its leading data block header.
namespace zelvanor::structure_file {

// Looks at the first two bytes and leaves the stream where it was.
bool IsGzipped(std::istream& in);

// The whole decompressed content. Throws cMessageError naming the path when the data is
// damaged or ends early.
std::string ReadGzipped(const std::string& path);

// True when the first line that is neither blank nor a '#' comment starts a CIF data block.
bool IsMmcif(std::string_view text);

// The rest of the stream as one text.
std::string ReadAll(std::istream& in);

}  // namespace zelvanor::structure_file
