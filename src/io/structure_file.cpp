#include "io/structure_file.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <memory>

#include "base/message_error.hpp"
#include "base/text_fields.hpp"

namespace zelvanor::structure_file {

namespace {

// A file header longer than this is not one of ours; the test stops there.
constexpr int kMaxLeadingLines = 1000;

enum class tLineKind { Skip, DataBlock, Other };

tLineKind Classify(std::string_view line) {
    const std::string_view trimmed = text::TrimView(line);
    if (trimmed.empty() || trimmed[0] == '#') return tLineKind::Skip;
    if (trimmed.size() >= 5 && text::Upper(std::string(trimmed.substr(0, 5))) == "DATA_") return tLineKind::DataBlock;
    return tLineKind::Other;
}

struct GzCloser {
    void operator()(gzFile_s* file) const { gzclose_r(file); }
};

// The size a gzip file gives for its content in its last four bytes, which is only right
// modulo 4 GiB and for a file of one member; so it is trusted only as far as deflate can
// compress, and only to reserve memory.
std::size_t UnpackedSizeHint(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const auto packed = in.tellg();
    if (!in || packed < 4) return 0;
    std::array<unsigned char, 4> trailer{};
    in.seekg(packed - std::streamoff(4));
    if (!in.read(reinterpret_cast<char*>(trailer.data()), trailer.size())) return 0;
    const std::size_t size = trailer[0] | trailer[1] << 8 | trailer[2] << 16 | std::size_t(trailer[3]) << 24;
    constexpr std::size_t kMostRatio = 1032;
    return std::min(size, static_cast<std::size_t>(packed) * kMostRatio);
}

std::atomic<std::size_t> gzipTextLimit{kDefaultGzipLimitMib << 20};

[[noreturn]] void ThrowBeyondLimit(const std::string& path, std::size_t limit) {
    const bool wholeMib = limit % (std::size_t{1} << 20) == 0;
    const std::string size = wholeMib ? std::to_string(limit >> 20) + " MiB" : std::to_string(limit) + " bytes";
    ThrowComposed(path + " unpacks to more than " + size +
                  ", the most a gzipped structure file may unpack to (set by --gzip-limit, in MiB). Check that it is "
                  "the structure meant, or give a larger --gzip-limit.");
}

}  // namespace

void LimitGzipText(std::size_t bytes) { gzipTextLimit = bytes == 0 ? kDefaultGzipLimitMib << 20 : bytes; }

std::size_t GzipTextLimit() { return gzipTextLimit; }

std::string ReadGzipped(const std::string& path) {
    std::unique_ptr<gzFile_s, GzCloser> file(gzopen(path.c_str(), "rb"));
    if (!file) ThrowComposed(path + " could not be opened.");
    gzbuffer(file.get(), 1 << 16);
    const std::size_t limit = GzipTextLimit();
    // Unpacked straight into the string, which is sized once from the size the file gives
    // when that is right, and never grown beyond the limit: the text is held once.
    std::string content;
    content.reserve(std::min(UnpackedSizeHint(path), limit));
    constexpr std::size_t kChunk = 1 << 16;
    for (;;) {
        const std::size_t used = content.size();
        if (used >= limit) {
            // Full: one byte more tells a text of exactly the limit from a longer one.
            char probe;
            if (gzread(file.get(), &probe, 1) == 1) ThrowBeyondLimit(path, limit);
            break;
        }
        const std::size_t want = std::min(kChunk, limit - used);
        if (content.capacity() - used < want)
            content.reserve(std::min(std::max(content.capacity() * 2, used + want), limit));
        content.resize(used + want);
        const int read = gzread(file.get(), content.data() + used, static_cast<unsigned>(want));
        content.resize(used + static_cast<std::size_t>(std::max(read, 0)));
        if (read < static_cast<int>(want)) break;
    }
    int error = Z_OK;
    std::string_view reason = gzerror(file.get(), &error);
    // A stream cut short reads without a hard error; zlib reports it as a soft Z_BUF_ERROR.
    if (error != Z_OK) {
        // zlib puts the path before its reason; the message names the file once.
        if (text::StartsWith(reason, path + ": ")) reason.remove_prefix(path.size() + 2);
        ThrowComposed(path + " is a damaged or incomplete gzip file (" + std::string(reason) +
                      "). Download or compress it again.");
    }
    return content;
}

bool IsPairBlockHeader(std::string_view line) {
    return line.find("Strand I") != std::string_view::npos && line.find("Strand II") != std::string_view::npos &&
           line.find("Helix") != std::string_view::npos;
}

bool HoldsAtomsWithoutPairBlock(const std::string& path) {
    const cFileText content(path);
    if (content.Problem() != tReadProblem::None) return false;
    bool atoms = false;
    text::cLineCursor lines(content.View());
    std::string_view line;
    while (lines.Next(line)) {
        if (IsPairBlockHeader(line)) return false;
        atoms = atoms || text::StartsWith(line, "ATOM") || text::StartsWith(line, "HETATM");
    }
    return atoms;
}

bool IsMmcif(std::string_view text) {
    text::cLineCursor lines(text);
    std::string_view line;
    for (int n = 0; n < kMaxLeadingLines && lines.Next(line); ++n) {
        const tLineKind kind = Classify(line);
        if (kind != tLineKind::Skip) return kind == tLineKind::DataBlock;
    }
    return false;
}

bool IsGzipped(std::string_view text) {
    return text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0x1f && static_cast<unsigned char>(text[1]) == 0x8b;
}

namespace {

// The rest of an open file, a block at a time; false with errno set when reading fails.
bool ReadRest(int descriptor, std::string& text) {
    std::array<char, 1 << 16> block;
    for (;;) {
        const ssize_t got = ::read(descriptor, block.data(), block.size());
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.append(block.data(), static_cast<std::size_t>(got));
    }
}

}  // namespace

cFileText::cFileText(const std::string& path) {
    // Opened as a stream would open it: a pipe waits for its writer.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        problem_ = tReadProblem::CannotOpen;
        return;
    }
    struct stat status {};
    const bool known = ::fstat(descriptor, &status) == 0;
    if (known && S_ISDIR(status.st_mode)) {
        problem_ = tReadProblem::CannotRead;
    } else if (known && S_ISREG(status.st_mode) && status.st_size > 0) {
        const auto size = static_cast<std::size_t>(status.st_size);
        // Every page is read, so all are mapped in one call rather than one fault at a time.
        void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, descriptor, 0);
        if (mapped != MAP_FAILED) {
            mapped_ = static_cast<const char*>(mapped);
            size_ = size;
        }
    }
    if (problem_ == tReadProblem::None && mapped_ == nullptr && !ReadRest(descriptor, read_))
        problem_ = tReadProblem::CannotRead;
    const int readError = errno;
    ::close(descriptor);
    errno = readError;  // for the message about a failed read
}

cFileText::~cFileText() {
    if (mapped_ != nullptr) ::munmap(const_cast<char*>(mapped_), size_);
}

}  // namespace zelvanor::structure_file
