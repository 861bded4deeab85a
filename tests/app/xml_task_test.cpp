/*
 * Tests how an XML task file becomes a run: its arguments turn into options, its parameters
 * override the current ones, and its structures fill a list. The fixture tests call ReadXmlTask
 * directly on a file in a scratch folder and inspect those three results or the thrown text. The
 * later tests start the program with -x and look at its exit status and output instead. Current
 * parameters outlive a single read, so the fixture resets them around each test.
 */
#include "app/xml_task.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include <boost/any.hpp>
#include <gtest/gtest.h>

#include "../support/run_zelvanor.hpp"
#include "app/required_option.hpp"
#include "compare/parameters.hpp"
#include "app/run_config.hpp"
#include "base/message_error.hpp"

namespace zelvanor {
namespace {

using testing_support::cScratchDir;
using testing_support::Quoted;
using testing_support::RunZelvanor;
using testing_support::WriteFile;

// Added outside ReadXmlTask: the fixture tests see the bare message, and the command-line tests
// see this text in front of it.
const char* const kPrefix = "There was a problem parsing the XML input file: ";

// A missing key gives a readable marker, so a comparison fails with clear text. any_cast also
// checks the type: it throws when the entry holds something other than a std::string, such as a
// threshold stored as a double.
std::string Text(const tOptionMap& options, const std::string& key) {
    auto it = options.find(key);
    if (it == options.end()) return "<absent>";
    return boost::any_cast<std::string>(it->second.value());
}

class XmlTask : public ::testing::Test {
protected:
    // These values live outside the fixture, so without a reset the overrides of one test would
    // become the starting values of the next.
    void SetUp() override { SetCurrentParameters(tDravexParameters{}); }
    void TearDown() override { SetCurrentParameters(tDravexParameters{}); }

    // Reads a task file with the given text into a map that holds a command-line entry.
    void Read(const std::string& xml) {
        WriteFile(dir / "task.xml", xml);
        // Plays the part of an entry parsed from the command line, so a test can see that reading
        // a file drops it. insert leaves an existing "help" as it is.
        options.insert({"help", boost::program_options::variable_value(boost::any(std::string()), false)});
        ReadXmlTask((dir / "task.xml").string(), options, structures);
    }

    // The text the reader throws for a task file.
    std::string Problem(const std::string& xml) {
        // The fallback text contains none of the expected fragments, so a bad file that is
        // accepted still fails the caller's search. Exceptions other than cMessageError are not
        // caught here and fail the test.
        try {
            Read(xml);
        } catch (const cMessageError& e) {
            return e.what();
        }
        return "<no problem reported>";
    }

