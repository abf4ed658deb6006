#include "ByteFile.h"
#include "ByteOrder.h"
#include "ModelMessages.h"
#include "ScriptedPrompter.h"
#include "TagTypes.h"
#include "ValueTypes.h"

#include <gtest/gtest.h>

#include <random>

#include <cmath>

#include <bit>

#include <cstring>
#include <string>

namespace {

struct ParseCase {
    const char* name;
    uint32_t type;
    uint32_t format;  // display format asked for
    const char* text;
    int result;
    uint32_t value;   // when result is PARSE_OK
};

// Test names and failure messages show the case by its name.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

const ParseCase kParseCases[] = {
    {"s8_min", SIGNED_INT_8, 1, "-128", 3, 0xFFFFFF80u},
    {"s8_max", SIGNED_INT_8, 1, "127", 3, 127},
    {"s8_above", SIGNED_INT_8, 1, "128", 2, 0},
    {"s8_below", SIGNED_INT_8, 1, "-129", 2, 0},
    {"s8_lone_minus", SIGNED_INT_8, 1, "-", 0, 0},
    {"s8_letters", SIGNED_INT_8, 1, "12a", 1, 0},
    {"s8_leading_zero_is_decimal", SIGNED_INT_8, 1, "010", 3, 10},
    {"s8_leading_blanks", SIGNED_INT_8, 1, "  42", 3, 42},
    {"s8_text_before_minus", SIGNED_INT_8, 1, "5-3", 1, 0},
    {"s16_min", SIGNED_INT_16, 1, "-32768", 3, 0xFFFF8000u},
    {"s16_above", SIGNED_INT_16, 1, "32768", 2, 0},
    {"s16_huge", SIGNED_INT_16, 1, "99999999999999999999", 2, 0},
    {"s32_max", SIGNED_INT_32, 1, "2147483647", 3, 2147483647u},
    {"s32_above", SIGNED_INT_32, 1, "2147483648", 1, 0},
    {"s32_min", SIGNED_INT_32, 1, "-2147483648", 3, 0x80000000u},
    {"s32_below", SIGNED_INT_32, 1, "-2147483649", 1, 0},
    {"u8_max", UNSIGNED_INT_8, 0, "255", 3, 255},
    {"u8_above", UNSIGNED_INT_8, 0, "256", 2, 0},
    {"u8_negative", UNSIGNED_INT_8, 0, "-1", 1, 0},
    {"u16_above", UNSIGNED_INT_16, 0, "65536", 2, 0},
    // Too large for the type, with more digits than 32 bits hold: out of range all the same.
    {"u8_beyond_32_bits", UNSIGNED_INT_8, 0, "99999999999", 2, 0},
    {"u16_beyond_32_bits", UNSIGNED_INT_16, 0, "4294967296", 2, 0},
    {"u16_hex_beyond_32_bits", UNSIGNED_INT_16, 3, "123456789ABC", 2, 0},
    {"u8_octal_beyond_32_bits", UNSIGNED_INT_8, 2, "777777777777", 2, 0},
    {"discrete_beyond_32_bits", DISCRETE, 0, "5000000000", 2, 0},
    {"u32_max", UNSIGNED_INT_32, 0, "4294967295", 3, 4294967295u},
    {"u32_above", UNSIGNED_INT_32, 0, "4294967296", 1, 0},
    {"u32_eleven_digits", UNSIGNED_INT_32, 0, "10000000000", 1, 0},
    {"u16_hex_lower", UNSIGNED_INT_16, 3, "ffff", 3, 65535},
    {"u16_hex_upper", UNSIGNED_INT_16, 3, "FFFF", 3, 65535},
    {"u16_hex_above", UNSIGNED_INT_16, 3, "10000", 2, 0},
    {"u16_hex_bad_digit", UNSIGNED_INT_16, 3, "fg", 1, 0},
    {"u32_hex_max", UNSIGNED_INT_32, 3, "FFFFFFFF", 3, 0xFFFFFFFFu},
    {"u32_hex_nine_digits", UNSIGNED_INT_32, 3, "100000000", 1, 0},
    {"u8_octal_max", UNSIGNED_INT_8, 2, "377", 3, 255},
    {"u8_octal_above", UNSIGNED_INT_8, 2, "400", 2, 0},
    {"u8_octal_digit_8", UNSIGNED_INT_8, 2, "18", 1, 0},
    {"u32_octal_max", UNSIGNED_INT_32, 2, "37777777777", 3, 0xFFFFFFFFu},
    {"u32_octal_above", UNSIGNED_INT_32, 2, "40000000000", 1, 0},
    {"discrete_one", DISCRETE, 0, "1", 3, 1},
    {"discrete_two", DISCRETE, 0, "2", 2, 0},
    {"bcd8_max", BCD_INT_8, 0, "99", 3, 99},
    {"bcd8_above", BCD_INT_8, 0, "100", 2, 0},
    {"bcd16_max", BCD_INT_16, 0, "9999", 3, 9999},
    {"bcd16_above", BCD_INT_16, 0, "10000", 2, 0},
    {"bcd32_max", BCD_INT_32, 0, "99999999", 3, 99999999},
    {"bcd32_nine_chars", BCD_INT_32, 0, "100000000", 1, 0},
    {"float_max", FLOATING_PT_32, 4, "1e10", 3, 0x501502F9u},
    {"float_min", FLOATING_PT_32, 4, "-1e10", 3, 0xD01502F9u},
    {"float_above", FLOATING_PT_32, 4, "2e10", 1, 0},
    {"float_two_points", FLOATING_PT_32, 4, "1.2.3", 1, 0},
    {"float_upper_e", FLOATING_PT_32, 4, "1E5", 1, 0},
    {"float_plain", FLOATING_PT_32, 4, "12.5", 3, 0x41480000u},
    {"float_negative_exponent", FLOATING_PT_32, 4, "1e-5", 3, 0x3727C5ACu},
    {"float_signed_mantissa_and_exponent", FLOATING_PT_32, 4, " -1.5e+3", 3, 0xC4BB8000u},
    {"float_letter", FLOATING_PT_32, 4, "1.5x", 1, 0},
    {"float_plus_sign", FLOATING_PT_32, 4, "+2", 3, 0x40000000u},
    // The whole text must spell a number: a leading number followed by more is no value.
    {"float_range_text", FLOATING_PT_32, 4, "10-20", 1, 0},
    {"float_date", FLOATING_PT_32, 4, "2024-03-15", 1, 0},
    {"float_exponent_without_digits", FLOATING_PT_32, 4, "1.5e", 1, 0},
    {"float_trailing_sign", FLOATING_PT_32, 4, "5+", 1, 0},
    {"float_two_signs", FLOATING_PT_32, 4, "+-5", 1, 0},
    {"float_sign_after_exponent", FLOATING_PT_32, 4, "1e+5+", 1, 0},
    {"float_exponent_plus", FLOATING_PT_32, 4, "1e+5", 3, 0x47C35000u},
    {"float_point_first", FLOATING_PT_32, 4, ".5", 3, 0x3F000000u},
    // The range is checked on the number as written, before it becomes a float.
    {"float_above_by_one", FLOATING_PT_32, 4, "10000000001", 1, 0},
    {"float_above_by_a_fraction", FLOATING_PT_32, 4, "10000000000.000001", 1, 0},
    {"float_max_written_long", FLOATING_PT_32, 4, "10000000000.000000", 3, 0x501502F9u},
    {"float_below_by_one", FLOATING_PT_32, 4, "-10000000001", 1, 0},
    {"empty_text", UNSIGNED_INT_16, 0, "", 0, 0},
    {"thirty_chars", UNSIGNED_INT_16, 0, "000000000000000000000000000001", 0, 0},
    {"twenty_nine_chars", UNSIGNED_INT_16, 0, "00000000000000000000000000001", 3, 1},
    // A float spelled with thirty characters and more is the number it spells.
    {"float_of_37_chars", FLOATING_PT_32, 4, "3.14159265358979323846264338327950288", 3,
     0x40490FDBu},
    {"float_of_33_chars", FLOATING_PT_32, 4, "0.1000000000000000000000000000001", 3, 0x3DCCCCCDu},
    // Exponents longer than any number: beyond the range, or a number too small for a float.
    {"float_long_exponent", FLOATING_PT_32, 4, "1e99999999999999999999", 1, 0},
    {"float_long_negative_exponent", FLOATING_PT_32, 4, "-1e99999999999999999999", 1, 0},
    {"float_long_exponent_below_one", FLOATING_PT_32, 4, "1e-99999999999999999999", 3, 0},
    {"float_exponent_of_2_64_plus_1", FLOATING_PT_32, 4, "1e18446744073709551617", 1, 0},
    {"float_exponent_of_2_64", FLOATING_PT_32, 4, "5e18446744073709551616", 1, 0},
};

class ParseValueTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseValueTest, ResultAndValue)
{
    const ParseCase& c = GetParam();
    uint32_t format = c.format;
    ValueTypeUtilities v(c.type, &format);
    ASSERT_EQ(format, c.format) << "format not allowed for the type";
    uint32_t value = 0xDEADBEEF;
    EXPECT_EQ(v.ParseValue(c.text, &value), c.result);
    EXPECT_EQ(value, c.result == PARSE_OK ? c.value : 0xDEADBEEFu);
}

