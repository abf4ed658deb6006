#pragma once

#include "ExpressionText.h"
#include "ExpressionToken.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Helpers shared by the expression tests.
namespace exprtest {

inline std::vector<int> Codes(const TokenList& tokens) {
    std::vector<int> codes;
    for (const ExpressionToken& t : tokens)
        codes.push_back(t.code);
    return codes;
}

// Editor text built from coloured segments.
struct Segment {
    std::string text;
    COLOUR_CLASS colour;
};

struct EditorInput {
    std::string text;
    std::vector<COLOUR_CLASS> colours;
};

inline EditorInput Editor(const std::vector<Segment>& segments) {
    EditorInput in;
    for (const Segment& s : segments) {
        in.text += s.text;
        in.colours.insert(in.colours.end(), s.text.size(), s.colour);
    }
    return in;
}

inline EditorInput FromPieces(const std::vector<ExpressionPiece>& pieces) {
    std::vector<Segment> segments;
    for (const ExpressionPiece& p : pieces)
        segments.push_back({p.text, p.colour});
    return Editor(segments);
}

// Tokens of an export text that must parse.
inline TokenList Parse(const std::string& text) {
    TokenList tokens;
    std::string error;
    ParseExpressionText(tokens, text, error);
    return tokens;
}

// Random well-formed expressions in the export form, over tags "t0".."t5" and constants of
// every class.
class ExpressionGenerator {
public:
    explicit ExpressionGenerator(unsigned seed) : m_random(seed) {}

    std::string Next() {
        m_budget = 12;
        return Expression(0);
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    std::string Expression(int depth) {
        static const char* const kPrefix[] = {"-", "+", "~", "!"};
        static const char* const kInfix[] = {"%", "*",  "/", "+",  "-", "<<", ">>", "<",  "<=",
                                             ">", ">=", "=", "<>", "&", "^",  "|",  "&&", "||"};
        std::string text;
        if (Pick(4) == 0)
            text += kPrefix[Pick(4)];
        text += Term(depth);
        const int more = Pick(3);
        for (int i = 0; i < more && m_budget > 0; ++i) {
            text += kInfix[Pick(18)];
            text += Term(depth);
        }
        return text;
    }

    std::string Term(int depth) {
        static const char* const kConstants[] = {"5",      "40000", "100000",   "3000000000", "$1F",
                                                 "$12345", "#17",   "#7777777", "1.5",        "?"};
        --m_budget;
        const int choice = depth < 3 && m_budget > 0 ? Pick(8) : Pick(6);
        if (choice < 3)
            return "[[t" + std::to_string(Pick(6)) + "]]";
        if (choice < 6)
            return kConstants[Pick(10)];
        if (choice == 6)
            return "(" + Expression(depth + 1) + ")";
        return "IF " + Expression(depth + 1) + " THEN " + Expression(depth + 1) + " ELSE " +
               Expression(depth + 1) + " ENDIF";
    }

    std::mt19937 m_random;
    int m_budget = 0;
};

} // namespace exprtest
