#pragma once

#include "ModelResult.h"
#include "ExpressionToken.h"

class ByteFile;

#include <cstddef>
#include <cstdint>
#include <vector>

// The word forms of an expression: infix words (the tag database file, low byte first) and
// postfix words with IF blocks (the marquee, big-endian). Every buffer is bounded: encoded
// and postfix forms hold at most kExpressionWordLimit words, the operator stack of the
// postfix conversion kOperatorStackLimit entries; going beyond is an error, never an overrun.

inline constexpr size_t kExpressionWordLimit = 300;
inline constexpr size_t kOperatorStackLimit = 40;

using ExpressionWords = std::vector<uint16_t>;

// Appends the infix words of every token (no TOK_END; one word of the bound stays free for
// it). A code 0 or above 40 fails with "Error E03", more than kExpressionWordLimit words with
// "Expression is too long".
ModelResult EncodeTokens(const TokenList& tokens, ExpressionWords& words);

// Results of InfixToPostfix and PostfixToInfix.
enum WORD_FORM_RESULT : int {
    WORD_FORM_DONE = 0,
    WORD_FORM_FAILED = 1, // a code above 40, broken structure or a bound exceeded
};

// Converts infix words from the start of `in` up to and including the TOK_END that ends the
// expression; `out` receives the postfix words, *consumed the number of words read.
int InfixToPostfix(const ExpressionWords& in, ExpressionWords& out, size_t* consumed = nullptr);
// The inverse of InfixToPostfix.
int PostfixToInfix(const ExpressionWords& in, ExpressionWords& out, size_t* consumed = nullptr);

// The marquee bytes of postfix words up to and including TOK_END: every word big-endian,
// the two value words of a 32-bit constant high word first. Fails with "Error E03" on a code
// above 40 or words that end early.
ModelResult SwapToMarqueeOrder(const ExpressionWords& postfix, std::vector<uint8_t>& bytes);

// Reads one expression in marquee order and appends its postfix words in native order,
// TOK_END included. Fails with "Error E03" on a code above 40, with "Expression is too long"
// beyond the word bound; a short read fails without a message (the caller reports the
// damaged file).
ModelResult ReadMarqueeExpressionWords(ByteFile& file, ExpressionWords& out);

// Tokens from infix words, up to TOK_END or the end of `words` (names are filled later by
// the name refresh). Fails with "Error E03" on a code above 40 or a token cut off.
ModelResult WordsToTokens(TokenList& tokens, const ExpressionWords& words);

// Tokens from the infix words of a tag database record (each word low byte first), up to
// TOK_END. False without a message on a code above 40, a short read or more than
// kExpressionWordLimit words; the tokens read so far stay. With `destination`, a whole
// expression's leading destination prefix (TOK_TAG, TOK_ASSIGN) is left out of the tokens and
// its tag index goes there, as StripDestinationPrefix does; else (and without a prefix) 0.
bool ReadExpressionTokens(ByteFile& file, TokenList& tokens, uint32_t* destination = nullptr);

// Removes a leading destination prefix (TOK_TAG, TOK_ASSIGN) and returns its tag index;
// 0 and the list unchanged when there is none.
uint32_t StripDestinationPrefix(TokenList& tokens);

// The tag indexes referenced by the new list and not the old one (added), and the other way
// round (removed), one entry per token in list order.
void DiffTagReferences(const TokenList& oldTokens, const TokenList& newTokens,
                       std::vector<uint32_t>& added, std::vector<uint32_t>& removed);

// The compiled form of an expression in marquee bytes: the destination prefix (TOK_TAG
// `destinationIndex`, TOK_ASSIGN) when `hasDestination`, infix words, postfix conversion,
// marquee order. A failure (`code` unchanged) when the tokens cannot be encoded (with the
// message of EncodeTokens) or converted (a code above 40 after conversion: "Error E03"; broken
// structure: no message).
ModelResult CompileTokens(const TokenList& tokens, bool hasDestination,
                          uint32_t destinationIndex, std::vector<uint8_t>& code);

// The number of postfix words of the tokens (TOK_END included, no destination prefix),
// without messages; false when they cannot be encoded or converted within the bounds.
bool CountPostfixWords(const TokenList& tokens, size_t* count);
