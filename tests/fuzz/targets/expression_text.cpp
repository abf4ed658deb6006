// The export form of an expression (tag import and exchange files): an expression that is
// read and passes the syntax check is written, and reads back to the same tokens and text.
#include "ExpressionCheck.h"
#include "ExpressionText.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Quiet();
    TokenList tokens;
    std::string error;
    if (ParseExpressionText(tokens, std::string(fuzz::Bytes(data, size)), error) != PARSE_TEXT_DONE)
        return 0;
    // Only an expression that passes the syntax check can be stored, and only a stored one is
    // written again (two constants in a row, for one, have no export form of their own).
    if (CheckExpressionTokens(tokens, -1) > EXPR_CHECK_EMPTY)
        return 0;
    for (const ExpressionToken& t : tokens)
        if (t.code == TOK_TAG && t.name.find(']') != std::string::npos)
            return 0;  // a name holding "]" has no export form that reads back
    const std::string first = TokensToExportText(tokens);
    TokenList again;
    const int result = ParseExpressionText(again, first, error);
    if (tokens.empty()) {
        // Characters that start no token read as no tokens; their export text is empty.
        fuzz::Check(result == PARSE_TEXT_EMPTY, "expression: an empty export text is read");
        return 0;
    }
    fuzz::Check(result == PARSE_TEXT_DONE, "expression: the export text does not read back");
    fuzz::Check(again.size() == tokens.size(), "expression: read back to other tokens");
    for (size_t i = 0; i < tokens.size(); ++i) {
        fuzz::Check(again[i].code == tokens[i].code && again[i].name == tokens[i].name &&
                        ConstantValue(again[i]) == ConstantValue(tokens[i]),
                    "expression: read back to other tokens");
    }
    fuzz::Check(TokensToExportText(again) == first, "expression: written again differently");
    return 0;
}
