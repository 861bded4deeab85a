/*
 * Checks the naming helpers by direct calls, then runs the program's average task and compares its
 * status, console text and output files with golden texts and expected messages. AverageRp21 makes
 * one run in SetUpTestSuite, and its tests just read the stored result and files; AverageFailures
 * gives each test a new folder. Expected PDB names follow from the stored average: LoadAverage
 * gives the input names and InputFileStems turns them into file stems. BuilderLines and
 * AlignmentBlock cut the comparable parts out of program output and golden texts alike.
 */
#include "app/average_task.hpp"
#include "report/file_stems.hpp"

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
#include "report/trace_colours.hpp"
#include "io/average_archive.hpp"

namespace fs = std::filesystem;

namespace zelvanor {
namespace {

using testing_support::AbsoluteListCopy;
using testing_support::MakeTempDir;
using testing_support::ReadFile;
using testing_support::RunZelvanor;
using testing_support::SplitLines;
using tToolRun = testing_support::tRun;

const fs::path kExamples = ZELVANOR_EXAMPLES;
const fs::path kExpected = fs::path(ZELVANOR_TEST_DATA) / "expected" / "average";

// A is left to the average, so the inputs have 25 + 26 + 10 = 61 letters from B on. Index 61
// starts over at B, and 86 = 61 + 25 gives a again.
TEST(InputChainLetter, BToZThenLowerCaseThenDigitsThenBAgain) {
    EXPECT_EQ(InputChainLetter(0), 'B');
    EXPECT_EQ(InputChainLetter(1), 'C');
    EXPECT_EQ(InputChainLetter(2), 'D');
    EXPECT_EQ(InputChainLetter(24), 'Z');
    EXPECT_EQ(InputChainLetter(25), 'a');
    EXPECT_EQ(InputChainLetter(50), 'z');
    EXPECT_EQ(InputChainLetter(51), '0');
    EXPECT_EQ(InputChainLetter(60), '9');
    EXPECT_EQ(InputChainLetter(61), 'B');
    EXPECT_EQ(InputChainLetter(86), 'a');
}

// Of equal distances the first wins, so {3, 1, 1, 2} gives 1 and not 2. With no distance below the
// start value, or no distance at all, the result is 0, which a caller cannot tell from a real
// first place.
TEST(NearestInputIndex, FirstOfTheStrictlySmallestDistances) {
    EXPECT_EQ(NearestInputIndex({3.0, 1.0, 1.0, 2.0}), 1);
    EXPECT_EQ(NearestInputIndex({0.5, 0.5}), 0);
    EXPECT_EQ(NearestInputIndex({5.0, 4.0, 0.25}), 2);
    // Nothing below the start value of 1000000: the first input.
    EXPECT_EQ(NearestInputIndex({2e6, 1.7976931348623157e308}), 0);
    EXPECT_EQ(NearestInputIndex({}), 0);
}

// A name used once stays as it is, while shared names are numbered from 1, which keeps two inputs
// from writing to the same PDB file.
TEST(InputFileStems, SharedDisplayNamesGetTheInputNumber) {
    EXPECT_EQ(InputFileStems({"1ehz-A", "2abc-B"}), (std::vector<std::string>{"1ehz-A", "2abc-B"}));
    EXPECT_EQ(InputFileStems({"21_3-A", "21_3-A", "21_s-A"}),
              (std::vector<std::string>{"21_3-A_1", "21_3-A_2", "21_s-A"}));
    // A renamed stem never takes the name of another input.
    const auto stems = InputFileStems({"x", "x", "x_2"});
    EXPECT_EQ(stems[0], "x_1");
    // Plain numbering would give the second x the stem x_2, which the third input already has; the
    // check asks for some other name, not for a particular one.
    EXPECT_NE(stems[1], "x_2");
    EXPECT_EQ(stems[2], "x_2");
}

// The average of the rp21 puzzle (native and four models) built once for the whole suite.
class AverageRp21 : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The status is not checked here, so the tests
    // of the suite begin by asserting it; after a failed run the files they read could be absent.
    static void SetUpTestSuite() {
        dir_ = new fs::path(MakeTempDir("average"));
        // The program starts in the examples folder, where sets/rp21.txt resolves. The log name is
        // relative too, yet the tests find the log in the output folder.
        run_ = new tToolRun(RunZelvanor("-a --a-input-file sets/rp21.txt --a-output-path '" + dir_->string() +
                                        "' --a-output-file-prefix avg --a-log-file avg.xml --a-align-threshold 4",
                                    kExamples, *dir_));
    }
    static void TearDownTestSuite() {
        // The folder is removed first, since its path is gone once dir_ is deleted.
        fs::remove_all(*dir_);
        delete dir_;
        delete run_;
    }

