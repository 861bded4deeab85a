#include "base/short_text.hpp"

#include <cstring>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace zelvanor {
namespace {

// Each text must come back whole, terminated for C, and equal only to itself, whether it is
// empty, fills the whole room (where the length byte is the terminator) or holds a NUL.
TEST(ShortText, KeepsEveryTextThatFitsWholeAndApart) {
    const std::string texts[] = {"", "A", " C4'", "123456789012345", std::string("A\0B", 3), "12345678901234"};
    for (const std::string& text : texts) {
        const cShortText kept(text);
        EXPECT_EQ(kept.size(), text.size()) << text;
        EXPECT_EQ(kept.view(), std::string_view(text)) << text;
        EXPECT_EQ(std::strlen(kept.c_str()), std::strlen(text.c_str())) << text;
        EXPECT_EQ(kept.str(), text);
        for (const std::string& other : texts) EXPECT_EQ(kept == cShortText(other), text == other) << text << other;
    }
    cShortText reused("123456789012345");
    reused = "P";
    EXPECT_EQ(reused, cShortText("P"));  // no trace of the longer text it held
    EXPECT_LT(cShortText("C4'"), cShortText("P"));
}

TEST(ShortText, RefusesALongerTextWithAMessage) {
    try {
        cShortText("1234567890123456");
        ADD_FAILURE() << "no exception";
    } catch (const cMessageError& e) {
        EXPECT_STREQ(e.what(), "the text \"1234567890123456\" is longer than the 15 characters an atom's name, "
                               "number or element may have");
    }
}

}  // namespace
}  // namespace zelvanor
