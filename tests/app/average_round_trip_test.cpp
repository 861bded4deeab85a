// Every average the average task stores is one the align task accepts: for every bundled list
// and every builder, the average is built and stored, then the same list is aligned to it.

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "../support/run_zelvanor.hpp"
#include "average/structure_set.hpp"

namespace zelvanor {
namespace {

namespace fs = std::filesystem;
using testing_support::cScratchDir;
using testing_support::RunZelvanor;
using testing_support::SplitLines;
using testing_support::tRun;

const fs::path kExamples = ZELVANOR_EXAMPLES;

// The names of the bundled lists (examples/sets/<name>.txt), so that a list added there is
// covered without a change here.
std::vector<std::string> BundledLists() {
    std::vector<std::string> lists;
    for (const auto& entry : fs::directory_iterator(kExamples / "sets"))
        if (entry.path().extension() == ".txt") lists.push_back(entry.path().stem().string());
    std::sort(lists.begin(), lists.end());
    return lists;
}

class AverageRoundTrip : public ::testing::TestWithParam<std::tuple<std::string, std::string>> {};

TEST_P(AverageRoundTrip, TheAlignTaskAcceptsTheStoredAverage) {
    const auto& [list, builder] = GetParam();
    const cScratchDir dir;
    const std::string config = dir.Write("run.cfg", "Algo: " + builder + "\n");
    const std::string listFile = "sets/" + list + ".txt";

    const tRun average = RunZelvanor("-a -c '" + config + "' --a-input-file " + listFile + " --a-output-path '" +
                                         dir.File("out") + "' --a-output-file-prefix avg",
                                     kExamples, dir.Path());
    ASSERT_EQ(average.status, 0) << average.err;
    EXPECT_EQ(average.err, "");

    const tRun align =
        RunZelvanor("-l -c '" + config + "' --l-input-file '" + dir.File("out/avg.aver") + "' --l-dataset-file " + listFile,
                    kExamples, dir.Path());
    ASSERT_EQ(align.status, 0) << align.err;
    EXPECT_EQ(align.err, "");
    const auto lines = SplitLines(align.out);
    const auto results = std::count_if(lines.begin(), lines.end(),
                                       [](const std::string& line) { return line.find(" - aver : ") != std::string::npos; });
    EXPECT_EQ(static_cast<std::size_t>(results), ReadStructureListEntries((kExamples / listFile).string()).size());
}

INSTANTIATE_TEST_SUITE_P(BundledLists, AverageRoundTrip,
                         ::testing::Combine(::testing::ValuesIn(BundledLists()),
                                            ::testing::Values("STANDARD", "RECALC", "ALL")),
                         [](const auto& info) {
                             return std::get<0>(info.param) + "_" + std::get<1>(info.param);
                         });

}  // namespace
}  // namespace zelvanor