    static const fs::path& Dir() { return *dir_; }
    static const tToolRun& Run() { return *run_; }

    // The console lines of the builder: from its first line to the deviation.
    static std::vector<std::string> BuilderLines(const std::vector<std::string>& lines) {
        // Used on the console of the run and on the golden text, so both are cut the same way.
        // Lines before the first one are dropped and the Deviation line is the last one kept; if
        // the first line does not occur, the result is empty.
        std::vector<std::string> builder;
        bool inside = false;
        for (const std::string& line : lines) {
            if (line == "Using the standard NJ algorithm...") inside = true;
            if (line == "<alignment>") break;
            if (inside) builder.push_back(line);
            if (inside && line.rfind("Deviation: ", 0) == 0) break;
        }
        return builder;
    }

    static std::vector<std::string> InputNames() {
        const tStoredAverage stored = LoadAverage((Dir() / "avg.aver").string());
        return stored.names;
    }

private:
    // Null until SetUpTestSuite has run; Dir() and Run() must not be called before that or after
    // the teardown.
    static inline fs::path* dir_ = nullptr;
    static inline tToolRun* run_ = nullptr;
};

TEST_F(AverageRp21, EndsWithStatusZeroAndPrintsTheFlowLinesInOrder) {
    ASSERT_EQ(Run().status, 0) << Run().err;
    EXPECT_EQ(Run().err, "");
    const auto lines = SplitLines(Run().out);
    const std::vector<std::string> flow = {"Parsing the input structures...", "Finished parsing the input structures.",
                                           "Structures parsed. Starting...", "Using the standard NJ algorithm..."};
    // Moves forward without going back, so a line printed ahead of its predecessor does not count.
    // After a miss it stays at the end, and the remaining lines are reported as well.
    std::size_t at = 0;
    for (const std::string& expected : flow) {
        while (at < lines.size() && lines[at] != expected) ++at;
        EXPECT_LT(at, lines.size()) << "missing or out of order: " << expected;
    }
    const std::string finished = "Finished. Comparison time: ";
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind(finished, 0), 0u) << lines.back();
    EXPECT_EQ(lines.back().back(), 's');
}

TEST_F(AverageRp21, BuilderConsoleMatchesTheGoldenTextExceptTimes) {
    ASSERT_EQ(Run().status, 0) << Run().err;
    const auto actual = BuilderLines(SplitLines(Run().out));
    const auto expected = BuilderLines(SplitLines(ReadFile(kExpected / "rp21.STANDARD.txt")));
    // An empty golden part against an empty console would otherwise pass without a comparison.
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(actual.size(), expected.size()) << Run().out;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        bool timing = false;
        // Elapsed times differ between runs: for these lines just the label is compared, and it
        // has to stand at the same place.
        for (const char* prefix : {"Distance matrix computation runtime: ", "Runtime: "}) {
            if (expected[i].rfind(prefix, 0) == 0) {
                timing = true;
                EXPECT_EQ(actual[i].rfind(prefix, 0), 0u) << actual[i];
            }
        }
        if (!timing) {
            EXPECT_EQ(actual[i], expected[i]) << "line " << i;
        }
    }
}