INSTANTIATE_TEST_SUITE_P(Table, ParseValueTest, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ImageCase {
    const char* name;
    uint32_t type;
    uint32_t format;
    const char* text;
    uint8_t image[4];
    const char* back;  // ImageToText of the image
};

// Test names and failure messages show the case by its name.
void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

const ImageCase kImageCases[] = {
    {"discrete", DISCRETE, 0, "1", {1, 0, 0, 0}, "1"},
    {"s8", SIGNED_INT_8, 1, "-2", {0xFE, 0, 0, 0}, "-2"},
    {"s16", SIGNED_INT_16, 1, "-1", {0xFF, 0xFF, 0, 0}, "-1"},
    {"s32", SIGNED_INT_32, 1, "-100000", {0x60, 0x79, 0xFE, 0xFF}, "-100000"},
    {"u8_hex", UNSIGNED_INT_8, 3, "ab", {0xAB, 0, 0, 0}, "AB"},
    {"u16", UNSIGNED_INT_16, 0, "65535", {0xFF, 0xFF, 0, 0}, "65535"},
    {"u16_octal", UNSIGNED_INT_16, 2, "777", {0xFF, 0x01, 0, 0}, "777"},
    {"u32", UNSIGNED_INT_32, 0, "305419896", {0x78, 0x56, 0x34, 0x12}, "305419896"},
    {"bcd8", BCD_INT_8, 0, "42", {0x42, 0, 0, 0}, "42"},
    {"bcd16_max", BCD_INT_16, 0, "9999", {0x99, 0x99, 0, 0}, "9999"},
    {"bcd16", BCD_INT_16, 0, "1234", {0x34, 0x12, 0, 0}, "1234"},
    {"bcd32", BCD_INT_32, 0, "12345678", {0x78, 0x56, 0x34, 0x12}, "12345678"},
    {"float", FLOATING_PT_32, 4, "12.5", {0x00, 0x00, 0x48, 0x41}, "12.500000"},
};

class ValueImageTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(ValueImageTest, TextToImageAndBack)
{
    const ImageCase& c = GetParam();
    uint32_t format = c.format;
    ValueTypeUtilities v(c.type, &format);
    uint8_t image[4] = {9, 9, 9, 9};
    v.TextToImage(c.text, image);
    EXPECT_EQ(0, std::memcmp(image, c.image, 4));
    EXPECT_EQ(v.ImageToText(c.image), c.back);
    uint32_t value = 0;
    v.ImageToValue(&value, c.image);
    uint8_t again[4];
    v.ValueToImage(value, again);
    EXPECT_EQ(0, std::memcmp(again, c.image, 4));
}

INSTANTIATE_TEST_SUITE_P(Table, ValueImageTest, ::testing::ValuesIn(kImageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ValueTypes, SameImageReadsAsEachType)
{
    const uint8_t image[4] = {0xFF, 0xFF, 0, 0};
    EXPECT_EQ(ValueTypeUtilities(SIGNED_INT_16).ImageToText(image), "-1");
    EXPECT_EQ(ValueTypeUtilities(UNSIGNED_INT_16).ImageToText(image), "65535");
    // Only the type's own bytes count.
    const uint8_t wide[4] = {0x05, 0x77, 0x77, 0x77};
    EXPECT_EQ(ValueTypeUtilities(UNSIGNED_INT_8).ImageToText(wide), "5");
}

TEST(ValueTypes, TextThatDoesNotParseGivesZeroImage)
{
    uint8_t image[4] = {1, 2, 3, 4};
    ValueTypeUtilities(UNSIGNED_INT_16).TextToImage("x", image);
    EXPECT_EQ(0, std::memcmp(image, "\0\0\0\0", 4));
    EXPECT_EQ(ValueTypeUtilities(UNSIGNED_INT_16).CompareValueTexts("x", "0"), 0);
}

TEST(ValueTypes, LimitsAndFormatNames)
{
    struct Row {
        uint32_t type;
        uint32_t format;
        const char* max;
        const char* min;
        const char* name;
    };
    const Row rows[] = {
        {DISCRETE, 0, "1", "0", "Discrete"},
        {SIGNED_INT_8, 1, "127", "-128", "Signed Decimal"},
        {SIGNED_INT_32, 1, "2147483647", "-2147483648", "Signed Decimal"},
        {UNSIGNED_INT_16, 3, "FFFF", "0", "Hex"},
        {UNSIGNED_INT_16, 2, "177777", "0", "Octal"},
        {UNSIGNED_INT_32, 0, "4294967295", "0", "Unsigned Decimal"},
        {BCD_INT_32, 0, "99999999", "0", "BCD"},
        {FLOATING_PT_32, 4, "10000000000.000000", "-10000000000.000000", "Floating Point"},
    };
    for (const Row& r : rows) {
        uint32_t format = r.format;
        ValueTypeUtilities v(r.type, &format);
        EXPECT_EQ(v.GetMaxValueText(), r.max) << r.type;
        EXPECT_EQ(v.GetMinValueText(), r.min) << r.type;
        EXPECT_EQ(v.GetFormatName(), r.name) << r.type;
    }
}

TEST(ValueTypes, FormatNotAllowedFallsBackToNaturalAndIsWrittenBack)
{
    uint32_t format = 3;  // hex asked of a signed type
    ValueTypeUtilities v(SIGNED_INT_16, &format);
    EXPECT_EQ(format, 1u);
    EXPECT_EQ(v.valueClass, 0u);
    EXPECT_EQ(v.FormatValue(0xFFFF), "-1");
}

TEST(ValueTypes, TypeWithoutValueClassesShowsT08)
{
    ScriptedPrompter prompter;
    uint32_t format = 0;
    ModelResult report;
    ValueTypeUtilities v(ASCII_STRING, &format, &report);
    ShowModelMessages(report);
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Last().text, "Error T08:  Unable to get the datatype.");
    EXPECT_EQ(prompter.Last().type & MB_ICONMASK, unsigned(MB_ICONERROR));
}

TEST(ValueTypes, CheckNumericType)
{
    ScriptedPrompter prompter;
    ModelResult report;
    EXPECT_EQ(ValueTypeUtilities(BCD_INT_32).CheckNumericType(77, &report), 77u);
    ShowModelMessages(report);
    EXPECT_EQ(prompter.Count(), 0u);
    EXPECT_EQ(ValueTypeUtilities(FLOATING_PT_32).CheckNumericType(77, &report), 0u);
    ShowModelMessages(report);
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Last().text, "Error T13:  Unexpected DataType!");
}

