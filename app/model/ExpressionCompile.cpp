#include "ExpressionCompile.h"

#include "ByteFile.h"
#include "ExpressionConstants.h"
#include "ModelStrings.h"
#include "TagTypes.h"

#include <algorithm>

namespace {

// Precedence by code 0-25; a higher number binds tighter.
constexpr int kPrecedence[TOK_ASSIGN + 1] = {0, 0, 0, 12, 12, 12, 12, 11, 11, 11, 10, 10, 9,
                                             9, 8, 8, 8,  8,  7,  7,  6,  5,  4,  3,  2,  1};

// Number of words that follow the code word of a token in the encoded forms (IF: postfix).
size_t OperandWords(int code, bool postfix) {
    if (code >= TOK_TAG && code <= TOK_OCT16)
        return 1;
    if (IsWideConstant(code))
        return 2;
    if (code == TOK_IF && postfix)
        return 3;
    return 0;
}

bool EndsPart(int code) {
    return code == TOK_END || code == TOK_THEN || code == TOK_ELSE || code == TOK_ENDIF;
}

enum class EncodeError { None, UnknownToken, TooLong };

EncodeError EncodeQuietly(const TokenList& tokens, ExpressionWords& words) {
    for (const ExpressionToken& token : tokens) {
        const int code = token.code;
        if (code <= TOK_END || code > kHighestTokenCode)
            return EncodeError::UnknownToken;
        const size_t extra = OperandWords(code, false);
        // One word stays free for the TOK_END that the caller appends.
        if (words.size() + 1 + extra > kExpressionWordLimit - 1)
            return EncodeError::TooLong;
        words.push_back(uint16_t(code));
        if (extra == 0)
            continue;
        const uint32_t value = code == TOK_TAG ? uint32_t(token.value) : ConstantValue(token);
        words.push_back(uint16_t(value));
        if (extra == 2)
            words.push_back(uint16_t(value >> 16));
    }
    return EncodeError::None;
}

// One level of the postfix conversion: from in[pos] up to the word that ends this level.
class PostfixWriter {
public:
    PostfixWriter(const ExpressionWords& in, ExpressionWords& out) : m_in(in), m_out(out) {}

    bool Level(size_t& pos) {
        std::vector<uint16_t> stack;
        while (true) {
            if (pos >= m_in.size())
                return false;
            const int code = m_in[pos++];
            if (code > kHighestTokenCode)
                return false;
            bool ok = true;
            if (EndsPart(code)) {
                return PopWhile(stack, [](int) { return true; }) && Put(uint16_t(code));
            } else if (code == TOK_LPAREN) {
                ok = Push(stack, code) && Put(uint16_t(code));
            } else if (code == TOK_RPAREN) {
                ok = PopWhile(stack, [](int top) { return top != TOK_LPAREN; }) &&
                     !stack.empty(); // a ")" needs its "(" at this level
                if (ok) {
                    stack.pop_back();
                    ok = Put(uint16_t(code));
                }
            } else if (IsPrefixOperator(code) || code == TOK_ASSIGN) { // right-associative
                ok = PopWhile(stack,
                              [code](int top) { return kPrecedence[top] > kPrecedence[code]; }) &&
                     Push(stack, code);
            } else if (IsInfixOperator(code)) {
                ok = PopWhile(stack,
                              [code](int top) { return kPrecedence[top] >= kPrecedence[code]; }) &&
                     Push(stack, code);
            } else if (code == TOK_IF) {
                ok = Block(pos);
            } else { // operands
                const size_t extra = OperandWords(code, false);
                ok = pos + extra <= m_in.size() && Put(uint16_t(code));
                for (size_t i = 0; ok && i < extra; ++i)
                    ok = Put(m_in[pos++]);
            }
            if (!ok)
                return false;
        }
    }

private:
    // An IF clause: 37, three offsets, then the condition, THEN part and ELSE part.
    bool Block(size_t& pos) {
        const size_t start = m_out.size();
        for (int i = 0; i < 4; ++i)
            if (!Put(i == 0 ? uint16_t(TOK_IF) : uint16_t(0)))
                return false;
        static constexpr int kEnds[3] = {TOK_THEN, TOK_ELSE, TOK_ENDIF};
        for (int part = 0; part < 3; ++part) {
            if (!Level(pos) || m_out.back() != kEnds[part])
                return false;
            m_out[start + 1 + part] = uint16_t(m_out.size() - start);
        }
        return true;
    }

    // Moves operators from the stack to the output while the one on top meets `condition`.
    template <typename Condition> bool PopWhile(std::vector<uint16_t>& stack, Condition condition) {
        while (!stack.empty() && condition(stack.back())) {
            if (!Put(stack.back()))
                return false;
            stack.pop_back();
        }
        return true;
    }

