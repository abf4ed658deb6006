#include "LineTextEncoder.h"

#include "EmbeddedRecord.h"

namespace {

// Colour references and the digits their sequences carry; any other colour writes '1'.
struct ColourDigit {
    uint32_t colour;
    uint8_t digit;
};
constexpr ColourDigit kColourDigits[] = {
    {LED_RED, '1'},
    {LED_GREEN, '2'},
    {LED_YELLOW, '3'},
};

} // namespace

uint8_t FirstLineTextCode(std::string_view text) {
    for (const char c : text)
        if (IsLineTextCode(static_cast<uint8_t>(c)))
            return static_cast<uint8_t>(c);
    return 0;
}

uint8_t ColourDigitOf(uint32_t colour) {
    for (const ColourDigit& entry : kColourDigits)
        if (entry.colour == colour)
            return entry.digit;
    return '1';
}

uint8_t SizeDigitOf(int sizeCode) {
    if (sizeCode < CHAR_SIZE_2IN || sizeCode > CHAR_SIZE_8IN_NARROW)
        sizeCode = CHAR_SIZE_2IN;
    return static_cast<uint8_t>('0' + sizeCode - 1);
}

std::string EncodeLineText(const std::vector<LineTextPiece>& pieces) {
    std::string out;
    int size = CHAR_SIZE_2IN;
    uint32_t colour = LED_RED;
    bool blink = false;

    for (const LineTextPiece& piece : pieces) {
        if (piece.kind == LineTextPiece::LineEnd) {
            out.push_back(static_cast<char>(kLineEnd));
            continue;
        }
        if (piece.kind == LineTextPiece::Char && IsLineTextCode(piece.ch))
            continue;

        // A height the editor does not use counts as 2-inch, as the control reads it back.
        const int pieceSize = piece.size >= CHAR_SIZE_2IN && piece.size <= CHAR_SIZE_8IN_NARROW
                                  ? piece.size
                                  : CHAR_SIZE_2IN;
        if (pieceSize != size) {
            out += {static_cast<char>(kEsc), 0x03, 0x0B, static_cast<char>(kEsc),
                    static_cast<char>(SizeDigitOf(pieceSize))};
            size = pieceSize;
        }
        if (piece.colour != colour) {
            out += {static_cast<char>(kEsc), 0x05, 0x0B,
                    static_cast<char>(kEsc), 'C',  static_cast<char>(ColourDigitOf(piece.colour))};
            colour = piece.colour;
        }
        if (piece.blink != blink) {
            out += {static_cast<char>(kEsc), 0x03, 0x0C, static_cast<char>(piece.blink ? 1 : 0)};
            blink = piece.blink;
        }
        if (piece.kind == LineTextPiece::Char)
            out.push_back(static_cast<char>(piece.ch));
        else
            out += piece.record;
    }
    out.push_back(static_cast<char>(kLineEnd));
    return out;
}