TEST(ValueTypes, CompareValuesUsesTheTypesOrder)
{
    EXPECT_EQ(ValueTypeUtilities(SIGNED_INT_8).CompareValues(0xFF, 1), -1);   // -1 < 1
    EXPECT_EQ(ValueTypeUtilities(UNSIGNED_INT_8).CompareValues(0xFF, 1), 1);
    EXPECT_EQ(ValueTypeUtilities(SIGNED_INT_32).CompareValues(0x80000000u, 0), -1);
    EXPECT_EQ(ValueTypeUtilities(UNSIGNED_INT_32).CompareValues(0x80000000u, 0), 1);
    EXPECT_EQ(ValueTypeUtilities(FLOATING_PT_32).CompareValues(0xBF800000u, 0x3F800000u), -1);
    EXPECT_EQ(ValueTypeUtilities(BCD_INT_16).CompareValues(7, 7), 0);
    EXPECT_EQ(ValueTypeUtilities(ASCII_STRING).CompareValues(0, 0), 1);
    uint32_t format = 4;
    EXPECT_EQ(ValueTypeUtilities(FLOATING_PT_32, &format).CompareValueTexts("-2.5", "1"), -1);
}

TEST(ValueTypes, MarqueeFormatCodes)
{
    struct Row {
        uint32_t type;
        uint32_t format;
        int code;
    };
    const Row rows[] = {
        {DISCRETE, 3, 2},        {SIGNED_INT_8, 1, 3},     {SIGNED_INT_16, 1, 5},
        {SIGNED_INT_32, 1, 10},  {UNSIGNED_INT_8, 3, 2},   {UNSIGNED_INT_8, 2, 3},
        {UNSIGNED_INT_8, 0, 3},  {UNSIGNED_INT_16, 3, 4},  {UNSIGNED_INT_16, 2, 6},
        {UNSIGNED_INT_16, 0, 5}, {UNSIGNED_INT_32, 3, 8},  {UNSIGNED_INT_32, 2, 11},
        {UNSIGNED_INT_32, 0, 10}, {BCD_INT_8, 0, 2},       {BCD_INT_16, 0, 4},
        {BCD_INT_32, 0, 8},      {FLOATING_PT_32, 4, 7},
    };
    for (const Row& r : rows) {
        uint32_t format = r.format;
        EXPECT_EQ(ValueTypeUtilities(r.type, &format).GetMarqueeFormatCode(), r.code)
            << "type " << r.type << " format " << r.format;
    }
    // The unsigned types read in the signed class fall into the last column.
    ValueTypeUtilities u8(UNSIGNED_INT_8);
    u8.valueClass = VALUE_CLASS_SIGNED;
    EXPECT_EQ(u8.GetMarqueeFormatCode(), 5);
    ValueTypeUtilities nothing(NOTHING);
    EXPECT_EQ(nothing.GetMarqueeFormatCode(), 5);
}