    static bool Push(std::vector<uint16_t>& stack, int code) {
        if (stack.size() >= kOperatorStackLimit)
            return false;
        stack.push_back(uint16_t(code));
        return true;
    }

    bool Put(uint16_t word) {
        if (m_out.size() >= kExpressionWordLimit)
            return false;
        m_out.push_back(word);
        return true;
    }

    const ExpressionWords& m_in;
    ExpressionWords& m_out;
};

// One level of the infix reconstruction: items on a stack, joined by the operators.
class InfixWriter {
public:
    explicit InfixWriter(const ExpressionWords& in) : m_in(in) {}

    // Converts up to the word that ends this level; `result` gets the level's words with
    // that word behind them.
    bool Level(size_t& pos, ExpressionWords& result, int depth) {
        if (depth > int(kExpressionWordLimit / 4))
            return false;
        std::vector<ExpressionWords> items;
        while (true) {
            if (pos >= m_in.size())
                return false;
            const int code = m_in[pos++];
            if (code > kHighestTokenCode)
                return false;
            if (EndsPart(code)) {
                if (items.size() > 1)
                    return false;
                result = items.empty() ? ExpressionWords{} : std::move(items.back());
                result.push_back(uint16_t(code));
                return result.size() <= kExpressionWordLimit;
            }
            if (code == TOK_LPAREN || code == TOK_ACCUM) {
                items.push_back({uint16_t(code)});
            } else if (IsPrefixOperator(code)) {
                if (items.empty())
                    return false;
                items.back().insert(items.back().begin(), uint16_t(code));
            } else if (IsInfixOperator(code) || code == TOK_ASSIGN) {
                if (items.size() < 2)
                    return false;
                ExpressionWords right = std::move(items.back());
                items.pop_back();
                items.back().push_back(uint16_t(code));
                items.back().insert(items.back().end(), right.begin(), right.end());
            } else if (code == TOK_RPAREN) {
                if (items.size() < 2)
                    return false;
                ExpressionWords inner = std::move(items.back());
                items.pop_back();
                items.back().insert(items.back().end(), inner.begin(), inner.end());
                items.back().push_back(uint16_t(code));
            } else if (code == TOK_IF) {
                if (pos + 3 > m_in.size())
                    return false;
                pos += 3; // the offsets follow from the parts
                ExpressionWords block{uint16_t(TOK_IF)};
                static constexpr int kEnds[3] = {TOK_THEN, TOK_ELSE, TOK_ENDIF};
                for (int part = 0; part < 3; ++part) {
                    ExpressionWords words;
                    if (!Level(pos, words, depth + 1) || words.back() != kEnds[part])
                        return false;
                    block.insert(block.end(), words.begin(), words.end());
                }
                items.push_back(std::move(block));
            } else { // tags and constants
                const size_t extra = OperandWords(code, true);
                if (pos + extra > m_in.size())
                    return false;
                ExpressionWords item{uint16_t(code)};
                item.insert(item.end(), m_in.begin() + long(pos), m_in.begin() + long(pos + extra));
                pos += extra;
                items.push_back(std::move(item));
            }
            if (!items.empty() && items.back().size() > kExpressionWordLimit)
                return false;
        }
    }

private:
    const ExpressionWords& m_in;
};

void PutBigEndian(std::vector<uint8_t>& bytes, uint16_t word) {
    bytes.push_back(uint8_t(word >> 8));
    bytes.push_back(uint8_t(word));
}

// Gives `token` (made with its code) what its operand words hold: a tag reference its index,
// a constant its value, type and text.
void FillToken(ExpressionToken& token, const uint16_t* operands) {
    struct ConstantForm {
        int constType;
        int format;
        const char* prefix;
    };
    static constexpr ConstantForm kForms[] = {
        {SIGNED_INT_16, EXPR_FORMAT_SIGNED, ""}, {UNSIGNED_INT_16, EXPR_FORMAT_UNSIGNED, ""},
        {UNSIGNED_INT_16, EXPR_FORMAT_HEX, "$"}, {UNSIGNED_INT_16, EXPR_FORMAT_OCTAL, "#"},
        {SIGNED_INT_32, EXPR_FORMAT_SIGNED, ""}, {UNSIGNED_INT_32, EXPR_FORMAT_UNSIGNED, ""},
        {UNSIGNED_INT_32, EXPR_FORMAT_HEX, "$"}, {UNSIGNED_INT_32, EXPR_FORMAT_OCTAL, "#"},
        {FLOATING_PT_32, EXPR_FORMAT_FLOAT, ""},
    };
    const int code = token.code;
    if (code == TOK_TAG) {
        token.value = operands[0];
    } else if (IsConstant(code)) {
        const ConstantForm& form = kForms[code - TOK_DEC16];
        uint32_t value = operands[0];
        if (IsWideConstant(code))
            value |= uint32_t(operands[1]) << 16;
        SetConstantValue(token, value);
        token.constType = form.constType;
        // The formatted text is moved in; a prefix goes in front of it in the same string.
        std::string text = ConstantImageToText(form.constType, form.format, token.constValue);
        if (form.prefix[0] == '\0') {
            token.text = std::move(text);
        } else {
            token.text.reserve(1 + text.size());
            token.text.assign(form.prefix);
            token.text += text;
        }
    }
}

} // namespace