TEST_F(AverageRp21, AverageFileLoadsBackWithTheConsoleFigures) {
    ASSERT_EQ(Run().status, 0) << Run().err;
    const tStoredAverage stored = LoadAverage((Dir() / "avg.aver").string());
    ASSERT_EQ(stored.names.size(), 5u);
    ASSERT_EQ(stored.distances.size(), 5u);
    EXPECT_GT(stored.average.GetNtCount(), 0);
    // The loaded doubles are printed with the stream's default format, six significant digits, and
    // looked up as whole console lines, so a file that lost more precision than that or mixed up
    // the names gives other text.
    std::ostringstream mean;
    mean << "Mean     : " << stored.mean;
    std::ostringstream deviation;
    deviation << "Deviation: " << stored.deviation;
    const auto lines = SplitLines(Run().out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), mean.str()), lines.end()) << mean.str();
    EXPECT_NE(std::find(lines.begin(), lines.end(), deviation.str()), lines.end()) << deviation.str();
    for (std::size_t i = 0; i < 5; ++i) {
        std::ostringstream line;
        line << stored.names[i] << ": " << stored.distances[i];
        EXPECT_NE(std::find(lines.begin(), lines.end(), line.str()), lines.end()) << line.str();
    }
}

// Chain letters of the ATOM lines and the TER line of a written PDB file.
void ExpectChainLetter(const fs::path& file, char letter) {
    // A fatal check in here leaves just this function; the calling test goes on to its next
    // statement.
    ASSERT_TRUE(fs::exists(file)) << file;
    const auto lines = SplitLines(ReadFile(file));
    ASSERT_GE(lines.size(), 2u) << file;
    for (const std::string& line : lines) {
        // Index 21 is column 22, where the PDB format has the chain letter; the length check keeps
        // the index inside the line.
        ASSERT_GE(line.size(), 22u) << file << ": " << line;
        EXPECT_EQ(line[21], letter) << file << ": " << line;
    }
    EXPECT_EQ(lines.back().rfind("TER   ", 0), 0u);
}

TEST_F(AverageRp21, WritesTheAverageAndEveryInputWithItsOwnChainLetter) {
    ASSERT_EQ(Run().status, 0) << Run().err;
    ExpectChainLetter(Dir() / "avg.pdb", 'A');
    const auto stems = InputFileStems(InputNames());
    ASSERT_EQ(stems.size(), 5u);
    // 'B' + i agrees with InputChainLetter(i) up to i = 24, which is enough for five inputs.
    for (std::size_t i = 0; i < stems.size(); ++i)
        ExpectChainLetter(Dir() / ("avg_" + stems[i] + ".pdb"), static_cast<char>('B' + i));
    // Four models of rp21 share the display name 21_3-A; each keeps its own file.
    EXPECT_TRUE(fs::exists(Dir() / "avg_21_3-A_1.pdb"));
    EXPECT_TRUE(fs::exists(Dir() / "avg_21_3-A_4.pdb"));
    EXPECT_TRUE(fs::exists(Dir() / "avg_21_s-A.pdb"));
}

TEST_F(AverageRp21, ScriptLoadsTheModelsAndColoursThemInOrder) {
    ASSERT_EQ(Run().status, 0) << Run().err;
    const auto stems = InputFileStems(InputNames());
    // A new generator has to give the colours that the program used, so the colours must not vary
    // from run to run.
    cColourGenerator fresh;
    const auto colours = MakeTraceColours(5, fresh);
    std::vector<std::string> expected = {"background White", "appendNew = true", "load avg.pdb"};
    for (const std::string& stem : stems) expected.push_back("load append avg_" + stem + ".pdb");
    expected.push_back("select all; trace only;");
    // The average is loaded first and is model 1, so input i is model i + 2: five inputs take
    // models 2 to 6.
    for (int i = 0; i < 5; ++i)
        expected.push_back("select */" + std::to_string(i + 2) + "; color trace " + colours[static_cast<std::size_t>(i)]);
    expected.push_back("select */1; color trace Black");
    // The script closes with an empty line, which SplitLines gives as a last empty entry.
    expected.push_back("");
    EXPECT_EQ(SplitLines(ReadFile(Dir() / "avg.jmol")), expected);
    EXPECT_EQ(ReadFile(Dir() / "avg.jmol").back(), '\n');
}

