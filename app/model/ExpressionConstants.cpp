#include "ExpressionConstants.h"

#include "TagTypes.h"
#include "ValueTypes.h"

bool ConstantTextToValue(int dataType, int format, const std::string& digits, uint32_t* value) {
    uint32_t wanted = uint32_t(format);
    const ValueTypeUtilities type(uint32_t(dataType), &wanted);
    return type.ParseValue(digits, value) == 3;
}

uint32_t FloatTextToBits(const std::string& digits) {
    uint8_t image[4] = {};
    ValueTypeUtilities(FLOATING_PT_32).TextToImage(digits, image);
    return uint32_t(image[0]) | uint32_t(image[1]) << 8 | uint32_t(image[2]) << 16 |
           uint32_t(image[3]) << 24;
}

std::string ConstantImageToText(int dataType, int format, const uint8_t image[4]) {
    uint32_t wanted = uint32_t(format);
    return ValueTypeUtilities(uint32_t(dataType), &wanted).ImageToText(image);
}
