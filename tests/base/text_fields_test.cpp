#include "base/text_fields.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace zelvanor {
namespace {

// The bits of strtod's value: number fields must read as the C library reads them, to the last
// bit, whatever shortcut the reader takes.
std::uint64_t Bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST(TextFields, NumbersReadToTheBitAsStrtodReadsThem) {
    const char* const cases[] = {"  26.596", "-123.457", "   0.000", "  -0.000", "-0", "+7.5", "  1e3", "1.5E-2",
                                 "0.1",      "0.3",      "1234.567", "99999999999999.9", "123456789012345.6",
                                 "9007199254740993", "0.000000000000001", "  12.5x1", "007.250", "-.5", "5.",
                                 "1e400",    "1e-400",   "4.9e-324", "",        ".",      "-",     "1.2.3",
                                 "\t5.25",  "  ",       "1.5 ",     "-7.125e1"};
    for (const char* text : cases)
        EXPECT_EQ(Bits(text::ToDouble(text)), Bits(std::strtod(text, nullptr))) << '"' << text << '"';

    // Coordinates as PDB files write them, with every number of digits before the point.
    std::mt19937_64 generator(7);
    for (int n = 0; n < 100000; ++n) {
        const long long thousandths = static_cast<long long>(generator() % 2000000000ULL) - 1000000000LL;
        const int decimals = static_cast<int>(generator() % 6);
        char text[40];
        std::snprintf(text, sizeof text, "%8.*f", decimals, static_cast<double>(thousandths) / 1000.0);
        ASSERT_EQ(Bits(text::ToDouble(text)), Bits(std::strtod(text, nullptr))) << '"' << text << '"';
    }
}

// The reading of "%8.3f" fields takes every field printf writes in that layout and gives
// strtod's value; anything else it leaves to the general reading.
TEST(TextFields, ThousandthsFieldsReadAsStrtodReadsThem) {
    struct tCase {
        const char* text;
        bool taken;
    };
    const tCase cases[] = {
        {"  26.596", true},  {"-123.457", true},  {"   0.000", true},  {"  -0.000", true},  {"1234.567", true},
        {"   -.500", true},  {"    .125", true},  {"  26.59 ", false}, {" 26.5960", false}, {"  +1.000", false},
        {"  - 1.00", false}, {"1 23.456", false}, {"12345.67", false}, {" 26.596", false},  {"", false},
        {"  1e3.00", false}, {"  12.3x6", false},
    };
    for (const tCase& c : cases) {
        double value = 0.0;
        EXPECT_EQ(text::ReadThousandths(c.text, value), c.taken) << '"' << c.text << '"';
        if (c.taken) {
            EXPECT_EQ(Bits(value), Bits(std::strtod(c.text, nullptr))) << '"' << c.text << '"';
        }
    }
    std::mt19937_64 generator(11);
    for (int n = 0; n < 100000; ++n) {
        const long long thousandths = static_cast<long long>(generator() % 20000000ULL) - 10000000LL;
        char text[40];
        std::snprintf(text, sizeof text, "%8.3f", static_cast<double>(thousandths) / 1000.0);
        double value = 0.0;
        const bool taken = text::ReadThousandths(text, value);
        // Every value printf writes in eight characters is taken.
        ASSERT_EQ(taken, std::strlen(text) == 8) << '"' << text << '"';
        if (taken) {
            ASSERT_EQ(Bits(value), Bits(std::strtod(text, nullptr))) << '"' << text << '"';
        }
    }
}

}  // namespace
}  // namespace zelvanor
