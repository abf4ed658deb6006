#pragma once

#include "ModelResult.h"
#include "ExpressionToken.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Colour class of one character of the expression editor: tag names are red, keywords blue.
enum COLOUR_CLASS : uint8_t {
    COLOUR_PLAIN = 0,
    COLOUR_TAG = 1,     // exactly RGB 255, 0, 0
    COLOUR_KEYWORD = 2, // exactly RGB 0, 0, 255
};

// Finds a tag by name for the editor tokenizer (names trimmed, compared without regard to
// case): true with the tag's index and data type.
using TagNameLookup = std::function<bool(const std::string& name, uint32_t* index, int* dataType)>;

// Results of ParseExpressionText.
enum PARSE_TEXT_RESULT : int {
    PARSE_TEXT_DONE = 0,
    PARSE_TEXT_EMPTY = 1,
    PARSE_TEXT_FAILED = 2,
};

// The plain-text tokenizer of the export form (tags as "[[name]]", left unresolved with
// index 0). On failure `error` holds what the caller reports; shows no message.
int ParseExpressionText(TokenList& tokens, const std::string& text, std::string& error);

// The editor tokenizer: `colours` gives each character's colour class (same length as
// `text`). Red runs are tag names looked up through `lookup`, blue runs keywords. A failure
// says what stopped it: "Illegal token", "value too big" or "tag not found" with the text in
// question (tokens made so far stay in the list; blank text fails without a message).
ModelResult ParseEditorText(TokenList& tokens, const std::string& text,
                            const std::vector<COLOUR_CLASS>& colours, const TagNameLookup& lookup);

// One coloured piece of the editor form, for the control that shows it.
struct ExpressionPiece {
    std::string text;
    COLOUR_CLASS colour = COLOUR_PLAIN;
};

// The editor form (tag names bare, CR LF behind THEN and ELSE) into `out` (emptied first);
// with `pieces`, also the coloured pieces in order.
void TokensToExpressionText(const TokenList& tokens, std::string& out,
                            std::vector<ExpressionPiece>* pieces = nullptr);

// The export form: tag names in "[[" "]]", no line breaks. Reads back with
// ParseExpressionText to the same tokens (as long as no tag name holds "]").
std::string TokensToExportText(const TokenList& tokens);
// The same appended to `out`.
void AppendTokensExportText(const TokenList& tokens, std::string& out);
