#include "base/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/message_error.hpp"

namespace zelvanor {

std::string CannotWriteText(const std::string& path, int error) {
    return "Cannot write " + path + ": " + std::strerror(error);
}

namespace {

// Without a reason from the system (a short write with errno untouched) the disk is the
// likely cause.
int ErrorOr(int error, int fallback) { return error != 0 ? error : fallback; }

// Only a regular file is taken away again: the path may name a device such as /dev/null.
void RemoveUnfinished(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) std::remove(path.c_str());
}

// Opens the file for writing from its start without emptying it first: the new text is
// written over the old and the rest cut off when the file is closed (EndAt). Emptying a file
// that holds data makes the file system free its blocks and, on ext4, start writing the new
// text out at once when it is closed; run again into the same folder, as scripts do, that
// cost more than writing the text. Errors are those of fopen(path, "w"); nullptr with errno
// set when it cannot be opened.
std::FILE* OpenForRewriting(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0) return nullptr;
    std::FILE* file = ::fdopen(descriptor, "w");
    if (file == nullptr) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
    }
    return file;
}

// Cuts a regular file off after what was written; other files (devices, pipes) have no end
// to cut. False with errno set on failure.
bool EndAt(std::FILE* file) {
    if (std::fflush(file) != 0) return false;
    const int descriptor = ::fileno(file);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return false;
    if (!S_ISREG(status.st_mode)) return true;
    const off_t end = ::lseek(descriptor, 0, SEEK_CUR);
    return end >= 0 && (end == status.st_size || ::ftruncate(descriptor, end) == 0);
}

}  // namespace

cOutputFile::cOutputFile(const std::string& path) : path_(path), file_(OpenForRewriting(path)) {
    if (file_ == nullptr) ThrowComposed(CannotWriteText(path, errno));
}

std::unique_ptr<cOutputFile> cOutputFile::OpenOrNull(const std::string& path) {
    std::FILE* file = OpenForRewriting(path);
    if (file == nullptr) return nullptr;
    return std::unique_ptr<cOutputFile>(new cOutputFile(path, file));
}

cOutputFile::~cOutputFile() {
    if (file_ == nullptr) return;
    std::fclose(file_);
    RemoveUnfinished(path_);
}

void cOutputFile::Write(std::string_view piece) {
    // An empty view may hold no pointer at all, which fwrite must not be given.
    if (file_ == nullptr || writeError_ != 0 || piece.empty()) return;
    errno = 0;
    if (std::fwrite(piece.data(), 1, piece.size(), file_) != piece.size()) writeError_ = ErrorOr(errno, ENOSPC);
}

void cOutputFile::Close(std::string_view more) {
    if (file_ == nullptr) return;
    const std::string text = std::move(text_).str();
    errno = 0;
    const bool written = writeError_ == 0 && std::fwrite(text.data(), 1, text.size(), file_) == text.size() &&
                         (more.empty() || std::fwrite(more.data(), 1, more.size(), file_) == more.size()) &&
                         EndAt(file_);
    const int writeError = writeError_ != 0 ? writeError_ : ErrorOr(errno, ENOSPC);
    errno = 0;
    const bool closed = std::fclose(file_) == 0;
    const int closeError = ErrorOr(errno, ENOSPC);
    file_ = nullptr;
    if (written && closed) return;
    RemoveUnfinished(path_);
    ThrowComposed(CannotWriteText(path_, written ? closeError : writeError));
}

void WriteTextFile(const std::string& path, std::string_view text) {
    cOutputFile file(path);
    file.Close(text);
}

}  // namespace zelvanor