TEST_F(AverageRp21, LogIsXmlWithOneRecordPerInputThenTheAlignment) {
    ASSERT_EQ(Run().status, 0) << Run().err;
    std::string text = ReadFile(Dir() / "avg.xml");
    EXPECT_EQ(text.rfind("<zelvanor>\n", 0), 0u);
    const std::string tail = "</alignment>\n</zelvanor>\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    // rapidxml parses in place: it needs a zero-terminated buffer that it may write to, and its
    // nodes point into that buffer. So a copy is parsed, and it has to live as long as doc.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    rapidxml::xml_document<> doc;
    ASSERT_NO_THROW(doc.parse<0>(buffer.data()));
    rapidxml::xml_node<>* root = doc.first_node();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->name(), "zelvanor");
    const auto names = InputNames();
    std::size_t records = 0;
    rapidxml::xml_node<>* node = root->first_node();
    // Walks the dravex records and stops at the first other node, which the checks after the loop
    // expect to be the alignment. The number of the record is also the index of the input name, so
    // a record out of order fails.
    for (; node != nullptr && std::string(node->name()) == "dravex"; node = node->next_sibling(), ++records) {
        // Gives null when meta or time is absent, so that the next check ends the test before the
        // pointer is used.
        rapidxml::xml_node<>* time = node->first_node("meta") ? node->first_node("meta")->first_node("time") : nullptr;
        ASSERT_NE(time, nullptr);
        EXPECT_STREQ(time->first_attribute("id1")->value(), "average");
        ASSERT_LT(records, names.size());
        EXPECT_EQ(std::string(time->first_attribute("id2")->value()), names[records]);
    }
    EXPECT_EQ(records, 5u);
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->name(), "alignment");
    EXPECT_EQ(node->next_sibling(), nullptr);
}

// Works on the XML log and on the golden console text. The opening tag and its newline are 12
// characters long, so tags found at 100 and 130 give the 130 - 100 - 12 = 18 characters from 112
// on. If a tag is absent or they stand in the wrong order, the result is "(none)", which differs
// from the empty text of an empty block.
std::string AlignmentBlock(const std::string& text) {
    const std::string open = "<alignment>\n";
    const auto begin = text.find(open);
    const auto end = text.find("</alignment>");
    if (begin == std::string::npos || end == std::string::npos || end < begin) return "(none)";
    return text.substr(begin + open.size(), end - begin - open.size());
}

TEST_F(AverageRp21, AlignmentHasOneLineOfSixCharacterCellsPerInputAndMatchesTheGolden) {
    ASSERT_EQ(Run().status, 0) << Run().err;
    const std::string alignment = AlignmentBlock(ReadFile(Dir() / "avg.xml"));
    const auto lines = SplitLines(alignment);
    ASSERT_EQ(lines.size(), 5u);
    for (const std::string& line : lines) {
        EXPECT_EQ(line.size(), lines[0].size());
        // Cells are six characters wide, so a line of 10 cells has 60 characters.
        EXPECT_EQ(line.size() % 6, 0u);
    }
    EXPECT_EQ(alignment, AlignmentBlock(ReadFile(kExpected / "rp21.STANDARD.txt")));
}

// The console of each builder in PATTERN order, from its first line to the line before
// "Finished. Comparison time", with elapsed times as 0. The PATTERN marks come from the
// parallel merges and must still stand where they always stood.
TEST(AveragePatternOrder, EveryBuilderShowsItsMarksWhereTheyStood) {
    for (const char* algorithm : {"STANDARD", "RECALC", "ALL"}) {
        SCOPED_TRACE(algorithm);
        const fs::path dir = MakeTempDir("pattern");
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // the program reads it.
        std::ofstream(dir / "pattern.cfg") << "Algo: " << algorithm << "\nMerge: PATTERN\n";
        const tToolRun run = RunZelvanor("-a -c " + (dir / "pattern.cfg").string() +
                                             " --a-input-file sets/rp21.txt --a-output-path '" + dir.string() +
                                             "' --a-output-file-prefix avg --a-log-file '' --a-align-threshold 4",
                                         kExamples, dir);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        std::string console;
        bool inside = false;
        for (std::string line : SplitLines(run.out)) {
            // The three builders open with different lines; whichever of them is met starts the
            // compared part, and the progress lines before it are left out.
            inside = inside || line == "Using the standard NJ algorithm..." || line == "NJ - recalculate" ||
                     line == "NJ, recalculate if necessary";
            if (!inside) continue;
            if (line.rfind("Finished. Comparison time: ", 0) == 0) break;
            // Turns "Runtime: 1.25s" into "Runtime: 0", the form used in the golden texts, so the
            // whole console can be compared at once.
            for (const char* timed : {"Distance matrix computation runtime: ", "Runtime: ", "compute time "})
                if (line.rfind(timed, 0) == 0) line = std::string(timed) + "0";
            console += line + "\n";
        }
        EXPECT_EQ(console, ReadFile(kExpected / (std::string("rp21.") + algorithm + ".PATTERN.txt")));
        fs::remove_all(dir);
    }
}

