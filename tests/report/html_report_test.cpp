// The HTML report's parts that do not need a browser: the per-nucleotide figure the view is
// coloured by, and the view's data. The page in a browser is tested by html_report_browser.py.

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "../support/structure_builder.hpp"
#include "report/residue_figures.hpp"
#include "report/viewer_data.hpp"

namespace zelvanor {
namespace {

using namespace testing_support;

const cRNAStructure kReference = MakeStructure({{'A', "", "G", {0, 0, 0}}, {'A', "", "C", {10, 0, 0}}});
const cRNAStructure kModel = MakeStructure({{'A', "", "G", {1, 0, 0}}, {'A', "", "C", {10, 0, 4}}});

TEST(NearestReferenceDistances, AreTheDistancesOfEachPlacedNucleotideToTheNearestReferenceOne) {
    struct tCase {
        t3DCoords translation;
        std::vector<double> expected;  // by hand
    };
    const tCase cases[] = {
        {{0, 0, 0}, {1.0, 4.0}},
        {{-1, 0, 0}, {0.0, std::sqrt(17.0)}},   // (0,0,0) on the first; (9,0,4) to (10,0,0)
        // (5,0,-4) is sqrt(41) from both reference nucleotides; (14,0,0) is 4 from (10,0,0).
        {{4, 0, -4}, {std::sqrt(41.0), 4.0}},
    };
    for (const tCase& c : cases) {
        const std::vector<double> found = NearestReferenceDistances(kReference, kModel, IdentityMatrix(), c.translation);
        ASSERT_EQ(found.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) EXPECT_NEAR(found[i], c.expected[i], 1e-12) << i;
    }
}

TEST(NearestReferenceDistances, AreZeroForTheReferenceItself) {
    for (double d : NearestReferenceDistances(kReference, kReference, IdentityMatrix(), {})) EXPECT_EQ(d, 0.0);
}

TEST(ViewerDataJson, HoldsEachNucleotideWithItsDrawnAtomsValueAndPlacements) {
    tViewedStructure reference{"ref.pdb", &kReference, {}, {}};
    tMatrix3 turn = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    tViewedStructure model{"models/m</script>.pdb", &kModel, {{"dravex", turn, {1, 2, 3}}}, {1.0, NAN}};
    const std::string text = ViewerDataJson(reference, {model}, NearestReferenceFigure());
    // The data stands inside a script element: nothing in it may close one.
    EXPECT_EQ(text.find("</"), std::string::npos);
    const nlohmann::json data = nlohmann::json::parse(text);
    EXPECT_EQ(data["figure"]["low"], 0.0);
    EXPECT_EQ(data["figure"]["smallerIsBetter"], true);
    ASSERT_EQ(data["models"].size(), 1u);
    const nlohmann::json& m = data["models"][0];
    EXPECT_EQ(m["label"], "models/m</script>.pdb");
    EXPECT_EQ(m["placements"][0]["name"], "dravex");
    EXPECT_EQ(m["placements"][0]["rotation"], (nlohmann::json{0, -1, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(m["placements"][0]["translation"], (nlohmann::json{1, 2, 3}));
    // [chain, name, "chain:number", value, [atom, x, y, z, ...]]: the file's coordinates, the
    // placement is the page's to apply.
    ASSERT_EQ(m["residues"].size(), 2u);
    EXPECT_EQ(m["residues"][0], nlohmann::json::parse(R"(["A","G","A:1",1,["P",1,0,1,"C4'",1,0,0]])"));
    EXPECT_EQ(m["residues"][1], nlohmann::json::parse(R"(["A","C","A:2",null,["P",10,0,5,"C4'",10,0,4]])"));
    EXPECT_TRUE(data["reference"]["placements"].empty());
    EXPECT_EQ(data["reference"]["residues"].size(), 2u);
}

}  // namespace
}  // namespace zelvanor