TEST(ValueTypes, FormatCombo)
{
    uint32_t hex = 3;
    ValueTypeUtilities u16(UNSIGNED_INT_16, &hex);
    ComboFill fill = u16.FillFormatCombo(false);
    ASSERT_EQ(fill.entries.size(), 3u);
    EXPECT_EQ(fill.entries[1].text, "Octal");
    EXPECT_EQ(fill.selected, 2);
    fill = u16.FillFormatCombo(true);
    ASSERT_EQ(fill.entries.size(), 2u);
    EXPECT_EQ(fill.entries[fill.selected].text, "Hex");

    ComboFill bcd = ValueTypeUtilities(BCD_INT_16).FillFormatCombo(false);
    ASSERT_EQ(bcd.entries.size(), 1u);
    EXPECT_EQ(bcd.entries[0].text, "BCD");
    EXPECT_EQ(bcd.selected, 0);
    EXPECT_FALSE(ValueTypeUtilities(ASCII_STRING).FillFormatCombo(false).enabled);

    EXPECT_EQ(u16.SelectFormatFromCombo("  Octal ", true), 2u);
    EXPECT_EQ(u16.valueClass, uint32_t(VALUE_CLASS_OCTAL));
    EXPECT_EQ(u16.SelectFormatFromCombo("", true), 0u);  // the natural format
    EXPECT_EQ(u16.SelectFormatFromCombo("Whatever", true), 1u);
    EXPECT_EQ(u16.SelectFormatFromCombo("Hex", false), 0u);
    EXPECT_EQ(u16.displayFormat, 1u);
}