// Runs that end before the average exists, and runs whose output cannot be written.
class AverageFailures : public ::testing::Test {
protected:
    // A new folder for each test, because the tests put folders and files in the way of outputs
    // and would disturb one another.
    void SetUp() override { dir_ = MakeTempDir("average-fail"); }
    void TearDown() override { fs::remove_all(dir_); }

    // The program starts in dir_, so a relative list name such as bad.txt resolves there. The
    // alignment threshold is passed with or without a log, so a test that wants a log adds just
    // its name in extra.
    tToolRun Average(const std::string& list, const std::string& outputPath, const std::string& extra = "") {
        return RunZelvanor("-a --a-input-file '" + list + "' --a-output-path '" + outputPath +
                           "' --a-output-file-prefix avg --a-align-threshold 4 " + extra,
                       dir_, dir_);
    }

    fs::path dir_;
};

TEST_F(AverageFailures, SetsThatGiveNoAverage) {
    std::ofstream(dir_ / "bad.txt") << (kExamples / "puzzles/rp21/21_3dRNA_1_rpr.pdb").string() << "\n"
                                    << (dir_ / "missing.out").string() << "\nA\n";
    // Cut to one structure, which is too few for an average.
    const fs::path one = AbsoluteListCopy(dir_, "rp21.txt", 1);
    struct tCase {
        std::string list;
        std::string message;
    };
    // A relative list name brings a hint with the folder it is resolved against, here dir_. The
    // third message has no parsing prefix, since that list can be read and fails on its size.
    const tCase cases[] = {
        {"nothere.txt", "There was a problem parsing: Error: the input file nothere.txt could not be opened. Relative "
                        "paths are resolved against " + dir_.string() + ".\n"},
        {"bad.txt", "There was a problem parsing: " + (dir_ / "missing.out").string() + " could not be opened.\n"},
        {one.string(), "Error: the average task needs at least two structures\n"},
    };
    for (const tCase& c : cases) {
        const tToolRun run = Average(c.list, dir_.string());
        EXPECT_EQ(run.status, 1) << c.list;
        EXPECT_EQ(run.err, c.message) << c.list;
        EXPECT_FALSE(fs::exists(dir_ / "avg.aver")) << c.list;
        EXPECT_FALSE(fs::exists(dir_ / "avg.jmol")) << c.list;
    }
}

// A log needs the alignment threshold: without it the run stops before any work, as for any
// missing option, and writes nothing, not even the output folder. Without a log it is not needed.
TEST_F(AverageFailures, LogWithoutAlignThresholdIsAUsageError) {
    const fs::path two = AbsoluteListCopy(dir_, "rp21.txt", 2);
    const std::string start = "-a --a-input-file '" + two.string() + "' --a-output-path '" + (dir_ / "out").string() +
                              "' --a-output-file-prefix avg ";
    // The second variant asks for further outputs, which must not change the message or leave a
    // JSON file.
    for (const char* extra : {"--a-log-file avg.xml", "--a-log-file avg.xml --json avg.json --pymol"}) {
        SCOPED_TRACE(extra);
        const tToolRun run = RunZelvanor(start + extra, dir_, dir_);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err,
                  "the option '--a-align-threshold' is required when '--a-log-file' names a log: the log's multiple "
                  "alignment keeps the residues within that distance of the average\n"
                  "Run 'zelvanor --help' for the options.\n");
        EXPECT_FALSE(fs::exists(dir_ / "out"));
        EXPECT_FALSE(fs::exists(dir_ / "avg.json"));
    }
    // The same command without a log passes, so the refusal above was due to the log and its
    // threshold. No alignment is made then, and the JSON says null.
    const tToolRun unlogged = RunZelvanor(start + "--json avg.json", dir_, dir_);
    EXPECT_EQ(unlogged.status, 0) << unlogged.err;
    EXPECT_TRUE(fs::exists(dir_ / "out" / "avg.aver"));
    EXPECT_NE(ReadFile(dir_ / "avg.json").find("\"alignment\": null"), std::string::npos);
}

