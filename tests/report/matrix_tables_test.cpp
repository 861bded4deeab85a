/*
 * Checks how a square matrix of named distances is written as TSV and as JSON. Both writers first
 * make the names unique, and numbers are written so that reading them back gives the same double.
 * The shared sample matrix repeats a name and is not symmetric, so mixed up labels or swapped rows
 * and columns would be noticed.
 */
#include "report/matrix_tables.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zelvanor {
namespace {

struct tNamesCase {
    std::vector<std::string> given;
    std::vector<std::string> expected;
};

class UniqueNamesTest : public testing::TestWithParam<tNamesCase> {};

TEST_P(UniqueNamesTest, EveryColumnGetsItsOwnName) { EXPECT_EQ(UniqueNames(GetParam().given), GetParam().expected); }

// A name that occurs once stays as it is, while each repeat gets its position counted from 1:
// "1_bu-AB" at positions 1, 3 and 4 becomes _1, _3 and _4. If the result is taken, as "x_3" is,
// another underscore is added. Tabs and line breaks become spaces, as they would break the table.
INSTANTIATE_TEST_SUITE_P(Cases, UniqueNamesTest,
                         testing::Values(tNamesCase{{"1_so-AB", "3_so-A"}, {"1_so-AB", "3_so-A"}},
                                         tNamesCase{{"1_bu-AB", "1_so-AB", "1_bu-AB", "1_bu-AB"},
                                                    {"1_bu-AB_1", "1_so-AB", "1_bu-AB_3", "1_bu-AB_4"}},
                                         // A given name that already reads like a numbered repeat keeps it.
                                         tNamesCase{{"x", "x_3", "x"}, {"x_1", "x_3", "x_3_"}},
                                         tNamesCase{{"a\tb", "c\nd"}, {"a b", "c d"}}, tNamesCase{{}, {}}));

TEST(ExactNumberTest, ReadsBackAsTheSameDouble) {
    // Compared for exact equality, since a difference in the last bit already counts as a loss.
    for (double value : {0.0, 0.487286123456789, 4.8, 1e-300, 123456789.125, 1.0 / 3.0})
        EXPECT_EQ(std::stod(ExactNumber(value)), value) << ExactNumber(value);
    EXPECT_EQ(ExactNumber(0.5), "0.5");
    EXPECT_EQ(ExactNumber(std::numeric_limits<double>::infinity()), "inf");
}

const tNamedMatrix kMatrix{{"s-A", "t-A", "s-A"}, {0.0, 1.0 / 3.0, 2.5, 0.25, 0.0, 7.0, 2.5, 1e-7, 0.0}};

TEST(MatrixTsvTest, HeaderRowNameColumnAndEveryCell) {
    EXPECT_EQ(MatrixTsv(kMatrix),
              "name\ts-A_1\tt-A\ts-A_3\n"
              "s-A_1\t0\t0.3333333333333333\t2.5\n"
              "t-A\t0.25\t0\t7\n"
              "s-A_3\t2.5\t1e-07\t0\n");
}

TEST(MatrixJsonTest, ParsesBackToTheNamesAndTheExactCells) {
    const std::string text = MatrixJson(kMatrix);
    ASSERT_EQ(text.back(), '\n');
    const nlohmann::json json = nlohmann::json::parse(text);
    EXPECT_EQ(json.at("names").get<std::vector<std::string>>(), (std::vector<std::string>{"s-A_1", "t-A", "s-A_3"}));
    const auto rows = json.at("matrix").get<std::vector<std::vector<double>>>();
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(rows[i].size(), 3u);
        // At(i, j) has to match row i, column j of the JSON; 1/3 at (0, 1) against 0.25 at (1, 0)
        // would reveal a transposed matrix.
        for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(rows[i][j], kMatrix.At(i, j)) << i << "," << j;
    }
}

TEST(MatrixJsonTest, NonFiniteDistanceIsNullAndBadTextStillWrites) {
    // The byte e9 on its own is not valid UTF-8, so it comes back as the replacement character
    // U+FFFD. JSON has no number for infinity, which is why the cell becomes null.
    const tNamedMatrix odd{{"caf\xe9"}, {std::numeric_limits<double>::infinity()}};
    const nlohmann::json json = nlohmann::json::parse(MatrixJson(odd));
    EXPECT_TRUE(json.at("matrix")[0][0].is_null());
    EXPECT_EQ(json.at("names")[0].get<std::string>(), "caf\xef\xbf\xbd");
}

}  // namespace
}  // namespace zelvanor