struct IntegerDisplayCase {
    uint32_t value;
    int mode, width, decimals, justify;
    const char* text;
};

TEST(ValueDisplay, FormatIntegerForDisplay)
{
    const IntegerDisplayCase cases[] = {
        {5, 0, 5, 2, 0, "000.05"},
        {1234, 0, 0, 2, 0, "12.34"},
        {42, 0, 5, 0, 1, "   42"},
        {42, 0, 5, 0, 2, "42   "},
        {static_cast<uint32_t>(-42), 1, 5, 0, 1, "   -42"},
        {42, 1, 0, 0, 0, " 42"},
        {static_cast<uint32_t>(-5), 1, 4, 1, 0, "-000.5"},
        {255, 3, 4, 0, 0, "00FF"},
        {8, 2, 0, 0, 0, "10"},
        {12345, 0, 3, 0, 0, "345"},  // positions above the width are left out
        {0, 0, 0, 0, 0, "0"},
    };
    for (const auto& c : cases) {
        std::string out;
        const int n = ValueTypeUtilities::FormatIntegerForDisplay(out, c.value, c.mode, c.width,
                                                                   c.decimals, c.justify);
        EXPECT_EQ(out, c.text) << c.value << " mode " << c.mode;
        EXPECT_EQ(n, static_cast<int>(out.size()));
    }
    std::string out;
    EXPECT_EQ(ValueTypeUtilities::FormatIntegerForDisplay(out, 7, 9, 0, 0, 0), 0);
    EXPECT_EQ(out, "0");
}