TEST_F(AverageFailures, AverageFileThatCannotBeCreated) {
    const fs::path two = AbsoluteListCopy(dir_, "rp21.txt", 2);
    // A folder of that name blocks the file even for a user whom file permissions would not stop.
    fs::create_directories(dir_ / "out" / "avg.aver");  // a folder where the average should go
    const tToolRun run = Average(two.string(), (dir_ / "out").string());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "There was a problem storing the average structure into " + (dir_ / "out").string() +
                           "/avg.aver. Does the output directory exist?\n");
    EXPECT_FALSE(fs::exists(dir_ / "out" / "avg.jmol"));
}

// The input PDB files are written at once; of two that cannot be, the first in the package's
// order is reported, and the script that would name them is not left behind.
TEST_F(AverageFailures, FirstUnwritableInputFileInOrderIsReported) {
    const fs::path three = AbsoluteListCopy(dir_, "rp21.txt", 3);
    const fs::path out = dir_ / "out";
    // The stems of these three inputs are 21_3-A_1 to 21_3-A_3. Files 2 and 3 are blocked and 1 is
    // not, so file 1 must still be written.
    fs::create_directories(out / "avg_21_3-A_2.pdb");
    fs::create_directories(out / "avg_21_3-A_3.pdb");
    const tToolRun run = Average(three.string(), out.string());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Cannot write " + (out / "avg_21_3-A_2.pdb").string() + ": Is a directory\n");
    EXPECT_FALSE(fs::exists(out / "avg.jmol"));
    EXPECT_TRUE(fs::is_regular_file(out / "avg_21_3-A_1.pdb"));
}

TEST_F(AverageFailures, OutputFolderIsCreatedBeforeTheWorkOrRefusedAtOnce) {
    const fs::path two = AbsoluteListCopy(dir_, "rp21.txt", 2);
    const tToolRun made = Average(two.string(), (dir_ / "no" / "such").string(), "--a-log-file avg.xml");
    EXPECT_EQ(made.status, 0) << made.err;
    for (const char* file : {"avg.aver", "avg.pdb", "avg.jmol", "avg.xml"})
        EXPECT_TRUE(fs::exists(dir_ / "no" / "such" / file)) << file;

    // A plain file cannot hold a folder, so the output path cannot be made. The empty standard
    // output shows that the run stops before its first progress line.
    std::ofstream(dir_ / "plain") << "a file, not a folder\n";
    const tToolRun refused = Average(two.string(), (dir_ / "plain" / "out").string());
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err.rfind("Cannot create the output folder " + (dir_ / "plain" / "out").string() + ": ", 0), 0u)
        << refused.err;
}

TEST_F(AverageFailures, LogThatCannotBeOpenedLeavesTheOtherFilesAndStatusZero) {
    const fs::path two = AbsoluteListCopy(dir_, "rp21.txt", 2);
    fs::create_directories(dir_ / "avg.xml");  // a folder where the log should go
    const tToolRun run = Average(two.string(), dir_.string(), "--a-log-file avg.xml");
    // A log that cannot be opened costs a message but not the status: the average and its files
    // are kept.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "There was a problem opening the log file " + dir_.string() + "/avg.xml.\n");
    for (const char* file : {"avg.aver", "avg.pdb", "avg.jmol"}) EXPECT_TRUE(fs::exists(dir_ / file)) << file;
    // Three opening lines, 2 loads, the select line, 2 colours, then the black trace and the empty
    // line: 10 lines, so the script is complete despite the failed log.
    EXPECT_EQ(SplitLines(ReadFile(dir_ / "avg.jmol")).size(), 3u + 2u + 1u + 2u + 2u);
}

