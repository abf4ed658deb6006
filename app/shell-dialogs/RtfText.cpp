#include "RtfText.h"

#include "Codepage.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace {

struct RtfState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool skip = false;  // inside a destination whose text is not shown
    int unicodeSkip = 1;
};

bool IsSkippedDestination(const std::string& word) {
    static const char* const kSkipped[] = {
        "fonttbl", "colortbl", "stylesheet", "info",      "pict",         "header",
        "footer",  "headerl",  "headerr",    "footerl",   "footerr",      "listtable",
        "listoverridetable",   "generator",  "themedata", "colorschememapping",
        "latentstyles", "rsidtbl", "xmlnstbl", "datastore", "object", "fldinst"};
    for (const char* s : kSkipped)
        if (word == s)
            return true;
    return false;
}

class RtfReader {
public:
    RtfReader(const std::string& rtf, QTextDocument* doc) : m_rtf(rtf), m_cursor(doc) {}

    void Run() {
        std::vector<RtfState> stack;
        RtfState state;
        size_t i = 0;
        int pendingSkip = 0;  // characters still to drop after a \u
        while (i < m_rtf.size()) {
            const char c = m_rtf[i];
            if (c == '{') {
                stack.push_back(state);
                ++i;
                continue;
            }
            if (c == '}') {
                if (stack.empty())
                    break;
                Flush(state);
                state = stack.back();
                stack.pop_back();
                ++i;
                continue;
            }
            if (c == '\r' || c == '\n') {
                ++i;
                continue;
            }
            if (c != '\\') {
                Emit(state, QString(ToQString(std::string(1, c))), pendingSkip);
                ++i;
                continue;
            }
            // A control symbol or word.
            ++i;
            if (i >= m_rtf.size())
                break;
            const char s = m_rtf[i];
            if (!std::isalpha(static_cast<unsigned char>(s))) {
                ++i;
                switch (s) {
                case '\\':
                case '{':
                case '}':
                    Emit(state, QString(QChar::fromLatin1(s)), pendingSkip);
                    break;
                case '~':
                    Emit(state, QString(QChar(0xA0)), pendingSkip);
                    break;
                case '_':
                    Emit(state, QStringLiteral("-"), pendingSkip);
                    break;
                case '*':
                    state.skip = true;
                    break;
                case '\'': {
                    if (i + 2 <= m_rtf.size()) {
                        const std::string hex = m_rtf.substr(i, 2);
                        char* end = nullptr;
                        const long value = std::strtol(hex.c_str(), &end, 16);
                        if (end == hex.c_str() + 2)
                            Emit(state, ToQString(std::string(1, static_cast<char>(value))),
                                 pendingSkip);
                        i += 2;
                    }
                    break;
                }
                case '\r':
                case '\n':
                    Paragraph(state);
                    break;
                default:
                    break;
                }
                continue;
            }
            std::string word;
            while (i < m_rtf.size() && std::isalpha(static_cast<unsigned char>(m_rtf[i])))
                word += m_rtf[i++];
            bool hasParam = false;
            long param = 0;
            size_t start = i;
            if (i < m_rtf.size() && (m_rtf[i] == '-' || std::isdigit(static_cast<unsigned char>(m_rtf[i])))) {
                ++i;
                while (i < m_rtf.size() && std::isdigit(static_cast<unsigned char>(m_rtf[i])) &&
                       i - start < 10)
                    ++i;
                param = std::strtol(m_rtf.substr(start, i - start).c_str(), nullptr, 10);
                hasParam = true;
            }
            if (i < m_rtf.size() && m_rtf[i] == ' ')
                ++i;
            Control(state, word, hasParam, param, pendingSkip);
        }
        Flush(state);
    }

private:
    void Control(RtfState& state, const std::string& word, bool hasParam, long param,
                 int& pendingSkip) {
        const bool on = !hasParam || param != 0;
        if (IsSkippedDestination(word)) {
            state.skip = true;
        } else if (word == "par") {
            Paragraph(state);
        } else if (word == "line") {
            Emit(state, QString(QChar::LineSeparator), pendingSkip);
        } else if (word == "tab") {
            Emit(state, QStringLiteral("\t"), pendingSkip);
        } else if (word == "b" || word == "i" || word == "ul" || word == "ulnone" ||
                   word == "plain") {
            Flush(state);
            if (word == "b")
                state.bold = on;
            else if (word == "i")
                state.italic = on;
            else if (word == "ul")
                state.underline = on;
            else if (word == "ulnone")
                state.underline = false;
            else
                state.bold = state.italic = state.underline = false;
        } else if (word == "uc" && hasParam) {
            state.unicodeSkip = static_cast<int>(std::clamp(param, 0L, 4L));
        } else if (word == "u" && hasParam) {
            const long code = param < 0 ? param + 65536 : param;
            Emit(state, QString(QChar(static_cast<char16_t>(code))), pendingSkip);
            pendingSkip = state.unicodeSkip;
        } else if (word == "emdash") {
            Emit(state, QString(QChar(0x2014)), pendingSkip);
        } else if (word == "endash") {
            Emit(state, QString(QChar(0x2013)), pendingSkip);
        } else if (word == "bullet") {
            Emit(state, QString(QChar(0x2022)), pendingSkip);
        } else if (word == "lquote" || word == "rquote") {
            Emit(state, QString(QChar(word == "lquote" ? 0x2018 : 0x2019)), pendingSkip);
        } else if (word == "ldblquote" || word == "rdblquote") {
            Emit(state, QString(QChar(word == "ldblquote" ? 0x201C : 0x201D)), pendingSkip);
        }
    }

    void Emit(const RtfState& state, const QString& text, int& pendingSkip) {
        if (pendingSkip > 0) {
            --pendingSkip;
            return;
        }
        if (state.skip)
            return;
        if (!m_run.isEmpty() && !SameFormat(state))
            Flush(state);
        m_runState = state;
        m_run += text;
    }

    void Paragraph(const RtfState& state) {
        if (state.skip)
            return;
        Flush(state);
        if (m_started)
            m_cursor.insertBlock();
        m_started = true;
    }

    bool SameFormat(const RtfState& s) const {
        return s.bold == m_runState.bold && s.italic == m_runState.italic &&
               s.underline == m_runState.underline;
    }

    void Flush(const RtfState&) {
        if (m_run.isEmpty())
            return;
        QTextCharFormat format;
        format.setFontWeight(m_runState.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(m_runState.italic);
        format.setFontUnderline(m_runState.underline);
        m_cursor.insertText(m_run, format);
        m_run.clear();
        m_started = true;
    }

    const std::string& m_rtf;
    QTextCursor m_cursor;
    QString m_run;
    RtfState m_runState;
    bool m_started = false;
};

} // namespace

void ReadRtfInto(const std::string& rtf, QTextDocument* document) {
    document->clear();
    RtfReader(rtf, document).Run();
}
