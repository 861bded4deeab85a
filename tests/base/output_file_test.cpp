#include "base/output_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "../support/files.hpp"

namespace zelvanor {
namespace {

using namespace zelvanor::testing_support;

// A file written again holds the new text and nothing of the old, whatever the lengths;
// reruns into the same output folder depend on it.
TEST(OutputFile, RewritingLeavesExactlyTheNewText) {
    const cScratchDir dir;
    struct tCase {
        const char* old;
        const char* written;
    };
    const tCase cases[] = {
        {nullptr, "fresh\n"},  // no file before
        {"a much longer text than the new one\nwith a second line\n", "short\n"},
        {"old\n", "a longer text than the old one\n"},
        {"same length\n", "SAME LENGTH\n"},
        {"something\n", ""},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.written);
        const std::filesystem::path path = dir / "out.txt";
        std::filesystem::remove(path);
        if (c.old != nullptr) WriteFile(path, c.old);
        WriteTextFile(path.string(), c.written);
        EXPECT_EQ(ReadFile(path), c.written);
    }
    // Pieces, the stream and the closing text all land, in that order, over a longer file.
    const std::filesystem::path path = dir / "pieces.txt";
    WriteFile(path, std::string(100000, 'x'));
    cOutputFile file(path.string());
    file.Write("one ");
    file.Write("two ");
    file.Close("three\n");
    EXPECT_EQ(ReadFile(path), "one two three\n");
}

// Written through a symbolic link, the file it names is rewritten and the link stays; a file
// given up before it is closed is removed, as when a run fails.
TEST(OutputFile, LinksAreFollowedAndUnfinishedFilesRemoved) {
    const cScratchDir dir;
    const std::filesystem::path target = dir / "target.txt";
    const std::filesystem::path link = dir / "link.txt";
    WriteFile(target, "the old text of the target\n");
    std::filesystem::create_symlink(target, link);
    WriteTextFile(link.string(), "new\n");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(target), "new\n");

    const std::filesystem::path abandoned = dir / "abandoned.txt";
    WriteFile(abandoned, "a previous run's result\n");
    {
        cOutputFile file(abandoned.string());
        file.Write("half of it");
    }
    EXPECT_FALSE(std::filesystem::exists(abandoned));
}

// The file keeps its permissions when it is rewritten, as an emptied file did.
TEST(OutputFile, RewrittenFileKeepsItsMode) {
    const cScratchDir dir;
    const std::filesystem::path path = dir / "mode.txt";
    WriteFile(path, "old\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    WriteTextFile(path.string(), "new\n");
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

}  // namespace
}  // namespace zelvanor
