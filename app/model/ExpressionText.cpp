#include "ExpressionText.h"

#include "ExpressionConstants.h"
#include "FormattedStrings.h"
#include "ModelStrings.h"
#include "TagTypes.h"
#include "ValueTypes.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kSigned16 = SIGNED_INT_16;
constexpr int kSigned32 = SIGNED_INT_32;
constexpr int kUnsigned16 = UNSIGNED_INT_16;
constexpr int kUnsigned32 = UNSIGNED_INT_32;
constexpr int kFloat32 = FLOATING_PT_32;

bool IsSpace(char c) {
    return c == ' ' || c == '\r' || c == '\n';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHexLetter(char c) {
    return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

enum class Failure { None, IllegalToken, ValueTooBig, Keyword, TagReference, TagNotFound };

// Reads tokens from text in which each character may carry a colour class (the editor
// form) or none (the export form).
class Scanner {
public:
    Scanner(TokenList& tokens, const std::string& text, const COLOUR_CLASS* colours)
        : m_tokens(tokens), m_text(text), m_colours(colours) {}

    Failure Run() {
        while (true) {
            while (m_pos < m_text.size() && IsSpace(m_text[m_pos]))
                ++m_pos;
            if (m_pos >= m_text.size())
                return Failure::None;
            Failure f = m_colours ? EditorToken() : PlainToken();
            if (f != Failure::None)
                return f;
        }
    }

    const std::string& FailedText() const { return m_failedText; }

private:
    COLOUR_CLASS ColourAt(size_t i) const { return m_colours ? m_colours[i] : COLOUR_PLAIN; }

    Failure PlainToken() {
        const char c = m_text[m_pos];
        const char u = Upper(c);
        if (u == 'I' || u == 'T' || u == 'E')
            return PlainKeyword();
        if (c == '[') {
            if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '[')
                return TagReference();
            m_pos += 2; // a lone "[" is skipped with the character after it
            return Failure::None;
        }
        return LexicalToken();
    }

    Failure EditorToken() {
        switch (ColourAt(m_pos)) {
        case COLOUR_TAG:
            return EditorTagName();
        case COLOUR_KEYWORD:
            return EditorKeyword();
        default:
            return LexicalToken();
        }
    }

    // The next letter of a keyword, passing over white space; false at the end of the text.
    bool NextKeywordLetter(std::string& letters) {
        while (m_pos < m_text.size() && IsSpace(m_text[m_pos]))
            ++m_pos;
        if (m_pos >= m_text.size())
            return false;
        letters += m_text[m_pos++];
        return true;
    }

    Failure PlainKeyword() {
        std::string letters(1, m_text[m_pos++]);
        int more = 0;
        const char first = Upper(letters[0]);
        if (first == 'I') {
            more = 1;
        } else if (first == 'T') {
            more = 3;
        } else {
            if (!NextKeywordLetter(letters))
                return KeywordFailure(letters);
            const char second = Upper(letters[1]);
            if (second == 'L')
                more = 2;
            else if (second == 'N')
                more = 3;
            else
                return KeywordFailure(letters);
        }
        for (int i = 0; i < more; ++i)
            if (!NextKeywordLetter(letters))
                return KeywordFailure(letters);
        std::string upper;
        for (char ch : letters)
            upper += Upper(ch);
        const int code = KeywordCode(upper);
        if (code == 0)
            return KeywordFailure(letters);
        m_tokens.emplace_back(code);
        return Failure::None;
    }

    Failure KeywordFailure(const std::string& letters) {
        m_failedText = letters;
        return Failure::Keyword;
    }

    static int KeywordCode(const std::string& word) {
        if (word == "IF")
            return TOK_IF;
        if (word == "THEN")
            return TOK_THEN;
        if (word == "ELSE")
            return TOK_ELSE;
        if (word == "ENDIF")
            return TOK_ENDIF;
        return 0;
    }

    Failure TagReference() {
        size_t start = m_pos + 2;
        size_t end = start;
        while (end < m_text.size() && m_text[end] != ']' && m_text[end] != '\r' &&
               m_text[end] != '\n')
            ++end;
        if (end >= m_text.size() || m_text[end] != ']') {
            m_failedText = "[[";
            return Failure::TagReference;
        }
        ExpressionToken token(TOK_TAG);
        token.name = m_text.substr(start, end - start);
        m_tokens.push_back(token);
        m_pos = end + 1;
        return Failure::None;
    }

    Failure EditorTagName() {
        size_t end = m_pos;
        while (end < m_text.size() && ColourAt(end) == COLOUR_TAG && m_text[end] != '\r' &&
               m_text[end] != '\n')
            ++end;
        const std::string name = m_text.substr(m_pos, end - m_pos);
        m_pos = end;
        uint32_t index = 0;
        int dataType = 0;
        if (!m_lookup || !m_lookup(name, &index, &dataType)) {
            m_failedText = name;
            return Failure::TagNotFound;
        }
        ExpressionToken token(TOK_TAG);
        token.value = int(index);
        token.constType = dataType;
        token.name = name;
        m_tokens.push_back(token);
        return Failure::None;
    }

    // A blue run: the keywords in it one after another (no keyword begins another, so a run
    // such as "THEN" CR "IF" is read as THEN, IF). CR and LF inside the run are passed over.
    Failure EditorKeyword() {
        std::string word;
        while (m_pos < m_text.size() && ColourAt(m_pos) == COLOUR_KEYWORD) {
            const char c = m_text[m_pos++];
            if (c == '\r' || c == '\n')
                continue;
            word += c;
            if (const int code = KeywordCode(word)) {
                m_tokens.emplace_back(code);
                return Failure::None;
            }
        }
        m_failedText = word;
        return Failure::TagNotFound;
    }

    int TailCode() const { return m_tokens.empty() ? -1 : m_tokens.back().code; }

    void Add(int code) { m_tokens.emplace_back(code); }

    // Operators, the accumulator, parentheses and constants; other characters are skipped.
    Failure LexicalToken() {
        const char c = m_text[m_pos];
        const int tail = TailCode();
        if (IsDigit(c) || IsHexLetter(c) || c == '.' || c == '$' || c == '#')
            return Constant();
        ++m_pos;
        switch (c) {
        case '<':
            if (tail == TOK_LT)
                m_tokens.back().code = TOK_SHL;
            else
                Add(TOK_LT);
            break;
        case '>':
            if (tail == TOK_GT)
                m_tokens.back().code = TOK_SHR;
            else if (tail == TOK_LT)
                m_tokens.back().code = TOK_NE;
            else
                Add(TOK_GT);
            break;
        case '=':
            if (tail == TOK_LT)
                m_tokens.back().code = TOK_LE;
            else if (tail == TOK_GT)
                m_tokens.back().code = TOK_GE;
            else
                Add(TOK_EQ);
            break;
        case '&':
            if (tail == TOK_BITAND)
                m_tokens.back().code = TOK_AND;
            else
                Add(TOK_BITAND);
            break;
        case '|':
            if (tail == TOK_BITOR)
                m_tokens.back().code = TOK_OR;
            else
                Add(TOK_BITOR);
            break;
        case '-':
            Add(IsPrefixPosition(tail) ? TOK_NEG : TOK_SUB);
            break;
        case '+':
            Add(IsPrefixPosition(tail) ? TOK_POS : TOK_ADD);
            break;
        case '?':
            Add(TOK_ACCUM);
            break;
        case '(':
            Add(TOK_LPAREN);
            break;
        case ')':
            Add(TOK_RPAREN);
            break;
        case '~':
            Add(TOK_BITNOT);
            break;
        case '!':
            Add(TOK_NOT);
            break;
        case '%':
            Add(TOK_MOD);
            break;
        case '*':
            Add(TOK_MUL);
            break;
        case '/':
            Add(TOK_DIV);
            break;
        case '^':
            Add(TOK_BITXOR);
            break;
        default:
            break; // starts no token
        }
        return Failure::None;
    }

    // A sign is a prefix operator at the start, after "(" and at the start of an IF part
    // (behind IF, THEN or ELSE), where no left operand can stand.
    static bool IsPrefixPosition(int tail) {
        return tail == -1 || tail == TOK_LPAREN || tail == TOK_IF || tail == TOK_THEN ||
               tail == TOK_ELSE;
    }

    Failure Constant() {
        const char first = m_text[m_pos];
        const COLOUR_CLASS colour = ColourAt(m_pos);
        const bool hex = first == '$';
        const bool octal = first == '#';
        std::string digits;
        if (!hex && !octal)
            digits += first;
        ++m_pos;
        while (m_pos < m_text.size() && ColourAt(m_pos) == colour) {
            const char c = m_text[m_pos];
            if (!(IsDigit(c) || IsHexLetter(c) || c == '.'))
                break;
            digits += c;
            ++m_pos;
        }
        m_failedText = digits;
        if (!hex) {
            for (char c : digits)
                if (IsHexLetter(c))
                    return Failure::IllegalToken;
        }
        ExpressionToken token;
        if (digits.find('.') != std::string::npos) {
            // A floating constant is decimal digits with one point, whatever its prefix: hex
            // letters, a second point or no digit at all would be stored as the value 0, and
            // the text without its prefix would not read back as the same token.
            const size_t points = size_t(std::count(digits.begin(), digits.end(), '.'));
            if (points > 1 || digits.size() == points ||
                std::any_of(digits.begin(), digits.end(), IsHexLetter))
                return Failure::IllegalToken;
            if (!ValueTypeUtilities(FLOATING_PT_32).IsValidValueText(digits))
                return Failure::ValueTooBig;
            token.code = TOK_FLOAT;
            token.constType = kFloat32;
            SetConstantValue(token, FloatTextToBits(digits));
            token.text = digits;
        } else if (octal) {
            const int checkType = digits.size() > 4 ? kUnsigned32 : kUnsigned16;
            uint32_t v = 0;
            if (!ConstantTextToValue(checkType, EXPR_FORMAT_OCTAL, digits, &v))
                return Failure::ValueTooBig;
            token.code = v <= 65535 ? TOK_OCT16 : TOK_OCT32;
            token.constType = v <= 65535 ? kUnsigned16 : kUnsigned32;
            SetConstantValue(token, v);
            token.text = "#" + digits;
        } else if (hex) {
            const bool wide = digits.size() > 4;
            uint32_t v = 0;
            if (!ConstantTextToValue(wide ? kUnsigned32 : kUnsigned16, EXPR_FORMAT_HEX, digits, &v))
                return Failure::ValueTooBig;
            token.code = wide ? TOK_HEX32 : TOK_HEX16;
            token.constType = wide ? kUnsigned32 : kUnsigned16;
            SetConstantValue(token, v);
            token.text = "$" + digits;
        } else {
            if (std::strtod(digits.c_str(), nullptr) > 4294967295.0)
                return Failure::ValueTooBig;
            // Digits only, at most 4294967295 by the test above (leading zeros included).
            const uint32_t v = uint32_t(std::strtoull(digits.c_str(), nullptr, 10));
            if (v <= 32767) {
                token.code = TOK_DEC16;
                token.constType = kSigned16;
            } else if (v <= 65535) {
                token.code = TOK_UDEC16;
                token.constType = kUnsigned16;
            } else if (v <= 2147483647u) {
                token.code = TOK_DEC32;
                token.constType = kSigned32;
            } else {
                token.code = TOK_UDEC32;
                token.constType = kUnsigned32;
            }
            SetConstantValue(token, v);
            token.text = digits;
        }
        m_failedText.clear();
        m_tokens.push_back(token);
        return Failure::None;
    }

public:
    TagNameLookup m_lookup;

private:
    TokenList& m_tokens;
    const std::string& m_text;
    const COLOUR_CLASS* m_colours;
    size_t m_pos = 0;
    std::string m_failedText;
};

bool IsBlankText(const std::string& text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

// The editor and export texts of one token, appended to `out`; `editor` chooses the form.
void AppendTokenText(const ExpressionToken& token, bool editor, std::string& out) {
    static const char* const kOperators[] = {
        "",   "(", ")",  "~", "!",  "-", "+",  "%", "*", "/", "+",  "-",  "<<",
        ">>", "<", "<=", ">", ">=", "=", "<>", "&", "^", "|", "&&", "||", ""};
    const int code = token.code;
    if (code >= TOK_END && code <= TOK_ASSIGN) {
        out += kOperators[code];
        return;
    }
    if (code == TOK_TAG) {
        if (editor) {
            out += token.name;
        } else {
            out += "[[";
            out += token.name;
            out += "]]";
        }
        return;
    }
    if (IsConstant(code)) {
        out += token.text;
        return;
    }
    switch (code) {
    case TOK_ACCUM:
        out += '?';
        break;
    case TOK_IF:
        out += "IF";
        break;
    case TOK_THEN:
        out += editor ? "THEN\r\n" : "THEN";
        break;
    case TOK_ELSE:
        out += editor ? "ELSE\r\n" : "ELSE";
        break;
    case TOK_ENDIF:
        out += "ENDIF";
        break;
    default:
        break;
    }
}

std::string TokenText(const ExpressionToken& token, bool editor) {
    std::string text;
    AppendTokenText(token, editor, text);
    return text;
}

} // namespace

int ParseExpressionText(TokenList& tokens, const std::string& text, std::string& error) {
    DeleteTokenList(tokens);
    if (IsBlankText(text))
        return PARSE_TEXT_EMPTY;
    // Every token takes a character at least: room for a short expression's tokens at once.
    tokens.reserve(std::min<size_t>(text.size(), 8));
    Scanner scanner(tokens, text, nullptr);
    const Failure failure = scanner.Run();
    switch (failure) {
    case Failure::None:
        return PARSE_TEXT_DONE;
    case Failure::ValueTooBig:
        error = LoadFormattedString(IDS_EXPR_VALUE_TOO_BIG, scanner.FailedText());
        return PARSE_TEXT_FAILED;
    default:
        error = scanner.FailedText();
        return PARSE_TEXT_FAILED;
    }
}

ModelResult ParseEditorText(TokenList& tokens, const std::string& text,
                            const std::vector<COLOUR_CLASS>& colours, const TagNameLookup& lookup) {
    DeleteTokenList(tokens);
    if (IsBlankText(text))
        return ModelResult::Failure();
    // Line feeds are dropped so that a line break counts once, as CR; a missing colour counts
    // as plain.
    std::string chars;
    std::vector<COLOUR_CLASS> classes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n')
            continue;
        chars += text[i];
        classes.push_back(i < colours.size() ? colours[i] : COLOUR_PLAIN);
    }
    Scanner scanner(tokens, chars, classes.data());
    scanner.m_lookup = lookup;
    switch (scanner.Run()) {
    case Failure::None:
        return {};
    case Failure::IllegalToken:
        return MakeModelMessage(IDS_EXPR_ILLEGAL_TOKEN, MB_ICONINFORMATION, scanner.FailedText());
    case Failure::ValueTooBig:
        return MakeModelMessage(IDS_EXPR_VALUE_TOO_BIG, MB_ICONINFORMATION, scanner.FailedText());
    default:
        return MakeModelMessage(IDS_EXPR_TAG_NOT_FOUND, MB_ICONINFORMATION, scanner.FailedText());
    }
}

