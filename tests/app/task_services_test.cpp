/*
 * Checks the small helpers for output paths, required options and elapsed time by calling them
 * directly with literal inputs.
 */
#include "app/task_services.hpp"
#include "app/required_option.hpp"

#include <string>

#include <boost/any.hpp>
#include <gtest/gtest.h>

namespace zelvanor {
namespace {

TEST(OutputDirectory, AppendsASeparatorToEveryNonEmptyPath) {
    struct tCase {
        const char* path;
        const char* directory;
    };
    // The separator is added without looking at the last character, so "out/" gives "out//". The
    // empty path stays empty and does not become "/".
    for (const tCase& c : {tCase{"", ""}, tCase{"out", "out/"}, tCase{"out/", "out//"}, tCase{"/tmp/a b", "/tmp/a b/"},
                           tCase{" ", " /"}})
        EXPECT_EQ(OutputDirectory(c.path), c.directory) << "'" << c.path << "'";
}

// An empty log option wins over the directory: "out" with "" gives "", not "out/".
TEST(LogPath, EmptyLogOptionMeansNoLog) {
    EXPECT_EQ(LogPath("out", ""), "");
    EXPECT_EQ(LogPath("", ""), "");
    EXPECT_EQ(LogPath("", "log.xml"), "log.xml");
    EXPECT_EQ(LogPath("out", "log.xml"), "out/log.xml");
}

TEST(RequiredOption, AbsentOrMistypedOptionsAreUsageErrors) {
    tOptionMap options;
    // The map holds a string and a double, so asking for "text" as a double reaches the wrong-type
    // message rather than the missing one.
    options.insert({"text", boost::program_options::variable_value(boost::any(std::string("value")), false)});
    options.insert({"number", boost::program_options::variable_value(boost::any(2.5), false)});
    EXPECT_EQ(RequiredOption<std::string>(options, "text"), "value");
    EXPECT_EQ(RequiredOption<double>(options, "number"), 2.5);
    try {
        RequiredOption<std::string>(options, "missing");
        ADD_FAILURE() << "no usage error";
    } catch (const cUsageError& e) {
        EXPECT_STREQ(e.what(), "the option '--missing' is required");
    }
    try {
        RequiredOption<double>(options, "text");
        ADD_FAILURE() << "no usage error";
    } catch (const cUsageError& e) {
        EXPECT_STREQ(e.what(), "the option '--text' has a value of the wrong type");
    }
}

TEST(Stopwatch, PrintsMillisecondsAsSeconds) {
    const cStopwatch stopwatch;
    // Real elapsed time varies between runs, so loose bounds are tested instead of a value.
    EXPECT_GE(stopwatch.ElapsedMilliseconds(), 0);
    EXPECT_LT(stopwatch.ElapsedSeconds(), 60.0f);
}

}  // namespace
}  // namespace zelvanor
