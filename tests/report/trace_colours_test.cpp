/*
 * Pins the trace colours to exact values, from the random generator through hue spacing to the
 * final RGB text. MakeTraceColours takes its draws from the generator passed in and leaves it
 * advanced, so a result depends on the calls made before it. Tests that expect fixed colours
 * therefore start with a new cColourGenerator.
 */
#include "report/trace_colours.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvanor {
namespace {

TEST(ColourGenerator, StartsAtOneAndFollowsTheLinearCongruence) {
    cColourGenerator generator;
    // state 1 -> 1*214013+2531011 = 2745024, >>16 = 41; then 18467, 6334, 26500.
    EXPECT_EQ(generator.Next(), 41);
    EXPECT_EQ(generator.Next(), 18467);
    EXPECT_EQ(generator.Next(), 6334);
    EXPECT_EQ(generator.Next(), 26500);
}

TEST(ColourGenerator, WrapsModuloTwoToThe32AndStaysInRange) {
    cColourGenerator generator;
    for (int i = 0; i < 100000; ++i) {
        const int value = generator.Next();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
    }
}

TEST(MakeTraceColours, SevenInputsStepFiftyOneGiveEightColoursFromAFreshGenerator) {
    // Hues 0, 51, ..., 357; draws (41, 18467) give saturation 90 and lightness 55, and so on.
    cColourGenerator generator;
    const std::vector<std::string> colours = MakeTraceColours(7, generator);
    const std::vector<std::string> expected = {"[242,35,35]",  "[244,214,48]", "[91,247,25]", "[45,247,155]",
                                               "[35,165,252]", "[96,48,244]",  "[249,28,226]", "[244,7,20]"};
    EXPECT_EQ(colours, expected);
}

TEST(MakeTraceColours, TheRunsGeneratorIsNeverReseeded) {
    cColourGenerator fresh;
    const auto first = MakeTraceColours(7, fresh);
    const auto second = MakeTraceColours(7, fresh);
    // The first call makes eight colours from two draws each, so the second continues at draw 17;
    // only a new generator gives the first list again.
    EXPECT_NE(first, second);
    cColourGenerator again;
    EXPECT_EQ(MakeTraceColours(7, again), first);
}

TEST(MakeTraceColours, CountsOfHues) {
    struct tCase {
        int inputs;
        std::size_t generated;
    };
    // The hue step is 360 / inputs in whole degrees, and hues run from 0 while below 360. For 100
    // inputs the step is 3, which gives 120 colours, more than were asked for.
    for (const tCase& c : {tCase{1, 1}, tCase{2, 2}, tCase{3, 3}, tCase{7, 8}, tCase{100, 120}, tCase{360, 360}}) {
        cColourGenerator generator;
        EXPECT_EQ(MakeTraceColours(c.inputs, generator).size(), c.generated) << c.inputs << " inputs";
    }
}

TEST(MakeTraceColours, MoreThan360InputsStillEndAndColourEveryInput) {
    cColourGenerator generator;
    const auto colours = MakeTraceColours(400, generator);
    ASSERT_EQ(colours.size(), 400u);
    // Whole-number division makes 360 / 400 zero, a step that would never reach 360. Past 360
    // inputs the colours repeat instead: index 399 matches 399 - 360 = 39.
    EXPECT_EQ(colours[360], colours[0]);
    EXPECT_EQ(colours[399], colours[39]);
    cColourGenerator none;
    EXPECT_TRUE(MakeTraceColours(0, none).empty());
}

TEST(HslToRgbText, KnownValues) {
    struct tCase {
        float h, s, l;
        const char* text;
    };
    const tCase cases[] = {
        {0, 100, 50, "[255,0,0]"},      {120, 100, 50, "[0,255,0]"},   {240, 100, 50, "[0,0,255]"},
        {0, 0, 50, "[127,127,127]"},    {60, 100, 25, "[127,127,0]"},  {300, 90, 55, "[242,35,242]"},
        {200, 50, 75, "[158,201,221]"}, {180, 95, 52, "[15,247,247]"}, {51, 91, 58, "[244,214,48]"},
    };
    // Half of 255 is 127.5 and the table expects 127, so rounding it up would fail the grey case.
    // Hue 51 with 91 and 58 is the second colour of the seven-input list.
    for (const tCase& c : cases) EXPECT_EQ(HslToRgbText(c.h, c.s, c.l), c.text) << c.h << "," << c.s << "," << c.l;
}

}  // namespace
}  // namespace zelvanor
