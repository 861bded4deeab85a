/*
 * Checks a progress display that redraws one line of text on a stream. LineText is tested on its
 * own with given counts and seconds, so those cases need no clock. The other tests run the display
 * on a string stream and look at the characters it wrote, including those written when it is
 * destroyed.
 */
#include "report/progress.hpp"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace zelvanor {
namespace {

struct tLineCase {
    long done;
    long total;
    double seconds;
    std::string expected;
};

class ProgressLineTest : public testing::TestWithParam<tLineCase> {};

TEST_P(ProgressLineTest, CountRateAndTimeLeft) {
    const tLineCase& c = GetParam();
    EXPECT_EQ(cProgress::LineText("Cells", c.done, c.total, c.seconds), c.expected);
}

// The rate is done / seconds and the time left is the remaining count over that rate: 5 of 10 in 2
// s gives 2.5/s, and 5 / 2.5 leaves 2 s. From one minute on, two units are shown, so 3600 s reads
// "1 h 0 min". A complete count shows the time taken.
INSTANTIATE_TEST_SUITE_P(Cases, ProgressLineTest,
                         testing::Values(tLineCase{0, 10, 0.0, "Cells: 0/10"},
                                         // Too early for a rate worth showing.
                                         tLineCase{3, 10, 0.2, "Cells: 3/10"},
                                         tLineCase{5, 10, 2.0, "Cells: 5/10, 2.5/s, about 2 s left"},
                                         tLineCase{300, 900, 10.0, "Cells: 300/900, 30/s, about 20 s left"},
                                         tLineCase{1, 3601, 1.0, "Cells: 1/3601, 1/s, about 1 h 0 min left"},
                                         tLineCase{10, 130, 5.0, "Cells: 10/130, 2/s, about 1 min 0 s left"},
                                         tLineCase{10, 10, 4.0, "Cells: 10/10, 2.5/s, took 4 s"}));

TEST(Progress, DisabledWritesNothing) {
    std::ostringstream out;
    {
        cProgress progress(out, "Cells", 3, false);
        for (int k = 0; k < 3; ++k) progress.Advance();
        progress.Interrupt();
        progress.Finish();
    }
    EXPECT_EQ(out.str(), "");
}

TEST(Progress, EnabledRedrawsOneLineAndEndsIt) {
    std::ostringstream out;
    {
        cProgress progress(out, "Cells", 3, true);
        for (int k = 0; k < 3; ++k) progress.Advance();
        progress.Finish();
    }
    const std::string text = out.str();
    // A carriage return without a line feed moves back to the start of the line, so each drawing
    // overwrites the one before.
    EXPECT_EQ(text.rfind("\rCells: 0/3", 0), 0u) << text;
    EXPECT_NE(text.find("\rCells: 3/3"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
    // The only line feed is the last character, so destroying the object after Finish must not add
    // a second one.
    EXPECT_EQ(text.find('\n'), text.size() - 1);
}

TEST(Progress, AnInterruptedLineIsBlankedAndAFailedRunStillEndsTheLine) {
    std::ostringstream out;
    {
        cProgress progress(out, "Cells", 4, true);
        progress.Interrupt();
    }
    // "Cells: 0/4" is ten characters wide.
    EXPECT_EQ(out.str(), "\rCells: 0/4\r" + std::string(10, ' ') + "\r\n");
}

}  // namespace
}  // namespace zelvanor
