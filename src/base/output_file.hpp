#pragma once

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

namespace zelvanor {

// A file the program writes. The text is gathered in memory and written when the file is
// closed, so that every way writing can fail (open, write, close: a full disk, a quota, a
// path that is a folder) is reported as "Cannot write <path>: <reason>" instead of leaving a
// short file behind a successful run. A file that is never closed is removed again.
class cOutputFile {
public:
    // Creates the file or opens it to be rewritten (what it held is gone once the file is
    // closed, or the file is removed); throws the composed message when it cannot.
    explicit cOutputFile(const std::string& path);
    // For callers that report a file they cannot open in their own words: nullptr then.
    static std::unique_ptr<cOutputFile> OpenOrNull(const std::string& path);

    ~cOutputFile();
    cOutputFile(const cOutputFile&) = delete;
    cOutputFile& operator=(const cOutputFile&) = delete;

    std::ostream& Stream() { return text_; }
    // Writes a piece of a long text built outside the stream at once, so that the whole text
    // need not be held; a failure is reported by Close. Not for files written through Stream().
    void Write(std::string_view piece);
    // Writes the gathered text, then `more`, and closes the file; throws the composed message
    // on failure. A text built elsewhere goes in as `more` without a copy through the stream.
    void Close(std::string_view more = {});

private:
    cOutputFile(const std::string& path, std::FILE* file) : path_(path), file_(file) {}

    std::string path_;
    std::FILE* file_;
    std::ostringstream text_;
    int writeError_ = 0;  // of the first piece that failed
};

// Writes the whole text to the file at once (see cOutputFile).
void WriteTextFile(const std::string& path, std::string_view text);

// "Cannot write <path>: <reason>" for an errno value.
std::string CannotWriteText(const std::string& path, int error);

}  // namespace zelvanor
