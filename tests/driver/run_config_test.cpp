/*
 * Checks how a run configuration file is turned into settings, including odd spacing, repeated
 * keys and unusable values. ReadRunConfig changes the one configuration that GetRunConfig exposes,
 * so the tests reset that shared object before reading and compare it field by field afterwards.
 */
#include "driver/run_config.hpp"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace zelvanor {
namespace {

struct RunConfigCase {
    const char* text;
    tRunConfig expected;
};

// Builds an expected result as the defaults plus one change. The parameter is a plain function
// pointer, so the lambdas passed in cannot capture anything.
tRunConfig With(void (*change)(tRunConfig&)) {
    tRunConfig config;
    change(config);
    return config;
}

// Compares field by field; a setting added to the configuration goes unchecked until it gets a
// line here.
void ExpectSame(const tRunConfig& a, const tRunConfig& b) {
    EXPECT_EQ(a.threads, b.threads);
    EXPECT_EQ(a.halfRotation, b.halfRotation);
    EXPECT_EQ(a.njAlgorithm, b.njAlgorithm);
    EXPECT_EQ(a.meanKind, b.meanKind);
    EXPECT_EQ(a.mergeOrder, b.mergeOrder);
    EXPECT_EQ(a.diverMean, b.diverMean);
    EXPECT_EQ(a.diverParent, b.diverParent);
    EXPECT_EQ(a.highlight, b.highlight);
    EXPECT_EQ(a.script, b.script);
}

class RunConfigFile : public ::testing::TestWithParam<RunConfigCase> {};

TEST_P(RunConfigFile, ReadsLikeTheDocumentedExamples) {
    const auto path = std::filesystem::temp_directory_path() / "zelvanor_run_config_test.cfg";
    {
        // The inner block closes the stream, so the text is written out before the file is read.
        std::ofstream out(path);
        out << GetParam().text;
    }
    GetRunConfig() = tRunConfig{};
    ReadRunConfig(path.string());
    ExpectSame(GetRunConfig(), GetParam().expected);
    std::filesystem::remove(path);
    // Restores the defaults so that later tests in this process do not inherit the case's
    // settings.
    GetRunConfig() = tRunConfig{};
}

// A leading space disables a key, and the last usable value wins: "MEDIAN" leaves the earlier
// "ARITHM" in place. Numbers are read up to the first unsuitable character, so "4x" gives 4 and
// "four" gives 0, not the default -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunConfigFile,
    ::testing::Values(
        RunConfigCase{"Algo: recalc\n", With([](tRunConfig& c) { c.njAlgorithm = RECALC; })},
        RunConfigCase{"Algo:recalc \n", With([](tRunConfig& c) { c.njAlgorithm = RECALC; })},
        RunConfigCase{"Algo: all\nMerge: Pattern\nMean: geom\n", With([](tRunConfig& c) {
                          c.njAlgorithm = ALL;
                          c.mergeOrder = PATTERN;
                          c.meanKind = GEOM;
                      })},
        RunConfigCase{" Threads: 4\n", tRunConfig{}},
        RunConfigCase{"Threads: four\n", With([](tRunConfig& c) { c.threads = 0; })},
        RunConfigCase{"Threads: 4\nThreads: 2\n", With([](tRunConfig& c) { c.threads = 2; })},
        RunConfigCase{"Threads: 4x\n", With([](tRunConfig& c) { c.threads = 4; })},
        RunConfigCase{"Mean: ARITHM\nMean: MEDIAN\n", With([](tRunConfig& c) { c.meanKind = ARITHM; })},
        RunConfigCase{"Script: yes\n", tRunConfig{}},
        RunConfigCase{"Script: 1\n", With([](tRunConfig& c) { c.script = true; })},
        RunConfigCase{"DiverMean: 1,5\nDiverParent: x\n", With([](tRunConfig& c) {
                          // The comma ends the number, so "1,5" is read as 1, and "x" gives 0.
                          c.diverMean = 1.0;
                          c.diverParent = 0.0;
                      })},
        RunConfigCase{"Highlight:  some text \nno colon here\nUnknown: 3\n",
                      With([](tRunConfig& c) { c.highlight = "SOME TEXT"; })}));

TEST(RunConfig, MissingOrUnnamedFileKeepsDefaults) {
    GetRunConfig() = tRunConfig{};
    ReadRunConfig("");
    ReadRunConfig("/nonexistent/zelvanor.cfg");
    ExpectSame(GetRunConfig(), tRunConfig{});
    EXPECT_EQ(GetRunConfig().threads, -1);
}

}  // namespace
}  // namespace zelvanor
