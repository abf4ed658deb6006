#include "Toolbox.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct ConversionCase {
    const char* name;
    const char* text;
    int format;
    bool wide;
    bool ok;
    int64_t value;  // expected value (ok) or error code (failure)
};

// Test names and failure messages show the case by its name.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

const ConversionCase kCases[] = {
    {"decimal", "1234", TOOLBOX_FMT_UNSIGNED, false, true, 1234},
    {"decimal_blanks_trimmed", "  42 ", TOOLBOX_FMT_UNSIGNED, false, true, 42},
    {"signed_negative", "-32768", TOOLBOX_FMT_DECIMAL, false, true, -32768},
    {"signed_below_range", "-32769", TOOLBOX_FMT_DECIMAL, false, false, TOOLBOX_ERR_RANGE},
    {"unsigned_upper", "65535", TOOLBOX_FMT_UNSIGNED, false, true, 65535},
    {"unsigned_above", "65536", TOOLBOX_FMT_UNSIGNED, false, false, TOOLBOX_ERR_RANGE},
    {"unsigned_negative", "-1", TOOLBOX_FMT_UNSIGNED, false, false, TOOLBOX_ERR_NOT_UNSIGNED},
    {"unsigned_letters", "12a", TOOLBOX_FMT_UNSIGNED, false, false, TOOLBOX_ERR_NOT_UNSIGNED},
    {"signed_letters", "1x", TOOLBOX_FMT_DECIMAL, false, false, TOOLBOX_ERR_NOT_SIGNED},
    {"signed_lone_sign", "-", TOOLBOX_FMT_DECIMAL, false, false, TOOLBOX_ERR_NOT_SIGNED},
    {"hex", "fF", TOOLBOX_FMT_HEX, false, true, 255},
    {"hex_upper", "FFFF", TOOLBOX_FMT_HEX, false, true, 65535},
    {"hex_over", "10000", TOOLBOX_FMT_HEX, false, false, TOOLBOX_ERR_RANGE},
    {"hex_bad", "FG", TOOLBOX_FMT_HEX, false, false, TOOLBOX_ERR_NOT_HEX},
    {"octal", "777", TOOLBOX_FMT_OCTAL, false, true, 511},
    {"octal_bad_digit", "78", TOOLBOX_FMT_OCTAL, false, false, TOOLBOX_ERR_NOT_OCTAL},
    {"bcd", "1234", TOOLBOX_FMT_BCD, false, true, 0x1234},
    {"bcd_bad", "12F", TOOLBOX_FMT_BCD, false, false, TOOLBOX_ERR_NOT_BCD},
    {"bcd_over", "10000", TOOLBOX_FMT_BCD, false, false, TOOLBOX_ERR_RANGE},
    {"empty", "", TOOLBOX_FMT_UNSIGNED, false, false, TOOLBOX_ERR_EMPTY},
    {"blanks_only", "   ", TOOLBOX_FMT_UNSIGNED, false, false, TOOLBOX_ERR_NOT_ENTERED},
    {"format_8_fails", "1", 8, false, false, TOOLBOX_ERR_NOT_ENTERED},
    {"format_9_fails", "1", 9, false, false, TOOLBOX_ERR_NOT_ENTERED},
    {"long_unsigned_max", "4294967295", TOOLBOX_FMT_UNSIGNED, true, true, -1},
    {"long_unsigned_over", "4294967296", TOOLBOX_FMT_UNSIGNED, true, false, TOOLBOX_ERR_RANGE},
    {"long_signed_min", "-2147483648", TOOLBOX_FMT_DECIMAL, true, true, INT32_MIN},
    {"long_hex", "DEADBEEF", TOOLBOX_FMT_HEX, true, true, int32_t(0xDEADBEEF)},
    {"long_octal_over", "40000000000", TOOLBOX_FMT_OCTAL, true, false, TOOLBOX_ERR_RANGE},
    {"long_many_digits", "999999999999999999999999", TOOLBOX_FMT_UNSIGNED, true, false,
     TOOLBOX_ERR_RANGE},
    // Digits alone, read in one pass, around the longest such text and the ranges' edges.
    {"leading_zeros", "000065535", TOOLBOX_FMT_UNSIGNED, false, true, 65535},
    {"signed_format_digits_above", "65536", TOOLBOX_FMT_DECIMAL, false, false, TOOLBOX_ERR_RANGE},
    {"signed_format_long_upper", "4294967295", TOOLBOX_FMT_DECIMAL, true, true, -1},
    {"twelve_digits", "999999999999", TOOLBOX_FMT_UNSIGNED, true, false, TOOLBOX_ERR_RANGE},
    {"thirteen_digits_zeros", "0000004294967", TOOLBOX_FMT_UNSIGNED, true, true, 4294967},
    {"digits_then_blank", "12 ", TOOLBOX_FMT_UNSIGNED, false, true, 12},
    {"digits_then_letter", "12b", TOOLBOX_FMT_DECIMAL, false, false, TOOLBOX_ERR_NOT_SIGNED},
};

class ToolboxConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ToolboxConversion, ConvertsOrReportsCode)
{
    const ConversionCase& c = GetParam();
    CToolbox toolbox;
    int32_t out = 0x5A5A5A5A;
    int error = -1;
    bool ok = c.wide ? toolbox.StringtoLongValue(c.text, &out, c.format, &error)
                     : toolbox.StringtoValue(c.text, &out, c.format, &error);
    ASSERT_EQ(ok, c.ok);
    if (c.ok)
        EXPECT_EQ(out, static_cast<int32_t>(c.value));
    else {
        EXPECT_EQ(error, c.value);
        EXPECT_EQ(out, 0x5A5A5A5A) << "a failed conversion leaves the output alone";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ToolboxConversion, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ToolboxConversion, NullTextIsNothingEntered)
{
    int32_t out = 0;
    int error = 0;
    EXPECT_FALSE(CToolbox().StringtoValue(nullptr, &out, TOOLBOX_FMT_UNSIGNED, &error));
    EXPECT_EQ(error, TOOLBOX_ERR_NOT_ENTERED);
}

TEST(ToolboxSerial, StoredByteEqualsEnumAndBadBytesFallBack)
{
    for (int b = 0; b < 6; ++b)
        EXPECT_EQ(CToolbox::ConvertUnsignedChartoBaudEnum(
                      CToolbox::ConvertBaudrateEnumtoUnsignedChar(static_cast<BAUD_ENUM>(b))),
                  b);
    EXPECT_EQ(CToolbox::ConvertUnsignedChartoParityEnum(2), PARITY_EVEN);
    EXPECT_EQ(CToolbox::ConvertUnsignedChartoParityEnum(7), PARITY_NONE);
    EXPECT_EQ(CToolbox::ConvertUnsignedChartoRS232Enum(2), RS485);
    EXPECT_EQ(CToolbox::ConvertUnsignedChartoBaudEnum(200), BAUD_1200);
    EXPECT_EQ(CToolbox::BaudEnumFromText("38400"), BAUD_38400);
}

TEST(ToolboxConvertible, SameCodesAndFamiliesOnly)
{
    CToolbox t;
    EXPECT_TRUE(t.IsPLCConvertible(20, 8, 20, 8));
    EXPECT_TRUE(t.IsPLCConvertible(20, 10, 20, 18));
    EXPECT_TRUE(t.IsPLCConvertible(31, 8, 31, 9));
    EXPECT_FALSE(t.IsPLCConvertible(20, 8, 20, 10));
    EXPECT_FALSE(t.IsPLCConvertible(5, 5, 5, 3));
}

} // namespace
