#include "base/quoted_value.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zelvanor {
namespace {

TEST(QuotedValue, ShortValuesWholeLongOnesCutAtFortyEightBytes) {
    EXPECT_EQ(text::QuotedValue(""), "\"\"");
    EXPECT_EQ(text::QuotedValue("C4'"), "\"C4'\"");
    EXPECT_EQ(text::QuotedValue("2/x", '\''), "'2/x'");
    const std::string exact(48, 'a');
    EXPECT_EQ(text::QuotedValue(exact), "\"" + exact + "\"");
    EXPECT_EQ(text::QuotedValue(exact + "b"), "\"" + exact + "...\"");
    // A name of a megabyte gives a message line of a readable length.
    EXPECT_EQ(text::QuotedValue(std::string(1 << 20, 'x')), "\"" + std::string(48, 'x') + "...\"");
}

TEST(QuotedValue, ACutNeverSplitsAUtf8Character) {
    // 47 bytes, then "Å" (two bytes: 0xC3 0x85) across the cut: the cut moves before it.
    const std::string value = std::string(47, 'a') + "\xC3\x85" + "bc";
    EXPECT_EQ(text::QuotedValue(value), "\"" + std::string(47, 'a') + "...\"");
    // "Å" within the first 48 bytes stays whole.
    const std::string before = std::string(46, 'a') + "\xC3\x85" + "bc";
    EXPECT_EQ(text::QuotedValue(before), "\"" + std::string(46, 'a') + "\xC3\x85...\"");
}

}  // namespace
}  // namespace zelvanor