TEST(ValueDisplay, FloatImageForDisplay)
{
    struct Row {
        float value;
        int width, decimals, justify;
        const char* text;
    };
    const Row rows[] = {
        {123456789.0f, 6, 2, 0, "1.23e+08"},
        {12.5f, 6, 2, 2, "12.50 "},
        {12.5f, 6, 2, 0, "012.50"},
        {12.5f, 6, 2, 1, " 12.50"},
        {-12.5f, 7, 2, 0, "-012.50"},
        {0.001f, 6, 2, 0, "1.00e-03"},
        {1e6f, 6, 0, 0, "1e+06"},
        {1e9f, 8, 0, 0, "1e+09 "},  // padded as laid out with three exponent digits
        {0.0f, 4, 2, 0, "0.00"},
        {3.25f, 0, 2, 0, "3.25"},
    };
    ValueTypeUtilities v(FLOATING_PT_32);
    for (const Row& r : rows) {
        uint8_t image[4];
        uint32_t bits;
        std::memcpy(&bits, &r.value, 4);
        LsbMsbFourBytes four;
        four.SetValue(bits);
        std::memcpy(image, four.bytes, 4);
        std::string out;
        EXPECT_EQ(v.FormatImageForDisplay(out, image, 0, r.width, r.decimals, r.justify), 1);
        EXPECT_EQ(out, r.text) << r.value << " w" << r.width << " d" << r.decimals;
    }
}

TEST(ValueDisplay, IntegerImageForDisplay)
{
    uint32_t format = 1;
    ValueTypeUtilities s16(SIGNED_INT_16, &format);
    const uint8_t image[4] = {0xFE, 0xFF, 0, 0};
    std::string out;
    EXPECT_EQ(s16.FormatImageForDisplay(out, image, 1, 4, 0, 0), 5);
    EXPECT_EQ(out, "-0002");
}

TEST(ByteOrder, LsbMsb)
{
    LsbMsb w;
    EXPECT_EQ(w.SetValue(0x1234), 0x1234);
    EXPECT_EQ(w.GetValue(), 0x1234u);
    EXPECT_EQ(w.GetValueSwapped(), 0x3412u);
    ByteFile file;
    EXPECT_EQ(w.WriteToFile(&file), 2);
    EXPECT_EQ(file.Bytes(), (std::vector<uint8_t>{0x34, 0x12}));
    EXPECT_EQ(w.WriteToFile(nullptr), 0);

    LsbMsbFourBytes d;
    d.SetValue(0x12345678u);
    EXPECT_EQ(d.bytes[0], 0x78);
    EXPECT_EQ(d.bytes[3], 0x12);
    EXPECT_EQ(d.GetValue(), 0x12345678u);
}

