#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Structure files are told apart by their content, so that a file keeps working whatever it
// is named: gzip by its magic bytes, mmCIF by its leading data block header.
namespace zelvanor::structure_file {

// The most bytes a gzipped file may unpack to unless the run sets another limit: a file of a
// few megabytes can unpack to gigabytes of nothing, and the largest structures are far below.
inline constexpr std::size_t kDefaultGzipLimitMib = 2048;

// Sets the limit for the rest of the run (the command line's --gzip-limit); 0 restores the
// default.
void LimitGzipText(std::size_t bytes);
std::size_t GzipTextLimit();

// The whole decompressed content, unpacked as a stream into one string. Throws cMessageError
// naming the path when the data is damaged or ends early, or when it unpacks to more than
// GzipTextLimit() bytes.
std::string ReadGzipped(const std::string& path);

// True when the first line that is neither blank nor a '#' comment starts a CIF data block.
bool IsMmcif(std::string_view text);

// Looks at the first two bytes of a text.
bool IsGzipped(std::string_view text);

// The header line of a base-pair block of 3DNA output ("Strand I", "Strand II" and "Helix").
bool IsPairBlockHeader(std::string_view line);

// True when the file, given as 3DNA output, holds atom records (ATOM/HETATM lines) and no
// base-pair block: a structure file where its 3DNA output belongs. False for a file that
// cannot be read.
bool HoldsAtomsWithoutPairBlock(const std::string& path);

// What kept a file from being taken whole.
enum class tReadProblem { None, CannotOpen, CannotRead };

// The whole content of a file, for parsing as a view. A regular file is mapped into memory:
// its pages are then the system's cached ones, neither copied nor allocated, which in a short
// run cost more than parsing them. Anything else (a pipe), or a file the system will not map,
// is read. As with any mapped file, one cut short by another program while it is parsed ends
// the run (SIGBUS); a file rewritten during a run cannot be read right either way.
class cFileText {
public:
    explicit cFileText(const std::string& path);
    ~cFileText();
    cFileText(const cFileText&) = delete;
    cFileText& operator=(const cFileText&) = delete;

    // CannotOpen: the file is absent or may not be read; CannotRead: it is a folder, or reading
    // failed, with errno telling why.
    tReadProblem Problem() const { return problem_; }
    std::string_view View() const { return mapped_ != nullptr ? std::string_view(mapped_, size_) : read_; }

private:
    tReadProblem problem_ = tReadProblem::None;
    const char* mapped_ = nullptr;
    std::size_t size_ = 0;
    std::string read_;
};

}  // namespace zelvanor::structure_file
