#include "ExpressionRichEditCtrl.h"

#include "Codepage.h"
#include "ReadableColours.h"
#include "ExpressionCheck.h"
#include "ModelMessages.h"
#include "TagDatabase.h"
#include "Tag.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// The characters that may be typed: those of constants and operators.
bool IsTypeable(uint8_t c)
{
    static const std::string kOthers = " !$%&()*+-./<=>^|~#";
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == 136)
        return true;
    return c != 0 && kOthers.find(char(c)) != std::string::npos;
}

// The colour class of a run is a property of its format; the colour only shows it.
constexpr int kColourClassProperty = QTextFormat::UserProperty + 1;

COLOUR_CLASS ClassOf(const QTextCharFormat& format)
{
    if (!format.hasProperty(kColourClassProperty))
        return COLOUR_PLAIN;
    return static_cast<COLOUR_CLASS>(format.intProperty(kColourClassProperty));
}

void SetClass(QTextCharFormat& format, COLOUR_CLASS colour, const QPalette& palette)
{
    format.setForeground(ExpressionColour(colour, palette));
    format.setProperty(kColourClassProperty, static_cast<int>(colour));
}

} // namespace

ExpressionRichEditCtrl::ExpressionRichEditCtrl(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setTabChangesFocus(true);
}

void ExpressionRichEditCtrl::SetUp(QWidget* owner)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    clear();
    setUndoRedoEnabled(false);
    // Tab stops every 288 twips (a fifth of an inch).
    setTabStopDistance(logicalDpiX() / 5.0);
    QTextCharFormat plain;
    plain.setFontWeight(QFont::Normal);
    plain.setFontUnderline(false);
    SetClass(plain, COLOUR_PLAIN, palette());
    setCurrentCharFormat(plain);
    ownerDialog = owner;
    ownerTagIndex = 0;
}

bool ExpressionRichEditCtrl::ParseEditorText(TokenList& tokens)
{
    auto lookup = [this](const std::string& name, uint32_t* index, int* dataType) {
        Tag found;
        if (!tagServices || !tagServices->GetTagByName(name, &found, true))
            return false;
        *index = found.index;
        *dataType = found.dataType;
        return true;
    };
    std::string text;
    std::vector<COLOUR_CLASS> colours;
    ReadText(&text, &colours);
    return ReportModelResult(::ParseEditorText(tokens, text, colours, lookup)).Ok();
}

int ExpressionRichEditCtrl::CheckExpression(const TokenList& tokens)
{
    ExpressionChecker checker;
    checker.ownerTagIndex = ownerTagIndex;
    checker.ownerTags = tagServices ? &tagServices->ListToRead(false) : nullptr;
    const int result = checker.CheckExpression(tokens);
    previousWasOperator = checker.previousWasOperator;
    return result;
}

void ExpressionRichEditCtrl::ShowTokens(const TokenList& tokens)
{
    std::string text;
    std::vector<ExpressionPiece> pieces;
    TokensToExpressionText(tokens, text, &pieces);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    clear();
    QTextCursor cursor(document());
    for (const ExpressionPiece& piece : pieces) {
        const COLOUR_CLASS colour = piece.colour == COLOUR_TAG       ? COLOUR_TAG
                                    : piece.colour == COLOUR_KEYWORD ? COLOUR_KEYWORD
                                                                     : COLOUR_PLAIN;
        QTextCharFormat format;
        SetClass(format, colour, palette());
        std::string bytes;
        for (char c : piece.text)
            if (c != '\r')
                bytes += c;
        cursor.insertText(ToQString(bytes), format);
    }
    moveCursor(QTextCursor::Start);
    SetInsertColour(COLOUR_PLAIN);
}

void ExpressionRichEditCtrl::InsertColoured(const std::string& text, COLOUR_CLASS colour)
{
    QTextCursor cursor = textCursor();
    QTextCharFormat format = cursor.charFormat();
    SetClass(format, colour, palette());
    cursor.insertText(ToQString(text), format);
    setTextCursor(cursor);
}

void ExpressionRichEditCtrl::SetInsertColour(COLOUR_CLASS colour)
{
    QTextCharFormat format = currentCharFormat();
    SetClass(format, colour, palette());
    setCurrentCharFormat(format);
}

