#pragma once

// The walk over a line encoding of a message record (attribute bytes, an optional frame
// sequence, the text and its closing 0), which the line reader and the record check of a
// loading list share.
#include "EmbeddedRecord.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace line_encoding {

inline uint8_t At(std::string_view b, size_t i) { return static_cast<uint8_t>(b[i]); }

// The number of attribute bytes at the start of `b`, or 0 when they run past its end.
inline size_t AttributeCount(std::string_view b)
{
    if (b.empty())
        return 0;
    size_t n = 1;
    const uint8_t a0 = At(b, 0);
    if (a0 & 0x01) {
        if (b.size() < 2)
            return 0;
        const uint8_t a1 = At(b, 1);
        n = 2;
        if (a1 & 0x40) {
            if (b.size() < 3)
                return 0;
            n = (At(b, 2) & 0x80) ? 4 : 3;
        } else if (a1 & 0x02) {
            n = 3;
        }
        if (a1 & 0x20)
            n += 2;
    }
    return n <= b.size() ? n : 0;
}

// Where the text starts after the attribute bytes at `p`: past the frame sequence (ESC 'F' and
// four bytes) when the line says it has one, looked for only then (a line without frame info
// may start with an item whose count byte is 'F'). 0 when the bytes end inside the sequence.
inline size_t TextStart(std::string_view b, size_t p, bool includesFrameInfo)
{
    if (includesFrameInfo && p + 1 < b.size() && At(b, p) == kEsc && b[p + 1] == 'F')
        return p + 6 > b.size() ? 0 : p + 6;
    return p;
}

// The bytes of the escape unit that starts at p (an ESC) as the reader takes it: a colour,
// size or blink sequence, an embedded item, a run of narrow blanks of the wire form
// (*blanks gets its length) or a lone ESC. 0 when the unit runs past the end of `b`.
inline size_t EscapeUnitAt(std::string_view b, size_t p, size_t* blanks)
{
    const size_t size = b.size();
    *blanks = 0;
    if (p + 1 >= size)
        return 0;
    const uint8_t n = At(b, p + 1);
    if (n == 0)
        return 1;  // ESC before the closing 0: no sequence has a count of 0
    if (p + 2 >= size)
        return 0;
    const uint8_t k = At(b, p + 2);
    const bool hasNext = p + 3 < size;
    const uint8_t next = hasNext ? At(b, p + 3) : 0;
    if (k == 0x0B && n >= 3 && hasNext && next == 0) {
        // A run of n - 2 narrow blanks: ESC, n, 0x0B and n - 2 zero bytes.
        if (p + 1 + n > size)
            return 0;
        *blanks = n - 2u;
        return n + 1u;
    }
    if ((k == 0x0B && n >= 2) || (k >= EMBED_DISCRETE && k <= EMBED_SLAVE && n >= 2)) {
        // A colour or size sequence, or an embedded item (an empty slave string included):
        // ESC and the n bytes from the count byte on.
        return p + 1 + n > size ? 0 : n + 1u;
    }
    if (k == 0x0C)
        return p + 4 > size ? 0 : 4;
    return 1;  // a lone ESC
}

// Where the plain characters that start at p end: at the first ESC, or 0 byte with
// `stopAtZero`, or at the end of `b`.
inline size_t PlainRunEnd(std::string_view b, size_t p, bool stopAtZero)
{
    const size_t size = b.size();
    const auto ends = [stopAtZero](uint8_t d) { return d == kEsc || (d == 0 && stopAtZero); };
#if defined(__SSE2__)
    // Sixteen bytes at a time, compared with ESC (and 0) exactly; the last few bytes below.
    {
        const __m128i esc = _mm_set1_epi8(static_cast<char>(kEsc));
        const __m128i zero = _mm_setzero_si128();
        while (size - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.data() + p));
            __m128i hits = _mm_cmpeq_epi8(v, esc);
            if (stopAtZero)
                hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, zero));
            const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
            if (mask != 0)
                return p + static_cast<size_t>(std::countr_zero(mask));
            p += 16;
        }
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes at a time: (w - 0x2020..) & ~w & 0x8080.. has the high bit of the first
        // byte of w below 0x20 set (those above it may be wrong). Such control bytes, ESC and
        // 0 among them, are rare in a text.
        constexpr uint64_t kOnes = 0x0101010101010101ull;
        constexpr uint64_t kHighs = 0x8080808080808080ull;
        while (size - p >= 8) {
            uint64_t word;
            std::memcpy(&word, b.data() + p, 8);
            const uint64_t control = (word - kOnes * 0x20) & ~word & kHighs;
            if (control == 0) {
                p += 8;
                continue;
            }
            // The byte is taken from the word, not loaded again.
            const unsigned shift = static_cast<unsigned>(std::countr_zero(control)) & ~7u;
            const size_t at = p + shift / 8;
            if (ends(static_cast<uint8_t>(word >> shift)))
                return at;
            p = at + 1;
        }
    }
    while (p < size && !ends(At(b, p)))
        ++p;
    return p;
}

// Where a line encoding ends, and whether its text holds an ESC.
struct LineEnd {
    size_t end = 0;  // after the closing 0; 0 when the bytes end before the encoding does
    bool escapes = false;  // the text as read holds an ESC (a unit that is not narrow blanks)
};

// Where the line encoding at the start of `b` ends, as the line reader finds it, without what
// the text holds. A function of its own (in MessageLine.cpp): the record check calls it for
// each line, and inlined there it would crowd the registers of the check's walk.
LineEnd EncodingEnd(std::string_view b, bool includesFrameInfo);

} // namespace line_encoding
