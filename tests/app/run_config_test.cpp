/*
 * Writes short configuration texts to temporary files, reads them with ReadRunConfig and compares
 * the process-wide configuration with an expected value. The table of cases states each
 * expectation as a default tRunConfig with a few fields changed, so a line that touches some other
 * field fails as well. The later tests cover a missing file, the process-wide current parameters,
 * and the builder settings drawn from both. As that state outlives a single test, the tests reset
 * it to defaults around their work.
 */
#include "app/run_config.hpp"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace zelvanor {
namespace {

// The name becomes part of both the gtest case name and the temporary file name, so it must be
// unique and hold only letters, digits and underscores.
struct RunConfigCase {
    const char* name;
    const char* text;
    tRunConfig expected;
};

// gtest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const RunConfigCase& c, std::ostream* os) { *os << c.name; }

// Takes a plain function pointer, to which a lambda converts only if it captures nothing.
tRunConfig With(void (*change)(tRunConfig&)) {
    tRunConfig config;
    change(config);
    return config;
}

// Compares field by field so that a failure names the field. A field added to tRunConfig needs a
// line here, or its differences go unnoticed.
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
    // One file per case: ctest runs the cases in parallel processes.
    const auto path =
        std::filesystem::temp_directory_path() / (std::string("zelvanor_run_config_") + GetParam().name + ".cfg");
    {
        // The inner scope closes the stream, which flushes the text to disk before ReadRunConfig
        // opens the file.
        std::ofstream out(path);
        out << GetParam().text;
    }
    // Reading changes only what the file sets, so a value left by an earlier case in the same
    // process would otherwise show up in this comparison.
    GetRunConfig() = tRunConfig{};
    ReadRunConfig(path.string());
    ExpectSame(GetRunConfig(), GetParam().expected);
    std::filesystem::remove(path);
    GetRunConfig() = tRunConfig{};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunConfigFile,
    ::testing::Values(
        RunConfigCase{"AlgoLowerCase", "Algo: recalc\n", With([](tRunConfig& c) { c.njAlgorithm = RECALC; })},
        RunConfigCase{"AlgoNoBlankTrailingBlank", "Algo:recalc \n", With([](tRunConfig& c) { c.njAlgorithm = RECALC; })},
        RunConfigCase{"MixedCaseWords", "Algo: all\nMerge: Pattern\nMean: geom\n", With([](tRunConfig& c) {
                          c.njAlgorithm = ALL;
                          c.mergeOrder = PATTERN;
                          c.meanKind = GEOM;
                      })},
        RunConfigCase{"LeadingBlankIgnored", " Threads: 4\n", tRunConfig{}},
        RunConfigCase{"ThreadsWordGivesZero", "Threads: four\n", With([](tRunConfig& c) { c.threads = 0; })},
        RunConfigCase{"LaterLineWins", "Threads: 4\nThreads: 2\n", With([](tRunConfig& c) { c.threads = 2; })},
        RunConfigCase{"LeadingDigitsSuffice", "Threads: 4x\n", With([](tRunConfig& c) { c.threads = 4; })},
        RunConfigCase{"UnknownWordKeepsValue", "Mean: ARITHM\nMean: MEDIAN\n", With([](tRunConfig& c) { c.meanKind = ARITHM; })},
        RunConfigCase{"ScriptYesIsFalse", "Script: yes\n", tRunConfig{}},
        RunConfigCase{"ScriptOneIsTrue", "Script: 1\n", With([](tRunConfig& c) { c.script = true; })},
        RunConfigCase{"DoubleStopsAtComma", "DiverMean: 1,5\nDiverParent: x\n", With([](tRunConfig& c) {
                          // "1,5" is read up to the comma and gives 1.0, while "x" holds no number
                          // and gives 0.0.
                          c.diverMean = 1.0;
                          c.diverParent = 0.0;
                      })},
        RunConfigCase{"HighlightTrimmedUpper", "Highlight:  some text \nno colon here\nUnknown: 3\n",
                      With([](tRunConfig& c) { c.highlight = "SOME TEXT"; })}),
    [](const ::testing::TestParamInfo<RunConfigCase>& info) { return std::string(info.param.name); });

TEST(RunConfig, MissingOrUnnamedFileKeepsDefaults) {
    GetRunConfig() = tRunConfig{};
    ReadRunConfig("");
    ReadRunConfig("/nonexistent/zelvanor.cfg");
    ExpectSame(GetRunConfig(), tRunConfig{});
    // Pins the default itself, which the comparison with another default object cannot do. It also
    // sets an unset count (-1) apart from the 0 that "Threads: four" gives.
    EXPECT_EQ(GetRunConfig().threads, -1);
}

TEST(CurrentParameters, IsACopyOfTheProcessWideValue) {
    const tDravexParameters defaults;
    tDravexParameters changed = defaults;
    changed.p_top_k_gssu = 7;
    SetCurrentParameters(changed);
    tDravexParameters copy = CurrentParameters();
    copy.p_neck_shift = 1;  // a copy, not a handle on the process-wide value
    EXPECT_EQ(CurrentParameters(), changed);
    EXPECT_NE(copy, changed);
    SetCurrentParameters(defaults);
}

TEST(CurrentBuilderSettings, CarriesTheConfiguredSwitchesAndTheCurrentParameters) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "zelvanor_builder_settings.cfg";
    // The unnamed stream is destroyed at the end of this statement, so the file is complete before
    // it is read.
    std::ofstream(path) << "Mean: GEOM\nMerge: PATTERN\nDiverMean: 0.5\nDiverParent: 3\nAlgo: ALL\n";
    GetRunConfig() = tRunConfig{};
    ReadRunConfig(path.string());
    tDravexParameters parameters;
    parameters.p_neck_shift = 5;
    SetCurrentParameters(parameters);

    const tBuilderSettings settings = CurrentBuilderSettings();
    EXPECT_EQ(settings.meanKind, GEOM);
    EXPECT_EQ(settings.mergeOrder, PATTERN);
    EXPECT_EQ(settings.diverMean, 0.5);
    EXPECT_EQ(settings.diverParent, 3.0);
    EXPECT_EQ(settings.parameters, parameters);

    GetRunConfig() = tRunConfig{};
    SetCurrentParameters(tDravexParameters{});
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace zelvanor
