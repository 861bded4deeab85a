// --html on score, compare and matrix: the page holds what the run computed, and every other
// output of the run is the same with and without it.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "../support/files.hpp"
#include "../support/run_zelvanor.hpp"
#include "report/viewer_asset.hpp"

namespace zelvanor {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// Runs the program on the rp01 example structures and reads back the page that --html writes. One
// test runs each command twice, plain and with the page, and compares the console text and files.
// The other two take the page apart with string searches, a regular expression and its embedded
// JSON, and check it against the JSON or SVG written by the same run. Input paths are relative to
// the examples folder, while results go to a scratch folder that each test or case makes for
// itself.
const fs::path kExamples = ZELVANOR_EXAMPLES;
const std::string kRp01 = "puzzles/rp01/";
const std::string kReference = kRp01 + "1_solution_0_rpr.pdb";

// The view's data of a page.
nlohmann::json ViewData(const std::string& html) {
    // A page without this element gives JSON null, which callers use to tell that there is no
    // view. Malformed JSON inside the element throws and so fails the test.
    const std::string start = "<script type=\"application/json\" id=\"zelvanor-view-data\">";
    const std::size_t from = html.find(start);
    if (from == std::string::npos) return nullptr;
    const std::size_t begin = from + start.size();
    return nlohmann::json::parse(html.substr(begin, html.find("</script>", begin) - begin));
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    // The search resumes one character after the last hit, not after its end, so overlapping
    // occurrences count separately: "aa" is found twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

TEST(HtmlReportCommand, EveryOtherOutputIsTheSameWithAndWithoutIt) {
    struct tCase {
        std::string arguments;  // the files written are named in the scratch folder
        std::vector<std::string> files;
        bool needsViewer;
    };
    const tCase cases[] = {
        {"score " + kReference + " " + kRp01 + " --tsv s.tsv --json s.json", {"s.tsv", "s.json"}, true},
        {"compare " + kReference + " " + kRp01 + "1_bujnicki_2_rpr.pdb --json c.json", {"c.json"}, true},
        {"matrix " + kRp01 + " --tsv m.tsv --json m.json --svg m.svg", {"m.tsv", "m.json", "m.svg"}, false},
    };
    for (const tCase& c : cases) {
        // Skips this case alone instead of the whole test, so matrix, which needs no viewer, is
        // still checked in a build without one.
        if (c.needsViewer && ViewerScript().empty()) continue;
        cScratchDir scratch;
        const fs::path plain = scratch / "plain", reported = scratch / "reported";
        fs::create_directories(plain);
        fs::create_directories(reported);
        auto inFolder = [&](const fs::path& dir) {
            std::string arguments = c.arguments;
            // Points each output name at the run's own folder. The leading space in the pattern
            // ties the match to the start of an argument, so the tail of a longer path is left
            // alone.
            for (const std::string& file : c.files)
                arguments = std::regex_replace(arguments, std::regex(" " + file), " " + Quoted(dir / file));
            return arguments;
        };
        const tRun without = RunZelvanor(inFolder(plain), kExamples, plain);
        const tRun with = RunZelvanor(inFolder(reported) + " --html " + Quoted(reported / "r.html"), kExamples, reported);
        // Without a good plain run there is nothing to compare with, so this one ends the test,
        // while the checks on the reported run let it go on.
        ASSERT_EQ(without.status, 0) << c.arguments << without.err;
        EXPECT_EQ(with.status, 0) << c.arguments << with.err;
        // The two runs write to different folders, so this also requires that the console text
        // does not name the output paths.
        EXPECT_EQ(with.out, without.out) << c.arguments;
        EXPECT_EQ(with.err, without.err) << c.arguments;
        for (const std::string& file : c.files)
            EXPECT_EQ(ReadFile(reported / file), ReadFile(plain / file)) << c.arguments << " " << file;
        const std::string html = ReadFile(reported / "r.html");
        EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u) << c.arguments;
        // The page needs nothing from elsewhere: no linked style sheet, script or font.
        EXPECT_EQ(html.find("<link"), std::string::npos);
        EXPECT_EQ(html.find("<script src"), std::string::npos);
        EXPECT_EQ(html.find("@import"), std::string::npos);
    }
}

TEST(HtmlReportCommand, ScorePageHoldsTheRankingTheModelsAndWhyOneFailed) {
    if (ViewerScript().empty()) GTEST_SKIP() << "built without the 3-D viewer (no npm)";
    cScratchDir dir;
    WriteFile(dir / "broken.pdb", "nothing here\n");
    const tRun run = RunZelvanor("score --keep-going " + kReference + " " + kRp01 + "1_bujnicki_1_rpr.pdb " + kReference +
                                     " " + Quoted(dir / "broken.pdb") + " --json " + Quoted(dir / "s.json") +
                                     " --html " + Quoted(dir / "r.html"),
                                 kExamples, dir.Path());
    // The broken file makes the status 1, yet with --keep-going the page and the JSON must still
    // be written, as both are read next.
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string html = ReadFile(dir / "r.html");
    const nlohmann::json scores = nlohmann::json::parse(ReadFile(dir / "s.json"));

    // One row per model, in the JSON's order, each with the full file name.
    const std::regex rowName("<tr data-view=\"(-?[0-9]+)\"[^>]*><td class=\"number\"[^>]*>[0-9]*</td><th scope=\"row\">"
                             "([^<]*)</th>|<tr data-view=\"-1\" class=\"failed\"><td data-value=\"\"></td>"
                             "<th scope=\"row\">([^<]*)</th>");
    std::vector<std::string> names;
    // The name is in group 2 for a scored row and in group 3 for a failed one. Asking which group
    // matched, not which is empty, keeps an empty name visible as an error.
    for (auto it = std::sregex_iterator(html.begin(), html.end(), rowName); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[2].matched ? (*it)[2].str() : (*it)[3].str());
    // Two scored rows and one failed; the count must hold before names is indexed below.
    ASSERT_EQ(names.size(), 3u) << html.substr(0, 4000);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(names[i], scores["models"][i]["model"]) << i;
    EXPECT_NE(html.find("not scored: " + (dir / "broken.pdb").string() + " is not a structure file"),
              std::string::npos);
    EXPECT_EQ(Count(html, "class=\"failed\""), 1u);
    // Every figure's header says what it is.
    for (const char* key : {"distance", "p_value", "psi", "pid", "nucleotides"})
        EXPECT_NE(html.find(std::string("\">") + key + "</button>"), std::string::npos) << key;
    EXPECT_NE(html.find("title=\"d(reference, model), the dravex distance of the superposed GSSUs; 0 for identical "
                        "structures. Lower is better.\">distance</button>"),
              std::string::npos);
    EXPECT_NE(html.find("within 4 Å. Higher is better.\">psi</button>"), std::string::npos);

    // The view has the two models that loaded; the reference scored as a model lies on itself.
    const nlohmann::json view = ViewData(html);
    ASSERT_TRUE(view.is_object());
    ASSERT_EQ(view["models"].size(), 2u);
    EXPECT_EQ(view["reference"]["label"], kReference);
    for (const nlohmann::json& model : view["models"]) {
        const bool isReference = model["label"] == kReference;
        // Stays 0 if no JSON entry has this label, so a view model unknown to the JSON fails the
        // size check unless it has no residues.
        std::size_t nucleotides = 0;
        for (const nlohmann::json& entry : scores["models"])
            if (entry["model"] == model["label"]) nucleotides = entry["nucleotides"];
        ASSERT_EQ(model["residues"].size(), nucleotides) << model["label"];
        for (const nlohmann::json& residue : model["residues"]) {
            // Checked first because get<double>() below throws on anything but a number, null
            // included.
            ASSERT_TRUE(residue[3].is_number());
            if (isReference) {
                EXPECT_EQ(residue[3], 0) << residue[2];
            }
            EXPECT_GE(residue[3].get<double>(), 0.0);
        }
    }
    // The viewer's licence travels with it.
    EXPECT_NE(html.find("3Dmol.js"), std::string::npos);
    EXPECT_NE(html.find("Redistributions of source code must retain the above copyright"), std::string::npos);
}

TEST(HtmlReportCommand, MatrixPageHoldsTheMatrixAndTheHeatMap) {
    cScratchDir dir;
    const tRun run = RunZelvanor("matrix " + kRp01 + " --svg " + Quoted(dir / "m.svg") + " --html " +
                                     Quoted(dir / "m.html"),
                                 kExamples, dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string html = ReadFile(dir / "m.html");
    std::string svg = ReadFile(dir / "m.svg");
    // Drops the XML declaration, which has no place inside HTML. The rest must appear in the page
    // byte for byte.
    svg = svg.substr(svg.find("?>") + 2);
    EXPECT_NE(html.find(svg), std::string::npos);
    // Five structures: five rows of five distances, the diagonal 0.
    EXPECT_EQ(Count(html, "<tr><th scope=\"row\">"), 5u);
    EXPECT_EQ(Count(html, "<td class=\"number\""), 25u);
    // A lower bound, since two different structures could also be so close that their distance
    // prints as 0.0000.
    EXPECT_GE(Count(html, ">0.0000</td>"), 5u);
    EXPECT_EQ(ViewData(html), nullptr);  // no 3-D view without a reference
}

}  // namespace
}  // namespace zelvanor