    cScratchDir dir;
    tOptionMap options;
    std::vector<tStructureLinks> structures;
};

// Gathers several rules in one file: a repeated argument, a line end inside a value, numbers with
// a fraction or trailing letters, text that is no number, an unknown parameter, and lower-case
// ranges.
const char* const kPairwiseTask = R"(<?xml version="1.0"?>
<front-end>
  <task type="pairwise"/>
  <arguments>
    <argument name="output-path" value="results"/>
    <argument name="output-file-prefix" value="pair"/>
    <argument name="output-path" value="ignored, the first value wins"/>
    <argument name="configuration-file" value="run.cfg"/>
    <argument name="log-file" value="log
.xml"/>
  </arguments>
  <dravex-parameters>
    <parameter name="p_top_k_gssu" value="5.9"/>
    <parameter name="p_neck_shift" value="12abc"/>
    <parameter name="p_rotation_penalty" value="0.25"/>
    <parameter name="p_pair_distance_threshold" value="many"/>
    <parameter name="p_unknown" value="3"/>
  </dravex-parameters>
  <pairwise>
    <structures>
      <structure id="first" pdbfile="a.pdb" ssfile="a.out" chain="ab" ranges="a-1:a-20" exclusions="b-3;b-4"/>
      <structure id="second" pdbfile="b.pdb" ssfile="b.out" chain="" ranges="" exclusions=""/>
      <structure id="third" pdbfile="c.pdb" ssfile="c.out" chain="C" ranges="" exclusions=""/>
    </structures>
  </pairwise>
</front-end>
)";

TEST_F(XmlTask, PairwiseTaskReplacesOptionsOverridesParametersAndListsStructures) {
    Read(kPairwiseTask);
    EXPECT_EQ(options.count("help"), 0u) << "command-line entries are removed";
    EXPECT_EQ(options.count("pairwise"), 1u);
    EXPECT_EQ(Text(options, "p-output-path"), "results");
    EXPECT_EQ(Text(options, "p-output-file-prefix"), "pair");
    // configuration-file keeps its plain name, while the other arguments here get the pairwise
    // prefix p-.
    EXPECT_EQ(Text(options, "configuration-file"), "run.cfg");
    EXPECT_EQ(Text(options, "p-configuration-file"), "<absent>");
    EXPECT_EQ(Text(options, "p-log-file"), "log.xml") << "lines are joined without their line ends";
    // Five entries: the task type, three prefixed arguments and configuration-file. The repeated
    // output-path adds none.
    EXPECT_EQ(options.size(), 5u);

    // Starts from the defaults, so p_unknown must have no effect. Integer parameters take the
    // leading number and cut it toward zero: 5.9 gives 5 and 12abc gives 12. "many" has no leading
    // number and gives 0.0, which this parameter accepts.
    tDravexParameters expected;
    expected.p_top_k_gssu = 5;
    expected.p_neck_shift = 12;
    expected.p_rotation_penalty = 0.25;
    expected.p_pair_distance_threshold = 0.0;
    EXPECT_EQ(CurrentParameters(), expected);

    ASSERT_EQ(structures.size(), 3u);
    EXPECT_EQ(structures[0].id, "first");
    EXPECT_EQ(structures[0].pdbFile, "a.pdb");
    EXPECT_EQ(structures[0].dnaFile, "a.out");
    EXPECT_EQ(structures[0].chains, "ab");
    // Chains keep their case, whereas ranges and exclusions are upper-cased: a-1:a-20 becomes
    // A-1:A-20.
    EXPECT_EQ(structures[0].ranges, "A-1:A-20");
    EXPECT_EQ(structures[0].exclusions, "B-3;B-4");
    EXPECT_EQ(structures[0].spare, "");
    EXPECT_EQ(structures[1].id, "second");
    EXPECT_EQ(structures[2].chains, "C");
}

TEST_F(XmlTask, OnlyTheNamedParameterChanges) {
    Read(R"(<r><task type="pairwise"/><arguments/><dravex-parameters><parameter name="p_top_k_gssu" value="4"/>
            </dravex-parameters><pairwise><structures/></pairwise></r>)");
    tDravexParameters expected;
    expected.p_top_k_gssu = 4;
    EXPECT_EQ(CurrentParameters(), expected);
    EXPECT_TRUE(structures.empty());
}

TEST_F(XmlTask, ChildrenStartAtTheFirstNamedElementAndRunOverEverySibling) {
    // The element name counts just for finding the first child. The comment element stands before
    // the first argument and is skipped, but the element named other comes after it and is read
    // like an argument. In the same way p is read as a parameter and entry as a structure, so a
    // stray later sibling is not ignored.
    Read(R"(<r><task type="pairwise"/>
      <arguments>
        <comment name="before" value="skipped"/>
        <argument name="output-file-prefix" value="x"/>
        <other name="extra-superposition" value="false"/>
      </arguments>
      <dravex-parameters><parameter name="p_early_termination" value="3"/><p name="p_neck_shift" value="2"/></dravex-parameters>
      <pairwise><structures><structure id="1" pdbfile="p" ssfile="s" chain="A" ranges="" exclusions=""/>
        <entry id="2" pdbfile="q" ssfile="t" chain="B" ranges="" exclusions=""/></structures></pairwise></r>)");
    EXPECT_EQ(Text(options, "p-before"), "<absent>");
    EXPECT_EQ(Text(options, "p-output-file-prefix"), "x");
    // The pairwise task tests only whether the switch is present.
    EXPECT_EQ(options.count("p-extra-superposition"), 1u);
    EXPECT_EQ(CurrentParameters().p_early_termination, 3);
    EXPECT_EQ(CurrentParameters().p_neck_shift, 2);
    ASSERT_EQ(structures.size(), 2u);
    EXPECT_EQ(structures[1].pdbFile, "q");
}

TEST_F(XmlTask, AverageAndAlignTasksAddTheirElementValues) {
    // Each task type has its own option prefix, here a- for average and l- for align. The
    // threshold comes from an element and is stored as a double, so it is read with as<double>
    // instead of Text.
    Read(R"(<r><task type="average"/><arguments><argument name="input-file" value="set.txt"/></arguments>
            <dravex-parameters/><average><structures/><align-threshold value="3.5"/></average></r>)");
    EXPECT_EQ(options.count("average"), 1u);
    EXPECT_EQ(Text(options, "a-input-file"), "set.txt");
    EXPECT_DOUBLE_EQ(options["a-align-threshold"].as<double>(), 3.5);

    // Starts the align read from empty containers, so the structure count below covers that file
    // alone.
    options.clear();
    structures.clear();
    Read(R"(<r><task type="align"/><arguments><argument name="input-file" value="from-argument.aver"/></arguments>
            <dravex-parameters/><align><structures><structure id="s" pdbfile="p" ssfile="q" chain="A" ranges="a-1:a-2"
            exclusions=""/></structures><average-structure file="from-element.aver"/><align-threshold value="2"/></align></r>)");
    EXPECT_EQ(options.count("align"), 1u);
    EXPECT_EQ(Text(options, "l-input-file"), "from-argument.aver") << "arguments are inserted first and win";
    EXPECT_DOUBLE_EQ(options["l-align-threshold"].as<double>(), 2.0);
    ASSERT_EQ(structures.size(), 1u);
    EXPECT_EQ(structures[0].ranges, "A-1:A-2");

    options.clear();
    Read(R"(<r><task type="average"/><arguments><argument name="align-threshold" value="7"/></arguments>
            <dravex-parameters/><average><structures/><align-threshold value="3.5"/></average></r>)");
    // Text works here because the winning entry is still the string "7"; had the element's 3.5
    // been stored, any_cast would throw.
    EXPECT_EQ(Text(options, "a-align-threshold"), "7") << "the text argument wins over the converted element";
}

TEST_F(XmlTask, OtherTypesReadNoTypeElement) {
    // Reading succeeds without an all-to-all element, whereas a pairwise task is rejected when its
    // pairwise element is absent. Arguments of this type get the prefix t-.
    Read(R"(<r><task type="all-to-all"/><arguments><argument name="input-file" value="set.txt"/></arguments>
            <dravex-parameters/></r>)");
    EXPECT_EQ(options.count("all-to-all"), 1u);
    EXPECT_EQ(Text(options, "t-input-file"), "set.txt");

}

TEST_F(XmlTask, ProblemsAreReportedWithATextNamingThem) {
    struct tCase {
        const char* xml;
        const char* problem;
    };
    // Some files have two problems, which fixes the order of the checks. Those without arguments,
    // without dravex-parameters or with a bad parameter also lack the pairwise element, yet the
    // first problem is the one reported, so the type's own element must be looked for last.
    // Positive means positive after conversion: 0.7 is cut to 0 and rejected, and abc gives 0 as
    // well.
    const tCase cases[] = {
        {"<r><task type=\"pairwise\"></r>", "not well-formed XML"},
        {"", "no root element"},
        {"<r><arguments/><dravex-parameters/></r>", "<r> has no <task> element"},
        {"<r><task type=\"pairwise\"/><dravex-parameters/></r>", "<r> has no <arguments> element"},
        {"<r><task type=\"pairwise\"/><arguments/></r>", "<r> has no <dravex-parameters> element"},
        {"<r><task kind=\"pairwise\"/><arguments/><dravex-parameters/></r>", "<task> has no 'type' attribute"},
        {"<r><task type=\"pairwise\"/><arguments/><dravex-parameters/></r>", "<r> has no <pairwise> element"},
        {"<r><task type=\"pairwise\"/><arguments/><dravex-parameters/><pairwise/></r>",
         "<pairwise> has no <structures> element"},
        {"<r><task type=\"pairwise\"/><arguments/><dravex-parameters/><pairwise><structures><structure id=\"1\" "
         "pdbfile=\"p\" ssfile=\"s\" chain=\"A\" exclusions=\"\"/></structures></pairwise></r>",
         "<structure> has no 'ranges' attribute"},
        {"<r><task type=\"pairwise\"/><arguments><argument name=\"output-path\"/></arguments><dravex-parameters/>"
         "</r>",
         "<argument> has no 'value' attribute"},
        {"<r><task type=\"align\"/><arguments/><dravex-parameters/><align><structures/><align-threshold "
         "value=\"1\"/></align></r>",
         "<align> has no <average-structure> element"},
        {"<r><task type=\"average\"/><arguments/><dravex-parameters/><average><structures/></average></r>",
         "<average> has no <align-threshold> element"},
        {"<r><task type=\"pairwise\"/><arguments/><dravex-parameters><parameter name=\"p_top_k_gssu\" "
         "value=\"0\"/></dravex-parameters></r>",
         "p_top_k_gssu must be positive, but its value \"0\""},
        {"<r><task type=\"pairwise\"/><arguments/><dravex-parameters><parameter name=\"p_top_k_gssu\" "
         "value=\"0.7\"/></dravex-parameters></r>",
         "p_top_k_gssu must be positive, but its value \"0.7\" gives 0"},
        {"<r><task type=\"pairwise\"/><arguments/><dravex-parameters><parameter name=\"p_no_head_step_ratio_divisor\" "
         "value=\"-3\"/></dravex-parameters></r>",
         "p_no_head_step_ratio_divisor must be positive, but its value \"-3\""},
        {"<r><task type=\"pairwise\"/><arguments/><dravex-parameters><parameter name=\"p_early_termination\" "
         "value=\"abc\"/></dravex-parameters></r>",
         "p_early_termination must be positive, but its value \"abc\" gives 0"},
        {"<r><task type=\"pairwise\"/><arguments/><dravex-parameters><parameter name=\"p_top_k_gssu\" "
         "value=\"nan\"/></dravex-parameters></r>",
         "p_top_k_gssu must be positive"},
    };
    for (const tCase& c : cases) {
        options.clear();
        // Searches for a fragment because the expected texts are parts of longer messages. The
        // Problem call in the streamed part runs only when the check fails, and then reads the
        // file a second time.
        EXPECT_NE(Problem(c.xml).find(c.problem), std::string::npos)
            << "task file: " << c.xml << "\nreported: " << Problem(c.xml);
        // Nothing resets the parameters between cases, so a value stored by one case would also
        // fail the cases after it.
        EXPECT_EQ(CurrentParameters(), tDravexParameters{}) << "a rejected value is never stored";
    }
}

TEST_F(XmlTask, HugeParameterValuesSaturateInsteadOfOverflowing) {
    // Converting a double outside the range of int is undefined in C++, so these values must be
    // limited to that range: 1e300 and 99999999999999 give the largest int, -99999999999999 the
    // smallest. The negative value is accepted because p_neck_shift, unlike the other two, need
    // not be positive.
    Read(R"(<r><task type="pairwise"/><arguments/><dravex-parameters>
            <parameter name="p_top_k_gssu" value="1e300"/><parameter name="p_early_termination" value="99999999999999"/>
            <parameter name="p_neck_shift" value="-99999999999999"/></dravex-parameters><pairwise><structures/></pairwise></r>)");
    EXPECT_EQ(CurrentParameters().p_top_k_gssu, 2147483647);
    EXPECT_EQ(CurrentParameters().p_early_termination, 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would not give an int.
    EXPECT_EQ(CurrentParameters().p_neck_shift, -2147483647 - 1);
}

TEST_F(XmlTask, AFileThatCannotBeOpenedLeavesTheOptionsAlone) {
    options.insert({"help", boost::program_options::variable_value(boost::any(std::string()), false)});
    try {
        // Bypasses Read, which would create the file first. Old options may be dropped only once
        // the file has been opened; otherwise a failed open would lose the help entry checked
        // below.
        ReadXmlTask((dir / "missing.xml").string(), options, structures);
        FAIL() << "no problem reported";
    } catch (const cMessageError& e) {
        EXPECT_STREQ(e.what(), "Unable to open the XML input file.");
        EXPECT_TRUE(e.IsFixed());
    }
    EXPECT_EQ(options.count("help"), 1u);
}

// The same problems seen from the command line: one line on standard error, exit status 1.
TEST(XmlTaskMode, ProblemsEndTheRunWithTheParsingPrefix) {
    cScratchDir dir;
    struct tCase {
        // Null means that no file is written, so -x names a file that does not exist.
        const char* xml;
        std::string expectedErr;
    };
    const tCase cases[] = {
        {nullptr, std::string(kPrefix) + "Unable to open the XML input file.\n"},
        {"<r><task type=\"pairwise\"/><arguments/></r>",
         std::string(kPrefix) + "the element <r> has no <dravex-parameters> element\n"},
        {"<r><task type=\"pairwise\"/><arguments/><dravex-parameters><parameter name=\"p_early_termination\" "
         "value=\"0\"/></dravex-parameters><pairwise><structures/></pairwise></r>",
         std::string(kPrefix) + "the parameter p_early_termination must be positive, but its value \"0\" gives 0\n"},
    };
    for (const tCase& c : cases) {
        if (c.xml) WriteFile(dir / "task.xml", c.xml);
        const auto run = RunZelvanor("-x task.xml", dir.Path());
        EXPECT_EQ(run.status, 1) << c.expectedErr;
        // Compares the whole text, unlike the fragment search in the fixture test, so a second
        // line on standard error would fail the case.
        EXPECT_EQ(run.err, c.expectedErr);
        EXPECT_EQ(run.out, "");
        // Keeps one case's file from reaching the next. When no file was written, remove just
        // returns false.
        std::filesystem::remove(dir / "task.xml");
    }
}

TEST(XmlTaskMode, TheTaskFileReplacesTheCommandLineIncludingHelp) {
    cScratchDir dir;
    // -h was removed with the other command-line entries: the task of the file runs.
    WriteFile(dir / "task.xml", "<r><task type=\"all-to-all\"/><arguments><argument name=\"input-file\" "
                                "value=\"none.txt\"/></arguments><dravex-parameters/></r>");
    const auto run = RunZelvanor("-x task.xml -h", dir.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.find("Allowed options"), std::string::npos);
    // The missing list gives the run a recognisable end: this message shows that the file's task
    // was started, which the absence of help text alone would not.
    EXPECT_NE(run.err.find("none.txt could not be opened."), std::string::npos) << run.err;
}


// Relative names in a task file are resolved against the task file's folder, not the folder
// the program was started in; a name that cannot be opened says which folder that was.
TEST(XmlTaskMode, UnopenedRelativePathsNameTheTaskFilesFolder) {
    cScratchDir dir;
    std::filesystem::create_directories(dir / "tasks");
    // canonical needs an existing path, so the folder is created first. It also resolves symbolic
    // links, giving the form in which the messages are expected to name the folder.
    const std::string taskFolder = std::filesystem::canonical(dir / "tasks").string();
    const std::string pdb = std::string(ZELVANOR_EXAMPLES) + "/puzzles/rp21/21_solution_2_rpr";
    struct tCase {
        const char* name;
        std::string xml;
        std::vector<std::string> expectedFragments;
    };
    // The first case expects two messages from one run: an unopened configuration is just a
    // warning and the run goes on, then the missing structure file ends it with status 1.
    const tCase cases[] = {
        {"structure file",
         "<r><task type=\"pairwise\"/><arguments><argument name=\"configuration-file\" value=\"none.cfg\"/>"
         "<argument name=\"output-path\" value=\"out\"/><argument name=\"output-file-prefix\" value=\"r\"/>"
         "<argument name=\"log-file\" value=\"r.xml\"/>"
         "</arguments><dravex-parameters/><pairwise><structures>"
         "<structure id=\"a\" pdbfile=\"missing.pdb\" ssfile=\"" + pdb + ".out\" chain=\"A\" ranges=\"\" exclusions=\"\"/>"
         "<structure id=\"b\" pdbfile=\"" + pdb + ".pdb\" ssfile=\"" + pdb + ".out\" chain=\"A\" ranges=\"\" exclusions=\"\"/>"
         "</structures></pairwise></r>",
         {"warning: none.cfg: the run configuration cannot be opened; the default settings are used. Relative "
          "paths are resolved against " + taskFolder + ".\n",
          "missing.pdb could not be opened. Relative paths are resolved against " + taskFolder + ".\n"}},
        {"structure list",
         "<r><task type=\"all-to-all\"/><arguments><argument name=\"input-file\" value=\"none.txt\"/>"
         "</arguments><dravex-parameters/></r>",
         {"none.txt could not be opened. Relative paths are resolved against " + taskFolder + ".\n"}},
    };
    for (const tCase& c : cases) {
        // The file lies in tasks while the program starts in the parent folder, so the reported
        // folder shows which of the two was used.
        WriteFile(dir / "tasks" / "task.xml", c.xml);
        const auto run = RunZelvanor("-x tasks/task.xml", dir.Path());
        EXPECT_EQ(run.status, 1) << c.name;
        for (const std::string& fragment : c.expectedFragments)
            EXPECT_NE(run.err.find(fragment), std::string::npos) << c.name << "\n" << run.err;
    }
}

}  // namespace
}  // namespace zelvanor