std::string ExpressionRichEditCtrl::EditorText() const
{
    std::string text;
    ReadText(&text, nullptr);
    return text;
}

std::vector<COLOUR_CLASS> ExpressionRichEditCtrl::EditorColours() const
{
    std::string text;
    std::vector<COLOUR_CLASS> colours;
    ReadText(&text, &colours);
    return colours;
}

void ExpressionRichEditCtrl::ReadText(std::string* text, std::vector<COLOUR_CLASS>* colours) const
{
    text->clear();
    if (colours)
        colours->clear();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin()) {
            *text += "\r\n";
            if (colours)
                colours->insert(colours->end(), 2, COLOUR_PLAIN);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const std::string bytes = FromQString(fragment.text());
            *text += bytes;
            if (colours)
                colours->insert(colours->end(), bytes.size(), ClassOf(fragment.charFormat()));
        }
    }
}

bool ExpressionRichEditCtrl::IsTagCharAt(int position) const
{
    if (position < 0)
        return false;
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        return false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (position >= f.position() && position < f.position() + f.length())
            return ClassOf(f.charFormat()) == COLOUR_TAG;
    }
    return false;  // the line break at the block's end
}

void ExpressionRichEditCtrl::WidenOverTags(Widen how)
{
    QTextCursor cursor = textCursor();
    int start = cursor.selectionStart();
    int end = cursor.selectionEnd();
    auto runStart = [this](int p) {
        while (IsTagCharAt(p - 1))
            --p;
        return p;
    };
    auto runEnd = [this](int p) {  // one past the run's last character
        while (IsTagCharAt(p))
            ++p;
        return p;
    };
    if (cursor.hasSelection()) {
        const int first = how == Widen::Backspace ? start - 1 : start;
        if (IsTagCharAt(first))
            start = runStart(first);
        if (IsTagCharAt(end - 1))
            end = runEnd(end - 1);
    } else {
        const int at = how == Widen::Backspace ? start - 1 : how == Widen::Delete ? start : -1;
        if (!IsTagCharAt(at))
            return;
        start = runStart(at);
        end = runEnd(at);
    }
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void ExpressionRichEditCtrl::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // No paste and no undo: V and Z are swallowed, whatever the modifiers, and so are the
    // platform's other paste and undo keys.
    if (key == Qt::Key_V || key == Qt::Key_Z || event->matches(QKeySequence::Paste) ||
        event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        event->accept();
        return;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        WidenOverTags(key == Qt::Key_Backspace ? Widen::Backspace : Widen::Delete);
        QTextEdit::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Ctrl+Enter starts a new line; Return alone types nothing.
        if (event->modifiers() & Qt::ControlModifier) {
            QTextCursor cursor = textCursor();
            cursor.insertBlock();
            setTextCursor(cursor);
            SetInsertColour(COLOUR_PLAIN);
        }
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (typed.isEmpty() || command || typed.at(0).unicode() < 0x20 || typed.at(0) == QChar(0x7F)) {
        QTextEdit::keyPressEvent(event);  // moving, selecting, copying, cutting
        return;
    }
    const std::string bytes = FromQString(typed);
    for (char c : bytes) {
        if (!IsTypeable(uint8_t(c)) || typed.size() != qsizetype(bytes.size())) {
            event->accept();  // letters G to Z, "?" and the rest are swallowed
            return;
        }
    }
    if (textCursor().hasSelection())
        WidenOverTags(Widen::Selection);
    // Typed text is always black, even next to a tag or a keyword.
    InsertColoured(bytes, COLOUR_PLAIN);
    SetInsertColour(COLOUR_PLAIN);
    event->accept();
}

void ExpressionRichEditCtrl::insertFromMimeData(const QMimeData*)
{
    // Nothing is pasted or dropped: text gets in only through the filter and the lists.
}

QColor ExpressionColour(COLOUR_CLASS colour, const QPalette& palette)
{
    const QColor base = palette.color(QPalette::Base);
    switch (colour) {
    case COLOUR_TAG:
        return ReadableOn(QColor(255, 0, 0), base);
    case COLOUR_KEYWORD:
        return ReadableOn(QColor(0, 0, 255), base);
    default:
        return ReadableOn(palette.color(QPalette::Text), base);
    }
}
