/*
 * Runs the align task of the command-line tool and checks its exit status, standard output,
 * standard error and log file. One average is built by the tool into a temporary folder before the
 * first test, and the tests then compare datasets against that archive. They share the folder, so
 * a file name used by two tests must hold content that suits both. Some expected values come from
 * calling the library inside the test process, such as the structure names and the two directional
 * scores. Tests of bad input files check the message and that no result line was printed.
 */
#include "base/parallel_for.hpp"
#include "app/align_task.hpp"

#include <gtest/gtest.h>
#include <rapidxml.hpp>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/run_zelvanor.hpp"
#include "../support/structure_lists.hpp"
#include "average/ma_result.hpp"
#include "average/structure_set.hpp"
#include "compare/compare_structures.hpp"
#include "io/average_archive.hpp"

namespace fs = std::filesystem;

namespace zelvanor {
namespace {

using testing_support::AbsoluteListCopy;
using testing_support::MakeTempDir;
using testing_support::ReadFile;
using testing_support::RunZelvanor;
using testing_support::SplitLines;
using testing_support::WriteExampleList;
using tToolRun = testing_support::tRun;

// Working folder for the runs that name inputs relatively, such as sets/rp21.txt. It has to be an
// absolute path, because some tests write paths built from it into list files that the tool
// resolves from its own working folder.
const fs::path kExamples = ZELVANOR_EXAMPLES;

// One average of rp21 built by the program, then aligned against in every test.
class AlignToRp21 : public ::testing::Test {
protected:
    // Runs once for the suite, since building the average takes a whole program run. The exit
    // status is stored instead of asserted here, so that SetUp can report it for each test. The
    // printed output is kept because the first test looks up its mean and deviation lines.
    static void SetUpTestSuite() {
        dir_ = new fs::path(MakeTempDir("align"));
        const tToolRun run = RunZelvanor("-a --a-input-file sets/rp21.txt --a-output-path '" + dir_->string() +
                                         "' --a-output-file-prefix avg",
                                     kExamples, *dir_);
        averageStatus_ = run.status;
        averageOut_ = new std::string(run.out);
    }
    // The folder is removed while dir_ is still valid; deleting the pointer first would leave
    // remove_all reading freed memory.
    static void TearDownTestSuite() {
        fs::remove_all(*dir_);
        delete dir_;
        delete averageOut_;
    }
    // A fatal failure in SetUp keeps the test body from running, so a broken average shows up as
    // such and not as a series of misleading align failures.
    void SetUp() override { ASSERT_EQ(averageStatus_, 0) << "the average could not be built"; }

    static const fs::path& Dir() { return *dir_; }
    static std::string Aver() { return (*dir_ / "avg.aver").string(); }

    // Runs the tool from kExamples, so a relative dataset path is looked up there, while files a
    // test has written are passed by their full path. The extra text is appended unquoted and may
    // hold several options; the caller quotes the paths in it.
    tToolRun Align(const std::string& dataset, const std::string& extra = "") {
        return RunZelvanor("-l --l-input-file '" + Aver() + "' --l-dataset-file '" + dataset + "' " + extra, kExamples,
                       Dir());
    }

    // The result lines: "<name> - aver : <score>; ".
    static std::vector<std::string> ResultLines(const std::string& out) {
        // Keeps the order of the output, so index k can be matched with structure k of the
        // dataset. An empty vector means that no comparison was printed, which the failure tests
        // rely on.
        std::vector<std::string> lines;
        for (const std::string& line : SplitLines(out))
            if (line.find(" - aver : ") != std::string::npos) lines.push_back(line);
        return lines;
    }