TEST_F(AverageFailures, OutputFilesThatCannotBeCreatedAreReported) {
    const fs::path two = AbsoluteListCopy(dir_, "rp21.txt", 2);
    for (const char* blocked : {"avg.jmol", "avg.pdb"}) {
        // Clears the blocking folder of the previous round, which would otherwise still be in the
        // way when the next file is tested.
        fs::remove_all(dir_ / "out");
        fs::create_directories(dir_ / "out" / blocked);  // a directory where the file should go
        const tToolRun run = Average(two.string(), (dir_ / "out").string());
        EXPECT_EQ(run.status, 1) << blocked;
        EXPECT_EQ(run.err.rfind("Cannot write " + (dir_ / "out" / blocked).string() + ": ", 0), 0u)
            << blocked << ": " << run.err;
        // The average is stored before the script and the PDB files, so it survives both failures.
        EXPECT_TRUE(fs::exists(dir_ / "out" / "avg.aver")) << blocked;
    }
}

TEST_F(AverageFailures, ThreeInputsGiveChainsAToDAndFourModels) {
    const fs::path three = AbsoluteListCopy(dir_, "rp01.txt", 3);
    const tToolRun run = Average(three.string(), dir_.string());
    ASSERT_EQ(run.status, 0) << run.err;
    const auto stems = InputFileStems(LoadAverage((dir_ / "avg.aver").string()).names);
    ASSERT_EQ(stems.size(), 3u);
    ExpectChainLetter(dir_ / "avg.pdb", 'A');
    for (std::size_t i = 0; i < 3; ++i) ExpectChainLetter(dir_ / ("avg_" + stems[i] + ".pdb"), static_cast<char>('B' + i));
    const auto script = SplitLines(ReadFile(dir_ / "avg.jmol"));
    // Of the 12 lines, 0 to 2 open the script, 3 to 5 load the inputs, 6 selects everything, 7 to
    // 9 colour models 2 to 4, 10 colours the average and 11 is empty. The indices below depend on
    // this layout.
    ASSERT_EQ(script.size(), 3u + 3u + 1u + 3u + 2u);
    EXPECT_EQ(script[7].rfind("select */2; color trace [", 0), 0u);
    EXPECT_EQ(script[9].rfind("select */4; color trace [", 0), 0u);
    EXPECT_EQ(script[10], "select */1; color trace Black");
    // Without a log file no log is written.
    EXPECT_FALSE(fs::exists(dir_ / "avg.xml"));
}

// An XML average task with the given structure elements, paths relative to the task's folder.
fs::path WriteAverageTask(const fs::path& dir, const std::string& structures) {
    // The structures text is inserted as it is, so it has to be finished XML; an empty text makes
    // a task without structures.
    const fs::path task = dir / "task.xml";
    std::ofstream(task) << "<?xml version=\"1.0\"?>\n<zelvanor-task>\n<task type=\"average\"/>\n<arguments>\n"
                        << "<argument name=\"configuration-file\" value=\"\"/>\n"
                        << "<argument name=\"output-path\" value=\"out\"/>\n"
                        << "<argument name=\"output-file-prefix\" value=\"avg\"/>\n"
                        << "<argument name=\"log-file\" value=\"avg.xml\"/>\n</arguments>\n"
                        << "<dravex-parameters/>\n<average>\n<structures>\n" << structures
                        << "</structures>\n<align-threshold value=\"4\"/>\n</average>\n</zelvanor-task>\n";
    // The task names its output folder as out, relative to the task file, and the tests look for
    // the results there.
    fs::create_directories(dir / "out");
    return task;
}

// The id is independent of the file stem, which lets a test tell a name taken from the task from a
// display name.
std::string StructureElement(const std::string& id, const std::string& stem, const std::string& chain) {
    const fs::path base = kExamples / "puzzles" / stem;
    return "<structure id=\"" + id + "\" pdbfile=\"" + base.string() + ".pdb\" ssfile=\"" + base.string() +
           ".out\" chain=\"" + chain + "\" ranges=\"\" exclusions=\"\"/>\n";
}

TEST_F(AverageFailures, XmlTaskWithoutStructuresIsAnEmptySet) {
    const fs::path task = WriteAverageTask(dir_, "");
    const tToolRun run = RunZelvanor("-x '" + task.string() + "'", dir_, dir_);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Error: size of the input dataset cannot be 0\n");
    EXPECT_FALSE(fs::exists(dir_ / "out" / "avg.aver"));
}