ModelResult EncodeTokens(const TokenList& tokens, ExpressionWords& words) {
    switch (EncodeQuietly(tokens, words)) {
    case EncodeError::None:
        return {};
    case EncodeError::UnknownToken:
        return MakeModelMessage(IDS_EXPR_UNKNOWN_TOKEN, MB_ICONINFORMATION);
    default:
        return MakeModelMessage(IDS_EXPR_TOO_LONG, MB_ICONINFORMATION);
    }
}

int InfixToPostfix(const ExpressionWords& in, ExpressionWords& out, size_t* consumed) {
    out.clear();
    size_t pos = 0;
    PostfixWriter writer(in, out);
    const bool ok = writer.Level(pos) && out.back() == TOK_END;
    if (consumed)
        *consumed = pos;
    return ok ? WORD_FORM_DONE : WORD_FORM_FAILED;
}

int PostfixToInfix(const ExpressionWords& in, ExpressionWords& out, size_t* consumed) {
    out.clear();
    size_t pos = 0;
    InfixWriter writer(in);
    const bool ok = writer.Level(pos, out, 0) && out.back() == TOK_END;
    if (consumed)
        *consumed = pos;
    return ok ? WORD_FORM_DONE : WORD_FORM_FAILED;
}

ModelResult SwapToMarqueeOrder(const ExpressionWords& postfix, std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> result;
    size_t pos = 0;
    while (pos < postfix.size()) {
        const int code = postfix[pos++];
        if (code > kHighestTokenCode)
            break;
        const size_t extra = OperandWords(code, true);
        if (pos + extra > postfix.size())
            break;
        PutBigEndian(result, uint16_t(code));
        if (IsWideConstant(code)) {
            PutBigEndian(result, postfix[pos + 1]);
            PutBigEndian(result, postfix[pos]);
        } else {
            for (size_t i = 0; i < extra; ++i)
                PutBigEndian(result, postfix[pos + i]);
        }
        pos += extra;
        if (code == TOK_END) {
            bytes = std::move(result);
            return {};
        }
    }
    return MakeModelMessage(IDS_EXPR_UNKNOWN_TOKEN, MB_ICONINFORMATION);
}

ModelResult ReadMarqueeExpressionWords(ByteFile& file, ExpressionWords& out) {
    auto readWord = [&file](uint16_t* word) {
        uint8_t b[2];
        if (file.Read(b, 2) != 2)
            return false;
        *word = uint16_t(b[0] << 8 | b[1]);
        return true;
    };
    while (true) {
        uint16_t code = 0;
        if (!readWord(&code))
            return ModelResult::Failure();
        if (code > kHighestTokenCode)
            return MakeModelMessage(IDS_EXPR_UNKNOWN_TOKEN, MB_ICONINFORMATION);
        const size_t extra = OperandWords(code, true);
        if (out.size() + 1 + extra > kExpressionWordLimit)
            return MakeModelMessage(IDS_EXPR_TOO_LONG, MB_ICONINFORMATION);
        uint16_t operands[3] = {};
        for (size_t i = 0; i < extra; ++i)
            if (!readWord(&operands[i]))
                return ModelResult::Failure();
        if (IsWideConstant(code))
            std::swap(operands[0], operands[1]);
        out.push_back(code);
        out.insert(out.end(), operands, operands + extra);
        if (code == TOK_END)
            return {};
    }
}

ModelResult WordsToTokens(TokenList& tokens, const ExpressionWords& words) {
    DeleteTokenList(tokens);
    size_t pos = 0;
    while (pos < words.size()) {
        const int code = words[pos++];
        if (code == TOK_END)
            return {};
        const size_t extra = OperandWords(code, false);
        if (code > kHighestTokenCode || pos + extra > words.size())
            return MakeModelMessage(IDS_EXPR_UNKNOWN_TOKEN, MB_ICONINFORMATION);
        FillToken(tokens.emplace_back(code), words.data() + pos);
        pos += extra;
    }
    return {};
}