TEST(ByteOrder, ReadAndWriteValueUseTheTypesBytes)
{
    ByteFile file;
    const uint8_t image[4] = {1, 2, 3, 4};
    ValueTypeUtilities(UNSIGNED_INT_8).WriteValue(&file, image);
    ValueTypeUtilities(BCD_INT_16).WriteValue(&file, image);
    ValueTypeUtilities(FLOATING_PT_32).WriteValue(&file, image);
    ValueTypeUtilities(ASCII_STRING).WriteValue(&file, image);
    EXPECT_EQ(file.GetLength(), 1u + 2u + 4u + 4u);

    file.Seek(0);
    uint8_t back[4];
    EXPECT_EQ(ValueTypeUtilities(UNSIGNED_INT_8).ReadValue(&file, back), 1u);
    EXPECT_EQ(0, std::memcmp(back, "\x01\0\0\0", 4));
    EXPECT_EQ(ValueTypeUtilities(BCD_INT_16).ReadValue(&file, back), 2u);
    EXPECT_EQ(0, std::memcmp(back, "\x01\x02\0\0", 4));
    file.Seek(file.GetLength() - 2);
    // A short file gives what is there and zeros, never bytes from beyond its end.
    EXPECT_EQ(ValueTypeUtilities(UNSIGNED_INT_32).ReadValue(&file, back), 2u);
    EXPECT_EQ(0, std::memcmp(back, "\x03\x04\0\0", 4));
}

TEST(ByteOrder, BcdConversions)
{
    EXPECT_EQ(BinaryToBcd(0), 0u);
    EXPECT_EQ(BinaryToBcd(9999), 0x9999u);
    EXPECT_EQ(BinaryToBcd(1234), 0x1234u);
    EXPECT_EQ(BinaryToBcd(99999999), 0x99999999u);
    EXPECT_EQ(BcdToBinary(0x99999999u), 99999999u);
    EXPECT_EQ(BcdToBinary(0x1234), 1234u);
}

} // namespace

TEST(ValueTypes, ByteSizeOfEachType)
{
    struct Case {
        uint32_t type;
        uint32_t bytes;
    } cases[] = {{DISCRETE, 1},       {SIGNED_INT_8, 1},   {UNSIGNED_INT_8, 1},
                 {BCD_INT_8, 1},      {SIGNED_INT_16, 2},  {UNSIGNED_INT_16, 2},
                 {BCD_INT_16, 2},     {SIGNED_INT_32, 4},  {UNSIGNED_INT_32, 4},
                 {BCD_INT_32, 4},     {FLOATING_PT_32, 4}, {ASCII_STRING, 2},
                 {NOTHING, 2},        {77, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(ValueTypeUtilities(c.type).GetByteSize(), c.bytes) << c.type;
}

// A float's value text reads back as the same float, for every float a tag may hold: six
// decimals where they keep it ("%f"), else the shortest text that does. Small values and
// values of more digits than six decimals show were lost before (1e-7 came back 0).
TEST(ValueTypes, AFloatsTextReadsBackAsTheSameFloat) {
    const ValueTypeUtilities floats(FLOATING_PT_32);
    const struct {
        float value;
        const char* text;
    } fixed[] = {
        {2.5f, "2.500000"}, {1e10f, "10000000000.000000"}, {1e-7f, "1e-07"},     {4e-7f, "4e-07"},
        {6e-7f, "6e-07"},   {3.14159265f, "3.1415927"},    {-0.0f, "-0.000000"}, {1e-45f, "1e-45"}};
    for (const auto& c : fixed) {
        EXPECT_EQ(floats.FormatValue(std::bit_cast<uint32_t>(c.value)), c.text);
    }
    std::mt19937 rng(9305);
    for (int k = 0; k < 20000; ++k) {
        const uint32_t bits = rng();
        const float value = std::bit_cast<float>(bits);
        if (!std::isfinite(value) || value < -1e10f || value > 1e10f)
            continue;
        const std::string text = floats.FormatValue(bits);
        uint32_t back = 0;
        ASSERT_EQ(floats.ParseValue(text, &back), PARSE_OK) << text;
        EXPECT_EQ(back, bits) << text;
    }
}