TEST_F(AverageFailures, XmlTaskNamesTheLogRecordsByTheStructureIds) {
    const fs::path task = WriteAverageTask(dir_, StructureElement("first model", "rp21/21_3dRNA_1_rpr", "A") +
                                                     StructureElement("native", "rp21/21_solution_2_rpr", "A"));
    // Started elsewhere: relative names of the task resolve against the task's folder.
    const tToolRun run = RunZelvanor("-x '" + task.string() + "'", fs::temp_directory_path(), dir_);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string log = ReadFile(dir_ / "out" / "avg.xml");
    const auto first = log.find("id2=\"first model\"");
    const auto second = log.find("id2=\"native\"");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(second, std::string::npos);
    // npos is the largest size_t, so without the two checks before it this order test would pass
    // with the second id absent.
    EXPECT_LT(first, second);
    // The files keep the display names.
    EXPECT_TRUE(fs::exists(dir_ / "out" / "avg_21_3-A.pdb"));
    EXPECT_TRUE(fs::exists(dir_ / "out" / "avg_21_s-A.pdb"));
    // "(none)" would still split into a line, so it is ruled out before the lines are counted.
    EXPECT_NE(AlignmentBlock(log), "(none)");
    EXPECT_EQ(SplitLines(AlignmentBlock(log)).size(), 2u);
}

TEST(AverageExample, TaskFileNamesItsFilesRelativeToItsFolder) {
    // The bundled example, run on a copy so that the repository stays clean.
    const fs::path dir = MakeTempDir("average-example");
    // The copy keeps average and puzzles side by side under examples, because the task file refers
    // to its files relative to its own folder.
    fs::create_directories(dir / "examples");
    fs::copy(kExamples / "average", dir / "examples" / "average", fs::copy_options::recursive);
    fs::create_directories(dir / "examples" / "puzzles");
    fs::copy(kExamples / "puzzles" / "rp21", dir / "examples" / "puzzles" / "rp21", fs::copy_options::recursive);
    fs::remove_all(dir / "examples" / "average" / "out");  // results of an earlier run by hand
    fs::create_directories(dir / "examples" / "average" / "out");
    const tToolRun run = RunZelvanor("-x examples/average/rp21_average.xml", dir, dir);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* file : {"rp21.aver", "rp21.pdb", "rp21.jmol", "rp21.xml"})
        EXPECT_TRUE(fs::exists(dir / "examples" / "average" / "out" / file)) << file;
    fs::remove_all(dir);
}

// Every builder variant: the log's multiple alignment and the mean and deviation of rp01 agree
// with the golden run.
class AverageGolden : public ::testing::TestWithParam<const char*> {};

TEST_P(AverageGolden, Rp01AlignmentMatches) {
    const std::string algorithm = GetParam();
    const fs::path dir = MakeTempDir("average-golden");
    std::ofstream(dir / "run.cfg") << "Algo: " << algorithm << "\n";
    const tToolRun run = RunZelvanor("-a -c '" + (dir / "run.cfg").string() + "' --a-input-file sets/rp01.txt --a-output-path '" +
                                     dir.string() + "' --a-output-file-prefix avg --a-log-file avg.xml --a-align-threshold 4",
                                 kExamples, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string golden = ReadFile(kExpected / ("rp01." + algorithm + ".txt"));
    EXPECT_EQ(AlignmentBlock(ReadFile(dir / "avg.xml")), AlignmentBlock(golden));
    // The golden text supplies the lines to look for, so the figures are not repeated here; they
    // are compared as printed, to the last digit.
    for (const std::string& line : SplitLines(golden)) {
        if (line.rfind("Mean     : ", 0) == 0 || line.rfind("Deviation: ", 0) == 0) {
            const auto lines = SplitLines(run.out);
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
        }
    }
    fs::remove_all(dir);
}

// These values go into the configuration file and into the golden file name, so a further builder
// also needs its own rp01 text.
INSTANTIATE_TEST_SUITE_P(Builders, AverageGolden, ::testing::Values("STANDARD", "RECALC", "ALL"));

}  // namespace
}  // namespace zelvanor
