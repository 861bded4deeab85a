/*
 * Checks the text helpers of the SVG report: escaping, label shortening, number formatting, and
 * the reading of merge orders and colour texts, which must throw cMessageError on malformed input.
 */
#include "report/svg_text.hpp"

#include <string>

#include <gtest/gtest.h>

#include "report/svg_tree.hpp"
#include "report/viewer_scripts.hpp"
#include "base/message_error.hpp"

namespace zelvanor {
namespace {

TEST(SvgText, EscapesMarkupAndKeepsOnlyValidUtf8) {
    EXPECT_EQ(SvgEscaped("a<b & \"c\" 'd'>"), "a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;");
    EXPECT_EQ(SvgEscaped("caf\xc3\xa9"), "caf\xc3\xa9");
    EXPECT_EQ(SvgEscaped("caf\xe9 x"), "caf? x");
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \x01 escape.
    EXPECT_EQ(SvgEscaped(std::string("a\x01" "b")), "a b");
}

TEST(SvgText, ShortLabelsKeepBothEnds) {
    EXPECT_EQ(ShortLabel("short", 11), "short");
    EXPECT_EQ(ShortLabel("abcdefghijklmnopqrstuvwxyz", 11), "abcd...wxyz");
    // A two-byte character at the cut is not split.
    const std::string label = ShortLabel("ab\xc3\xa9" "cdefghijklmnop\xc3\xa9xyz", 11);
    // SvgEscaped replaces invalid bytes with ?, so an unchanged label proves no character was
    // halved; the last four bytes of the input start inside its second two-byte character.
    EXPECT_EQ(SvgEscaped(label), label);
}

TEST(SvgText, Numbers) {
    EXPECT_EQ(SvgNumber(12.5), "12.5");
    EXPECT_EQ(SvgNumber(3.0), "3");
    EXPECT_EQ(SvgNumber(-0.001), "0");
    EXPECT_EQ(SvgNumber(1.23456), "1.23");
}

TEST(MergeTree, OrdersThatCannotBeDrawnAreRefused) {
    const std::vector<std::string> names = {"a", "b", "c"};
    const std::vector<double> distances = {0.1, 0.2, 0.3};
    for (const char* order : {"", "((0-1)", "(0-1))", "(0-7)", "(0+1)", "(a-b)", "((0-1)-2)x"})
        EXPECT_THROW(MergeTreeSvg(order, names, distances), cMessageError) << order;
    // Same names and distances as above, so the refusals come from the order text alone.
    EXPECT_NO_THROW(MergeTreeSvg("((0-1)-2)", names, distances));
}

TEST(ViewerScripts, TraceColourTexts) {
    EXPECT_EQ(ParseRgbText("[242,35,35]"), (tRgb{242, 35, 35}));
    for (const char* text : {"[1,2]", "[1,2,3]x", "RED", ""}) EXPECT_THROW(ParseRgbText(text), cMessageError) << text;
}

}  // namespace
}  // namespace zelvanor