bool ReadExpressionTokens(ByteFile& file, TokenList& tokens, uint32_t* destination) {
    DeleteTokenList(tokens);
    if (destination)
        *destination = 0;
    // The words are read straight from the image. A first pass finds where the tokens end
    // and how many there are, so that the list is made once at its size and each token is
    // made in place; a destination prefix is left out rather than taken off afterwards.
    const uint8_t* const bytes = file.Cursor();
    const size_t available = file.Remaining() / 2;
    const auto word = [bytes](size_t at) { return uint16_t(bytes[2 * at] | bytes[2 * at + 1] << 8); };
    size_t count = 0;  // whole tokens before the end word or the fault
    size_t pos = 0;    // words taken
    bool whole = false;
    bool cut = false;  // the image ends inside the expression: it is read to its end
    while (true) {
        if (pos >= available) {
            cut = true;
            break;
        }
        const uint16_t code = word(pos++);
        if (code > kHighestTokenCode)
            break;
        if (code == TOK_END) {
            whole = true;
            break;
        }
        const size_t extra = OperandWords(code, false);
        if (pos + extra >= kExpressionWordLimit)  // no room left for TOK_END
            break;
        if (pos + extra > available) {
            cut = true;
            break;
        }
        pos += extra;
        ++count;
    }
    const size_t taken = cut ? file.Remaining() : 2 * pos;

    size_t at = 0;
    size_t first = 0;
    if (destination && whole && count >= 2 && word(0) == TOK_TAG && word(2) == TOK_ASSIGN) {
        *destination = word(1);
        at = 3;
        first = 2;
    }
    tokens.reserve(count - first);
    for (size_t n = first; n < count; ++n) {
        const int code = word(at++);
        const size_t extra = OperandWords(code, false);
        uint16_t operands[2] = {};
        for (size_t i = 0; i < extra; ++i)
            operands[i] = word(at++);
        FillToken(tokens.emplace_back(code), operands);
    }
    file.Skip(taken);
    return whole;
}

uint32_t StripDestinationPrefix(TokenList& tokens) {
    if (tokens.size() < 2 || tokens[0].code != TOK_TAG || tokens[1].code != TOK_ASSIGN)
        return 0;
    const uint32_t index = uint32_t(tokens[0].value);
    tokens.erase(tokens.begin(), tokens.begin() + 2);
    return index;
}

void DiffTagReferences(const TokenList& oldTokens, const TokenList& newTokens,
                       std::vector<uint32_t>& added, std::vector<uint32_t>& removed) {
    auto holds = [](const TokenList& list, int index) {
        return std::any_of(list.begin(), list.end(), [index](const ExpressionToken& t) {
            return t.code == TOK_TAG && t.value == index;
        });
    };
    for (const ExpressionToken& t : newTokens)
        if (t.code == TOK_TAG && !holds(oldTokens, t.value))
            added.push_back(uint32_t(t.value));
    for (const ExpressionToken& t : oldTokens)
        if (t.code == TOK_TAG && !holds(newTokens, t.value))
            removed.push_back(uint32_t(t.value));
}

ModelResult CompileTokens(const TokenList& tokens, bool hasDestination,
                          uint32_t destinationIndex, std::vector<uint8_t>& code) {
    TokenList copy;
    if (hasDestination) {
        ExpressionToken destination(TOK_TAG);
        destination.value = int(destinationIndex);
        copy.push_back(destination);
        copy.emplace_back(TOK_ASSIGN);
    }
    copy.insert(copy.end(), tokens.begin(), tokens.end());
    ExpressionWords infix;
    if (ModelResult encoded = EncodeTokens(copy, infix); !encoded)
        return encoded;
    infix.push_back(TOK_END);
    ExpressionWords postfix;
    if (InfixToPostfix(infix, postfix) != WORD_FORM_DONE)
        return ModelResult::Failure();
    return SwapToMarqueeOrder(postfix, code);
}

bool CountPostfixWords(const TokenList& tokens, size_t* count) {
    // Both forms get their whole room once and keep it from call to call, as the checks
    // after an import count the words of thousands of expressions: no expression grows
    // past the word limit.
    thread_local ExpressionWords infix, postfix;
    infix.clear();
    infix.reserve(kExpressionWordLimit);
    if (EncodeQuietly(tokens, infix) != EncodeError::None)
        return false;
    infix.push_back(TOK_END);
    postfix.reserve(kExpressionWordLimit);
    if (InfixToPostfix(infix, postfix) != WORD_FORM_DONE)
        return false;
    *count = postfix.size();
    return true;
}
