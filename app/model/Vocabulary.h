#pragma once

#include <string>
#include <string_view>

// The program's fixed vocabulary: constant tables built before the program starts.

// Data-type names: element 2*code is the code name ("UNSIGNED_INT_16"), 2*code+1 the
// display name ("Unsigned 16 bit"), for the 13 tag data types.
inline constexpr int kTagDataTypeCount = 13;
extern const char* const g_TagDataTypeNames[2 * kTagDataTypeCount];

// Display tokens of the embedded TIME and DATE formats, by format code 0-3.
extern const char* const g_TimeFormatTokens[4];
extern const char* const g_DateFormatTokens[4];
// Whether `name` is one of the time or date tokens.
bool IsTimeOrDateToken(std::string_view name);

// "<0x01>" ... "<0x1F>" for the control characters 1-31 (element code-1).
extern const char* const g_ControlCharTokens[31];

// "<1.1>" ... "<4.5>": element (dataset-1)*5 + (digit-1).
extern const char* const g_DatasetDigitTokens[20];

// Expression operators and the texts the expression dialog lists for them.
inline constexpr int kExpressionOperatorCount = 26;
extern const char* const g_ExpressionOperators[kExpressionOperatorCount];
extern const char* const g_ExpressionOperatorTexts[kExpressionOperatorCount];

// Titles of a message's text lines: index 0 the active line, 1 the inactive line.
extern const char* const g_MessageLineNames[2];
extern const char* const g_PowerUpMessageNames[2];

// Texts of the last refused message and line settings, for the page that shows them.
extern std::string g_MessageSettingError;
extern std::string g_LineSettingError;
