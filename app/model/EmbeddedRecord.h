#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The byte form of an embedded item inside a line's internal text: ESC, n (the count of the
// bytes after the ESC, n itself included), the kind byte, then the kind's bytes.

inline constexpr uint8_t kEsc = 0x1B;

enum EMBED_KIND : uint8_t {
    EMBED_DISCRETE = 5,  // tag index (2), [ON text, 0, OFF text, 0]
    EMBED_NUMERIC = 6,   // tag index (2), display format, digits, fractional digits, fill
    EMBED_STRING = 7,    // tag index (2)
    EMBED_TIME = 8,      // time format 0-3
    EMBED_DATE = 9,      // date format 0-3
    EMBED_PRINT = 10,    // [text, 0]
    EMBED_SLAVE = 11,    // [text, 0]
};

// The most characters the item dialog takes for a DISCRETE item's ON text and for its OFF text.
inline constexpr size_t kMaxOnOffText = 40;
// The most characters of the ON and OFF texts of one DISCRETE item together: the item's count
// byte (at most 255) counts itself, the kind, the tag index (2) and the NUL after each text.
inline constexpr size_t kMaxOnOffTextsTogether = 255 - 6;

// Fill (justification) codes of a numeric item.
enum EMBED_FILL : uint8_t { FILL_LEADING_ZEROS = 0, FILL_LEADING_SPACES = 1, FILL_TRAILING_SPACES = 2 };

// The fields of one embedded item; which of them matter follows the kind.
struct EmbeddedItem {
    uint8_t kind = 0;
    uint16_t tagIndex = 0;         // DISCRETE, numeric, STRING
    std::string onText;            // DISCRETE
    std::string offText;           // DISCRETE
    uint8_t displayFormat = 0;     // numeric
    uint8_t digits = 0;            // numeric, 0 = automatic size
    uint8_t fractionalDigits = 0;  // numeric
    uint8_t fill = 0;              // numeric
    uint8_t format = 0;            // TIME, DATE
    std::string text;              // PRINT, SLAVE
};

// True for the kinds that carry a tag index (5, 6, 7).
bool EmbeddedKindHasTag(uint8_t kind);

// The record bytes of an item (the lengths as the embedded-data dialog writes them).
std::string BuildEmbeddedItem(const EmbeddedItem& item);

// Reads an item from record bytes; false when the bytes are not a complete item of a known
// kind (never reads past the view).
bool ParseEmbeddedItem(std::string_view record, EmbeddedItem* out);

// The byte length (n + 1) of the item that starts with ESC at `pos` of `text`, or 0 when the
// item runs past the end of the text.
size_t EmbeddedItemLength(std::string_view text, size_t pos);
