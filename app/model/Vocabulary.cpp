#include "Vocabulary.h"

#include <array>

const char* const g_TagDataTypeNames[2 * kTagDataTypeCount] = {
    "DISCRETE",        "Discrete",
    "SIGNED_INT_8",    "Signed 8 bit",
    "SIGNED_INT_16",   "Signed 16 bit",
    "SIGNED_INT_32",   "Signed 32 bit",
    "UNSIGNED_INT_8",  "Unsigned 8 bit",
    "UNSIGNED_INT_16", "Unsigned 16 bit",
    "UNSIGNED_INT_32", "Unsigned 32 bit",
    "BCD_INT_8",       "BCD 8 bit",
    "BCD_INT_16",      "BCD 16 bit",
    "BCD_INT_32",      "BCD 32 bit",
    "FLOATING_PT_32",  "FloatingPoint 32 bit",
    "NOTHING",         "Nothing",
    "ASCII_STRING",    "String",
};

const char* const g_TimeFormatTokens[4] = {"<HH:MM:SS_24>", "<HH:MM_24>", "<HH:MM:SS_12>",
                                           "<HH:MM_12>"};
const char* const g_DateFormatTokens[4] = {"<DD:MMM:YY>", "<DD:MM:YY>", "<MM:DD:YY>",
                                           "<YY:MM:DD>"};

bool IsTimeOrDateToken(std::string_view name)
{
    // Views of the tokens, made once: a name of another length is told apart at once.
    static const auto tokens = [] {
        std::array<std::string_view, 8> views;
        for (int k = 0; k < 4; ++k) {
            views[size_t(k)] = g_TimeFormatTokens[k];
            views[size_t(k) + 4] = g_DateFormatTokens[k];
        }
        return views;
    }();
    for (std::string_view token : tokens)
        if (name == token)
            return true;
    return false;
}

const char* const g_ControlCharTokens[31] = {
    "<0x01>", "<0x02>", "<0x03>", "<0x04>", "<0x05>", "<0x06>", "<0x07>", "<0x08>",
    "<0x09>", "<0x0A>", "<0x0B>", "<0x0C>", "<0x0D>", "<0x0E>", "<0x0F>", "<0x10>",
    "<0x11>", "<0x12>", "<0x13>", "<0x14>", "<0x15>", "<0x16>", "<0x17>", "<0x18>",
    "<0x19>", "<0x1A>", "<0x1B>", "<0x1C>", "<0x1D>", "<0x1E>", "<0x1F>",
};

const char* const g_DatasetDigitTokens[20] = {
    "<1.1>", "<1.2>", "<1.3>", "<1.4>", "<1.5>", "<2.1>", "<2.2>", "<2.3>", "<2.4>", "<2.5>",
    "<3.1>", "<3.2>", "<3.3>", "<3.4>", "<3.5>", "<4.1>", "<4.2>", "<4.3>", "<4.4>", "<4.5>",
};

const char* const g_ExpressionOperators[kExpressionOperatorCount] = {
    "IF-THEN-ELSE-ENDIF", "$", "#", "(", ")", "~", "!", "-", "+", "%", "*", "/", "<<",
    ">>", "<", "<=", ">", ">=", "=", "<>", "&", "^", "|", "&&", "||", "?",
};

const char* const g_ExpressionOperatorTexts[kExpressionOperatorCount] = {
    "IF-THEN-ELSE-ENDIF",
    "$ [ Hex value delimiter ]",
    "# [ Octal value delimiter ]",
    "( [ Left Parenthesis ]",
    ") [ Right Parenthesis ]",
    "~ [ Bitwise NOT ]",
    "! [ Logical NOT ]",
    "- [ Negative/Subtract ]",
    "+ [ Positive/Add ]",
    "% [ Modulus ]",
    "* [ Multiply ]",
    "/ [ Divide ]",
    "<< [ Shift Left ]",
    ">> [ Shift Right ]",
    "< [ Less than ]",
    "<= [ Less than or equal ]",
    "> [ Greater than ]",
    ">= [ Greater than or equal ]",
    "= [ Equal to condition]",
    "<> [ Not equal ]",
    "& [ Bitwise AND ]",
    "^ [ Bitwise XOR ]",
    "| [ Bitwise OR ]",
    "&& [ Logical AND ]",
    "|| [ Logical OR ]",
    "? [ Accumulator]",
};

const char* const g_MessageLineNames[2] = {"Active Text", "Inactive Text"};
const char* const g_PowerUpMessageNames[2] = {"Power-Up Message", ""};

std::string g_MessageSettingError;
std::string g_LineSettingError;