    static inline fs::path* dir_ = nullptr;
    // Starts as a failure value, so SetUp rejects the suite unless a run has really stored status
    // 0.
    static inline int averageStatus_ = -1;
    static inline std::string* averageOut_ = nullptr;
};

TEST_F(AlignToRp21, AlignsTheTenSolutionsInInputOrder) {
    const tToolRun run = Align("sets/solutions.txt", "--l-output-path '" + Dir().string() + "' --l-log-file align.xml");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = SplitLines(run.out);

    // The stored mean and deviation are the ones the average task printed.
    const auto averageLines = SplitLines(*averageOut_);
    for (const char* prefix : {"Mean     : ", "Deviation: "}) {
        // Searching from the end picks the last line with this prefix, so the final value counts
        // if the average run prints several.
        auto stored = std::find_if(averageLines.rbegin(), averageLines.rend(),
                                   [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
        // Must be fatal, because the iterator is dereferenced in the next check.
        ASSERT_NE(stored, averageLines.rend());
        EXPECT_NE(std::find(lines.begin(), lines.end(), *stored), lines.end()) << *stored;
    }
    const std::vector<std::string> flow = {"Reading the average structure...", "Reading the dataset...",
                                           "Comparing the dataset to the average structure..."};
    // The position carries over from one expected line to the next, which is what checks the
    // order: a line that appears only before its predecessor is not found. Once one is missing,
    // the position stays at the end and the later ones fail too.
    std::size_t at = 0;
    for (const std::string& expected : flow) {
        while (at < lines.size() && lines[at] != expected) ++at;
        EXPECT_LT(at, lines.size()) << "missing or out of order: " << expected;
    }

    // The test process reads the list itself to learn the names, and it does not run from
    // kExamples as the tool does, so it works on a copy of the list made for that.
    const cStructureSet dataset = ReadStructureList(AbsoluteListCopy(Dir(), "solutions.txt").string());
    const auto results = ResultLines(run.out);
    ASSERT_EQ(results.size(), 10u);
    for (std::size_t k = 0; k < results.size(); ++k) {
        EXPECT_EQ(results[k].rfind(dataset.names[k] + " - aver : ", 0), 0u) << results[k];
        // Cannot underflow, because ResultLines only returns lines that contain the ten characters
        // of " - aver : ".
        EXPECT_EQ(results[k].substr(results[k].size() - 2), "; ");
    }
    // The results are the last lines, after the comparison line.
    EXPECT_EQ(lines.back(), results.back());

    // The log: ten records with no enclosing element; the average's labels carry chain A.
    std::string log = "<records>" + ReadFile(Dir() / "align.xml") + "</records>";
    // rapidxml parses in place: it needs a writable, zero-terminated text, and its nodes point
    // into that text. The buffer therefore has to outlive the document and must not be resized
    // after parsing.
    std::vector<char> buffer(log.begin(), log.end());
    buffer.push_back('\0');
    rapidxml::xml_document<> doc;
    ASSERT_NO_THROW(doc.parse<0>(buffer.data()));
    std::size_t records = 0;
    // The first first_node() is the added <records> wrapper, the second the first record in it.
    for (auto* node = doc.first_node()->first_node(); node != nullptr; node = node->next_sibling()) {
        EXPECT_STREQ(node->name(), "dravex");
        auto* time = node->first_node("meta")->first_node("time");
        EXPECT_STREQ(time->first_attribute("id1")->value(), "");
        EXPECT_STREQ(time->first_attribute("id2")->value(), "");
        const std::string coordinates = node->first_node("result")->first_node("superposed_representative_coordinates1")->value();
        EXPECT_EQ(coordinates.rfind("A-", 0), 0u);
        ++records;
    }
    EXPECT_EQ(records, 10u);
}

// The dataset is compared with the average in parallel: one and two threads give the same
// lines and the same log. The thread count is a limit, so the second run needs two cores.
TEST_F(AlignToRp21, SameResultsAtOneAndAtTwoThreads) {
    if (ParallelismLimit() < 2) GTEST_SKIP() << "a single core runs nothing in parallel";
    const fs::path list = WriteExampleList(Dir() / "three.txt", {{"puzzles/rp01/1_solution_0_rpr.pdb", "puzzles/rp01/1_solution_0_rpr.out", "AB"},
                                                         {"puzzles/rp21/21_solution_2_rpr.pdb", "puzzles/rp21/21_solution_2_rpr.out", "A"},
                                                         {"puzzles/rp21/21_3dRNA_1_rpr.pdb", "puzzles/rp21/21_3dRNA_1_rpr.out", "A"}});
    // Slot 0 holds the run with one thread and slot 1 the run with two, hence the index threads -
    // 1.
    std::vector<std::string> lines[2];
    std::string logs[2];
    for (int threads : {1, 2}) {
        const std::string name = "threads" + std::to_string(threads);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the tool reads it. A named stream still open at the run could leave the
        // configuration empty.
        std::ofstream(Dir() / (name + ".cfg")) << "Threads: " << threads << "\n";
        const tToolRun run = Align(list.string(), "-c '" + (Dir() / (name + ".cfg")).string() + "' --l-output-path '" +
                                                      Dir().string() + "' --l-log-file " + name + ".xml");
        ASSERT_EQ(run.status, 0) << run.err;
        lines[threads - 1] = ResultLines(run.out);
        // Lines with a <time element are left out, as timings may differ from run to run. The
        // remaining lines have to match exactly, including their order.
        for (const std::string& line : SplitLines(ReadFile(Dir() / (name + ".xml"))))
            if (line.find("<time ") == std::string::npos) logs[threads - 1] += line + "\n";
    }
    EXPECT_EQ(lines[0].size(), 3u);
    EXPECT_EQ(lines[0], lines[1]);
    // Without this check two logs with no records would also compare equal.
    EXPECT_NE(logs[0].find("<dravex"), std::string::npos);
    EXPECT_EQ(logs[0], logs[1]);
}

// Computes both directional scores in the test process, combines them by hand and expects the tool
// to print the same text for each configured kind of mean.
TEST_F(AlignToRp21, MeanKindCombinesTheTwoDirectionalScores) {
    const fs::path list = WriteExampleList(Dir() / "two.txt", {{"puzzles/rp21/21_solution_2_rpr.pdb", "puzzles/rp21/21_solution_2_rpr.out", "A"},
                                                       {"puzzles/rp01/1_solution_0_rpr.pdb", "puzzles/rp01/1_solution_0_rpr.out", "AB"}});
    const tStoredAverage stored = LoadAverage(Aver());
    const cStructureSet dataset = ReadStructureList(list.string());
    ASSERT_EQ(dataset.count, 2);
    std::vector<double> forward;
    std::vector<double> backward;
    for (int k = 0; k < dataset.count; ++k) {
        // Forward puts the average first and backward puts the dataset structure first; the score
        // depends on that order, which the last check of this test confirms.
        forward.push_back(CompareStructures(stored.average, dataset.Structure(k), tDravexParameters{}, false).score);
        backward.push_back(CompareStructures(dataset.Structure(k), stored.average, tDravexParameters{}, false).score);
    }
    struct tCase {
        const char* word;
        double (*combine)(double, double);
    };
    // Each word is written to a configuration file, and its function gives the expected value. For
    // scores 4 and 6, MIN expects 4 and ARITHM expects (4 + 6) * 0.5 = 5.
    const tCase cases[] = {{"MIN", [](double a, double b) { return std::min(a, b); }},
                           {"ARITHM", [](double a, double b) { return (a + b) * 0.5; }}};
    for (const tCase& c : cases) {
        const fs::path config = Dir() / (std::string(c.word) + ".cfg");
        std::ofstream(config) << "Mean: " << c.word << "\n";
        const tToolRun run = Align(list.string(), "-c '" + config.string() + "'");
        ASSERT_EQ(run.status, 0) << run.err;
        const auto results = ResultLines(run.out);
        ASSERT_EQ(results.size(), 2u);
        for (int k = 0; k < 2; ++k) {
            // The expected line is formatted with the default stream precision of six significant
            // digits, so a score of 0.12345678 is compared as 0.123457. The whole line has to
            // match, including the space after the semicolon.
            std::ostringstream expected;
            expected << dataset.names[static_cast<std::size_t>(k)] << " - aver : "
                     << c.combine(backward[static_cast<std::size_t>(k)], forward[static_cast<std::size_t>(k)]) << "; ";
            EXPECT_EQ(results[static_cast<std::size_t>(k)], expected.str()) << c.word;
        }
    }
    // The two directions differ for at least one structure, so MIN is not trivially satisfied.
    EXPECT_TRUE(forward[0] != backward[0] || forward[1] != backward[1]);
}

TEST_F(AlignToRp21, AverageFileMissingOrCorrupt) {
    std::ofstream(Dir() / "corrupt.aver") << "this is not an archive\n";
    const std::string good = ReadFile(Aver());
    // Half of a good archive starts correctly and then breaks off, so this failure arises partway
    // through reading, unlike that of the corrupt file.
    std::ofstream(Dir() / "truncated.aver") << good.substr(0, good.size() / 2);
    for (const char* name : {"missing.aver", "corrupt.aver", "truncated.aver"}) {
        const std::string file = (Dir() / name).string();
        // Calls the tool directly because Align always passes the good average. The dataset is
        // valid, so only the average can cause the failure.
        const tToolRun run = RunZelvanor("-l --l-input-file '" + file + "' --l-dataset-file sets/solutions.txt", kExamples, Dir());
        EXPECT_EQ(run.status, 1) << name;
        const std::string prefix = "There was a problem reading the average structure from " + file + ": ";
        EXPECT_EQ(run.err.rfind(prefix, 0), 0u) << name << ": " << run.err;
        // The extra 1 stands for the closing newline: a message made of the prefix and a newline
        // alone would fail here.
        EXPECT_GT(run.err.size(), prefix.size() + 1) << "a reason follows: " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(ResultLines(run.out).size(), 0u);
        // The average is read before the dataset, so a bad average has to end the run before this
        // line is printed.
        EXPECT_EQ(run.out.find("Reading the dataset..."), std::string::npos);
    }
}

TEST_F(AlignToRp21, DatasetProblemsCarryThePrefixOfTheirKind) {
    // A missing 3DNA file is reported as a fixed text, a missing PDB file and a missing list as
    // composed texts.
    const fs::path no3dna = Dir() / "no3dna.txt";
    // A list entry is the PDB file, the 3DNA file and the chains, one per line. Each of the two
    // lists has exactly one missing file, so the message shows which of the two was looked for.
    std::ofstream(no3dna) << (kExamples / "puzzles/rp21/21_solution_2_rpr.pdb").string() << "\n"
                          << (Dir() / "none.out").string() << "\nA\n";
    const fs::path noPdb = Dir() / "nopdb.txt";
    std::ofstream(noPdb) << (Dir() / "none.pdb").string() << "\n"
                         << (kExamples / "puzzles/rp21/21_solution_2_rpr.out").string() << "\nA\n";
    struct tCase {
        std::string list;
        std::string message;
    };
    const tCase cases[] = {
        {no3dna.string(), "There was a problem when parsing: " + (Dir() / "none.out").string() + " could not be opened.\n"},
        {noPdb.string(), "There was a problem parsing: " + (Dir() / "none.pdb").string() + " could not be opened.\n"},
        {(Dir() / "nolist.txt").string(),
         "There was a problem parsing: Error: the input file " + (Dir() / "nolist.txt").string() + " could not be opened.\n"},
    };
    for (const tCase& c : cases) {
        const tToolRun run = Align(c.list);
        EXPECT_EQ(run.status, 1) << c.list;
        // Compares the whole of standard error, so any further message would fail the test as
        // well.
        EXPECT_EQ(run.err, c.message) << c.list;
        EXPECT_EQ(ResultLines(run.out).size(), 0u);
    }
}

TEST_F(AlignToRp21, XmlTaskWithoutStructuresIsAnEmptyDataset) {
    const fs::path task = Dir() / "empty-align.xml";
    std::ofstream(task) << "<zelvanor-task><task type=\"align\"/><arguments>"
                        << "<argument name=\"configuration-file\" value=\"\"/>"
                        << "<argument name=\"output-path\" value=\"\"/>"
                        << "<argument name=\"log-file\" value=\"\"/></arguments><dravex-parameters/>"
                        << "<align><average-structure file=\"avg.aver\"/><structures></structures>"
                        << "<align-threshold value=\"4\"/></align></zelvanor-task>\n";
    // The run starts in the system's temporary folder and not in Dir(), so the relative name
    // avg.aver is found only by resolving it against the folder of the task file.
    const tToolRun run = RunZelvanor("-x '" + task.string() + "'", fs::temp_directory_path(), Dir());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Error: size of the input dataset cannot be 0\n");
    EXPECT_NE(run.out.find("Mean     : "), std::string::npos) << "the average was read from the task's folder";
}

TEST_F(AlignToRp21, LogThatCannotBeOpenedStillEndsWithStatusZero) {
    const fs::path list = WriteExampleList(Dir() / "single.txt", {{"puzzles/rp21/21_solution_2_rpr.pdb", "puzzles/rp21/21_solution_2_rpr.out", "A"}});
    // A folder of that name makes opening the log fail even for a privileged user, which withdrawn
    // write permission would not.
    fs::create_directories(Dir() / "blocked" / "a.xml");  // a folder where the log should go
    const tToolRun run = Align(list.string(), "--l-output-path '" + (Dir() / "blocked").string() + "' --l-log-file a.xml");
    // A log that cannot be opened is only reported: the comparison still runs, prints its result
    // and leaves the status at 0.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "There was a problem opening the log file " + (Dir() / "blocked").string() + "/a.xml.\n");
    EXPECT_EQ(ResultLines(run.out).size(), 1u);
}

TEST_F(AlignToRp21, MissingOutputFolderIsCreated) {
    const fs::path list = WriteExampleList(Dir() / "single.txt", {{"puzzles/rp21/21_solution_2_rpr.pdb", "puzzles/rp21/21_solution_2_rpr.out", "A"}});
    // Neither new nor the folder inside it exists yet, so the tool has to create both levels.
    const tToolRun run = Align(list.string(), "--l-output-path '" + (Dir() / "new" / "folder").string() + "' --l-log-file a.xml");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(ReadFile(Dir() / "new" / "folder" / "a.xml").find("<result"), std::string::npos);
}

}  // namespace
}  // namespace zelvanor
