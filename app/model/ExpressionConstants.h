#pragma once

#include <cstdint>
#include <string>

// The value conversions of expression constants, in one place for the tokenizers and the
// readers of the word forms. Data types and display formats are the tag value ones.

// Display formats used by expression constants.
enum EXPR_CONST_FORMAT : int {
    EXPR_FORMAT_UNSIGNED = 0,
    EXPR_FORMAT_SIGNED = 1,
    EXPR_FORMAT_OCTAL = 2,
    EXPR_FORMAT_HEX = 3,
    EXPR_FORMAT_FLOAT = 4,
};

// True when `digits` is a valid value of `dataType` read in `format`; the value goes to
// *value.
bool ConstantTextToValue(int dataType, int format, const std::string& digits, uint32_t* value);

// The 32-bit floating image of a floating constant's text (0 when it cannot be read).
uint32_t FloatTextToBits(const std::string& digits);

// The text of a value image of `dataType` shown in `format`.
std::string ConstantImageToText(int dataType, int format, const uint8_t image[4]);