void TokensToExpressionText(const TokenList& tokens, std::string& out,
                            std::vector<ExpressionPiece>* pieces) {
    out.clear();
    if (pieces)
        pieces->clear();
    for (const ExpressionToken& token : tokens) {
        if (!pieces) {
            AppendTokenText(token, true, out);
            continue;
        }
        std::string piece = TokenText(token, true);
        if (piece.empty())
            continue;
        out += piece;
        const COLOUR_CLASS colour = token.code == TOK_TAG   ? COLOUR_TAG
                                    : IsKeyword(token.code) ? COLOUR_KEYWORD
                                                            : COLOUR_PLAIN;
        pieces->push_back({std::move(piece), colour});
    }
}

std::string TokensToExportText(const TokenList& tokens) {
    std::string out;
    AppendTokensExportText(tokens, out);
    return out;
}

void AppendTokensExportText(const TokenList& tokens, std::string& out) {
    int previous = TOK_END;
    for (const ExpressionToken& token : tokens) {
        // A keyword right behind a constant would otherwise be read as more digits ("1ELSE"
        // as "1E", "$5ELSE" as "$5E"): a blank keeps them apart.
        if (IsKeyword(token.code) && IsConstant(previous))
            out += ' ';
        AppendTokenText(token, false, out);
        previous = token.code;
    }
}
