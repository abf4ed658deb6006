#pragma once

#include "ComboEntries.h"
#include "ModelResult.h"

#include <cstdint>
#include <string>
#include <string_view>

class ByteFile;

// How a value text is read.
enum VALUE_CLASS : uint32_t {
    VALUE_CLASS_SIGNED = 0,     // signed decimal, or floating point with display format 4
    VALUE_CLASS_UNSIGNED = 1,
    VALUE_CLASS_BCD = 2,
    VALUE_CLASS_HEX = 3,
    VALUE_CLASS_OCTAL = 4,
    VALUE_CLASS_DISCRETE = 6,
};

// How a value is shown.
enum VALUE_DISPLAY_FORMAT : uint32_t {
    VALUE_FORMAT_UNSIGNED = 0,  // "Unsigned Decimal"; "Discrete" and "BCD" for those types
    VALUE_FORMAT_SIGNED = 1,
    VALUE_FORMAT_OCTAL = 2,
    VALUE_FORMAT_HEX = 3,
    VALUE_FORMAT_FLOAT = 4,
};

// Results of ParseValue.
enum : int {
    PARSE_EMPTY_OR_TOO_LONG = 0,
    PARSE_BAD_TEXT = 1,
    PARSE_OUT_OF_RANGE = 2,
    PARSE_OK = 3,
};

// A number as a text spells it: an optional sign, digits with an optional decimal part (or a
// decimal part alone), an optional exponent ("e", or "E" where allowed, an optional sign,
// digits). It is held as written, exactly: its significant digits and where its decimal point
// stands, so that a range is checked on the number itself, before any narrowing.
struct SpelledNumber {
    bool negative = false;
    std::string digits;     // significant digits, no leading or trailing zero ("" for zero)
    long long pointAt = 0;  // the value is 0.<digits> times 10 to this power
    bool IsZero() const { return digits.empty(); }
    bool IsWhole() const { return IsZero() || static_cast<long long>(digits.size()) <= pointAt; }
    // -1, 0 or 1 as the number is below, equal to or above `n`.
    int Compare(long long n) const;
    // The whole value; only for a whole number within the range of long long.
    long long Whole() const;
};
// Reads all of `text` (no blank before or after) as a spelled number; false when it is none.
bool ReadSpelledNumber(std::string_view text, SpelledNumber* number, bool upperExponent = true);

// Binary <-> BCD of a plain number (1234 <-> 0x1234).
uint32_t BinaryToBcd(uint32_t value);
uint32_t BcdToBinary(uint32_t bcd);

// Converts the values of one data type between text, the held 32-bit value and the 4-byte
// little-endian value image, in one display format.
class ValueTypeUtilities {
public:
    explicit ValueTypeUtilities(uint32_t dataType);
    // Takes *format when the type allows it, else the natural format, written back. A type
    // without value classes (above FLOATING_PT_32) adds "Error T08" to *report (when given).
    ValueTypeUtilities(uint32_t dataType, uint32_t* format, ModelResult* report = nullptr);
    virtual ~ValueTypeUtilities() = default;

    // The bytes a value of the type takes in the marquee (1, 2 or 4).
    uint32_t GetByteSize() const { return byteSize; }

    // PARSE_OK with *value set, or 0/1/2 with *value untouched.
    int ParseValue(const std::string& text, uint32_t* value) const;
    bool IsValidValueText(const std::string& text) const;
    std::string FormatValue(uint32_t value) const;
    std::string GetMaxValueText() const;
    std::string GetMinValueText() const;
    // -1, 0 or 1 in the order of the data type.
    int CompareValues(uint32_t a, uint32_t b) const;
    // Compares two value texts; a text that does not parse counts as 0.
    int CompareValueTexts(const std::string& a, const std::string& b) const;

    void ValueToImage(uint32_t value, uint8_t image[4]) const;
    std::string ImageToText(const uint8_t image[4]) const;
    // A text that does not parse gives the image of 0.
    void TextToImage(const std::string& text, uint8_t image[4]) const;
    // ImageToText then ParseValue; 0 when that fails.
    void ImageToValue(uint32_t* value, const uint8_t image[4]) const;

    // Bytes of the type's value in a file (1, 2 or 4).
    size_t GetStoredBytes() const;
    // The stored bytes of the type (1, 2 or 4) from/to a file; the rest of the image is 0.
    size_t ReadValue(ByteFile* file, uint8_t image[4]) const;
    void WriteValue(ByteFile* file, const uint8_t image[4]) const;

    std::string GetFormatName() const;
    uint32_t GetNaturalFormat() const;
    bool IsDisplayFormatAllowed(uint32_t format) const;
    // False for a type that has no value classes, which adds "Error T08" to *report (when
    // given).
    bool IsValueClassAllowed(uint32_t valueClass, ModelResult* report = nullptr) const;

    // The format combo of this type; the entry of the current format is selected.
    ComboFill FillFormatCombo(bool noOctal, bool comboEnabled = true) const;
    // Takes the format named by the combo's text (trimmed); returns the format.
    uint32_t SelectFormatFromCombo(const std::string& text, bool comboEnabled);

    int GetMarqueeFormatCode() const;
    // The value for types 0-9; otherwise 0, and "Error T13" added to *report (when given).
    uint32_t CheckNumericType(uint32_t value, ModelResult* report = nullptr) const;

    // The text of an embedded value as the marquee shows it.
    int FormatImageForDisplay(std::string& out, const uint8_t image[4], int mode, int width,
                              int decimals, int justify) const;
    static int FormatIntegerForDisplay(std::string& out, uint32_t value, int mode, int width,
                                       int decimals, int justify);

    uint32_t byteSize = 2;
    uint32_t dataType = 0;
    uint32_t valueClass = 0;
    uint32_t displayFormat = 0;

private:
    uint32_t MaxValue() const;
    uint32_t MinValue() const;
};
