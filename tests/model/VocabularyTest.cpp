#include "Vocabulary.h"

#include <gtest/gtest.h>

namespace {

TEST(Vocabulary, TablesHoldTheirExactTexts)
{
    EXPECT_STREQ(g_TagDataTypeNames[2 * 11], "NOTHING");
    EXPECT_STREQ(g_TagDataTypeNames[2 * 12], "ASCII_STRING");
    EXPECT_STREQ(g_TagDataTypeNames[2 * 10 + 1], "FloatingPoint 32 bit");
    EXPECT_STREQ(g_ExpressionOperators[0], g_ExpressionOperatorTexts[0]);
    EXPECT_STREQ(g_ExpressionOperatorTexts[18], "= [ Equal to condition]");
    EXPECT_STREQ(g_ExpressionOperatorTexts[25], "? [ Accumulator]");
    EXPECT_STREQ(g_ControlCharTokens[10 - 1], "<0x0A>");
    EXPECT_STREQ(g_ControlCharTokens[30], "<0x1F>");
    EXPECT_STREQ(g_DatasetDigitTokens[(3 - 1) * 5 + (4 - 1)], "<3.4>");
    EXPECT_STREQ(g_TimeFormatTokens[3], "<HH:MM_12>");
    EXPECT_STREQ(g_DateFormatTokens[0], "<DD:MMM:YY>");
    EXPECT_STREQ(g_PowerUpMessageNames[1], "");
}

} // namespace
