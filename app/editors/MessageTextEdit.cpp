#include "MessageTextEdit.h"

#include "Codepage.h"
#include "EditorsStrings.h"
#include "LineExchangeText.h"
#include "Messages.h"
#include "ModelMessages.h"
#include "EmbeddedItemDialog.h"
#include "LumicadeApp.h"
#include "MessagePageContext.h"
#include "TagDatabase.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// One object type and two format properties carry an item through the document.
constexpr int kItemObjectType = QTextFormat::UserObject + 1;
constexpr int kRecordProperty = QTextFormat::UserProperty + 1;
constexpr int kTokenProperty = QTextFormat::UserProperty + 2;

// Character sizes: the font height that stands for each, and its texts.
struct SizeEntry {
    int code;
    int points;
    const char* comboText;
    const char* displayText;
    const char* menuText;
};
constexpr SizeEntry kSizes[] = {
    {CHAR_SIZE_2IN, 7, "2\"", "2\" H", "2\" High"},
    {CHAR_SIZE_4IN, 21, "4\"", "4\" H", "4\" High"},
    {CHAR_SIZE_6IN, 35, "6\"", "6\" H", "6\" High"},
    {CHAR_SIZE_8IN, 49, "8\"", "8\" H", "8\" High"},
    {CHAR_SIZE_8IN_NARROW, 42, "8\" N", "8\" N", "8\" Narrow"},
};

// The control's colour codes (the order of its colour combo) and their colour references.
struct ColourEntry {
    int code;
    uint32_t colour;
    const char* name;
};
constexpr ColourEntry kColours[] = {
    {1, LED_RED, "Red"},
    {2, LED_YELLOW, "Yellow"},
    {3, LED_GREEN, "Green"},
};

const SizeEntry& SizeOf(int code) {
    for (const SizeEntry& s : kSizes)
        if (s.code == code)
            return s;
    return kSizes[0];
}

int SizeCodeOfPoints(double points) {
    const int rounded = static_cast<int>(points + 0.5);
    for (const SizeEntry& s : kSizes)
        if (s.points == rounded)
            return s.code;
    return CHAR_SIZE_2IN;
}

QColor QColorOf(uint32_t colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

uint32_t ColourRefOf(const QColor& c) {
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
           (static_cast<uint32_t>(c.blue()) << 16);
}

const QChar kItemChar = QChar::ObjectReplacementCharacter;
// The overlay character 0x93 of the project's code page.
const QChar kOverlayChar(0x201C);

// What the marquee shows: printable ASCII and the overlay character.
bool IsShowable(QChar c) {
    return (c.unicode() >= 0x20 && c.unicode() < 0x7F) || c == kOverlayChar;
}

QFont ItemFont(QTextDocument* doc, const QTextCharFormat& format) {
    QFont font = format.font().resolve(doc->defaultFont());
    return font;
}

} // namespace

QSizeF EmbeddedItemObject::intrinsicSize(QTextDocument* doc, int, const QTextFormat& format) {
    const QTextCharFormat chars = format.toCharFormat();
    const QFontMetricsF metrics(ItemFont(doc, chars));
    return QSizeF(metrics.horizontalAdvance(format.property(kTokenProperty).toString()),
                  metrics.ascent());
}

void EmbeddedItemObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int,
                                     const QTextFormat& format) {
    const QTextCharFormat chars = format.toCharFormat();
    const QFont font = ItemFont(doc, chars);
    painter->save();
    painter->setFont(font);
    painter->setPen(chars.foreground().color());
    const QFontMetricsF metrics(font);
    painter->drawText(QPointF(rect.left(), rect.top() + metrics.ascent()),
                      format.property(kTokenProperty).toString());
    painter->restore();
}

MessageTextEdit::MessageTextEdit(QWidget* parent) : QTextEdit(parent) {
    setObjectName("MessageTextEdit");
    setAcceptRichText(false);
    setAcceptDrops(false);
    setTabChangesFocus(true);
    setLineWrapMode(QTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setMouseTracking(true);
    // The marquee's LEDs on a dark board.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::black);
    colours.setColor(QPalette::Text, Qt::white);
    setPalette(colours);
    m_itemObject = new EmbeddedItemObject(this);
    document()->documentLayout()->registerHandler(kItemObjectType, m_itemObject);
    connect(this, &QTextEdit::cursorPositionChanged, this, &MessageTextEdit::ReportCursor);
    connect(this, &QTextEdit::selectionChanged, this, &MessageTextEdit::ReportCursor);
    ResetContent();
}

MessageTextEdit::~MessageTextEdit() = default;

uint32_t MessageTextEdit::ColourOfCode(int code) {
    for (const ColourEntry& c : kColours)
        if (c.code == code)
            return c.colour;
    return LED_RED;
}

int MessageTextEdit::CodeOfColour(uint32_t colour) {
    for (const ColourEntry& c : kColours)
        if (c.colour == colour)
            return c.code;
    return 0;
}

void MessageTextEdit::Init(QWidget* owner, TagDatabase* tags, QComboBox* sizeCombo,
                               QComboBox* colourCombo, QComboBox* blinkCombo) {
    m_owner = owner;
    m_tags = tags;
    m_sizeCombo = sizeCombo;
    m_colourCombo = colourCombo;
    m_blinkCombo = blinkCombo;
    m_formatPending = false;
    if (m_sizeCombo) {
        // Each combo gets its items in one insert: the combo updates itself after each insert.
        QStringList texts;
        for (const SizeEntry& s : kSizes)
            texts.append(s.comboText);
        m_sizeCombo->clear();
        m_sizeCombo->addItems(texts);
        m_sizeCombo->setCurrentIndex(0);
    }
    if (m_colourCombo) {
        QStringList texts;
        for (const ColourEntry& c : kColours)
            texts.append(c.name);
        m_colourCombo->clear();
        m_colourCombo->addItems(texts);
        m_colourCombo->setCurrentIndex(0);
    }
    if (m_blinkCombo) {
        m_blinkCombo->clear();
        m_blinkCombo->addItems({"Blink Off", "Blink On"});
        m_blinkCombo->setCurrentIndex(0);
    }
}

void MessageTextEdit::SetDisplays(QLabel* size, QLabel* blink, QLabel* colour) {
    m_sizeDisplay = size;
    m_blinkDisplay = blink;
    m_colourDisplay = colour;
}

QTextCharFormat MessageTextEdit::PlainFormat(int sizeCode, uint32_t colour, bool blink) const {
    QTextCharFormat format;
    format.setFontFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    format.setFontPointSize(SizeOf(sizeCode).points);
    format.setForeground(QColorOf(colour));
    format.setFontUnderline(blink);
    return format;
}

void MessageTextEdit::ResetContent() {
    const QSignalBlocker blocker(this);
    setUndoRedoEnabled(false);
    clear();
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(SizeOf(CHAR_SIZE_2IN).points);
    document()->setDefaultFont(font);
    // The first line holds the start format: a caret in an empty first line (a new
    // control, an empty stored line, all text deleted) types 2-inch red steady characters,
    // which the encoder writes without a sequence.
    const QTextCharFormat start = PlainFormat(CHAR_SIZE_2IN, LED_RED, false);
    QTextCursor(document()).setBlockCharFormat(start);
    setCurrentCharFormat(start);
    setUndoRedoEnabled(true);
    m_formatPending = false;
    m_handCursor = false;
}

void MessageTextEdit::InsertItem(QTextCursor& cursor, const std::string& record,
                                     const QTextCharFormat& base) {
    QTextCharFormat format = base;
    format.setObjectType(kItemObjectType);
    format.setProperty(kRecordProperty, QByteArray(record.data(), static_cast<int>(record.size())));
    ModelResult report;
    format.setProperty(kTokenProperty, ToQString(EmbeddedItemToToken(record, TagsToRead(m_tags), &report)));
    ShowModelMessages(report);
    cursor.insertText(QString(kItemChar), format);
}

void MessageTextEdit::RenderLine(const LineRenderData& line) {
    ResetContent();
    // A stored line carries its own formats: nothing chosen before it applies to the
    // first character typed into it.
    m_pendingSize = 0;
    m_pendingColour = 0;
    m_pendingBlink = false;
    const QSignalBlocker blocker(this);
    setUndoRedoEnabled(false);
    QTextCursor cursor(document());
    size_t item = 0;
    for (const LineRenderPiece& piece : line.pieces) {
        const QTextCharFormat format = PlainFormat(piece.size, piece.colour, piece.blink);
        if (piece.isItem) {
            const std::string record = item < line.items.size() ? line.items[item] : std::string();
            ++item;
            if (record.empty()) {
                // An item beyond the fourth keeps its token but has no record.
                QTextCharFormat empty = format;
                empty.setObjectType(kItemObjectType);
                empty.setProperty(kRecordProperty, QByteArray());
                empty.setProperty(kTokenProperty, ToQString(piece.text));
                cursor.insertText(QString(kItemChar), empty);
            } else {
                InsertItem(cursor, record, format);
            }
            continue;
        }
        size_t start = 0;
        while (start <= piece.text.size()) {
            const size_t end = piece.text.find("\r\n", start);
            const std::string part = piece.text.substr(
                start, end == std::string::npos ? std::string::npos : end - start);
            if (!part.empty())
                cursor.insertText(ToQString(part), format);
            if (end == std::string::npos)
                break;
            cursor.insertBlock(QTextBlockFormat(), format);
            start = end + 2;
        }
    }
    setUndoRedoEnabled(true);
    QTextCursor start(document());
    setTextCursor(start);
    ReportCursor();
    ShowFormatAtCaret();
}

bool MessageTextEdit::IsItemAt(int position) const {
    if (position < 0 || position >= document()->characterCount() - 1)
        return false;
    if (document()->characterAt(position) != kItemChar)
        return false;
    return FormatAt(position).objectType() == kItemObjectType;
}

QTextCharFormat MessageTextEdit::FormatAt(int position) const {
    QTextCursor cursor(document());
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    return cursor.charFormat();
}

QTextCharFormat MessageTextEdit::TypingFormat() const {
    QTextCharFormat format = textCursor().charFormat();
    // What the caret has no value for is the start format's, as it is painted and stored.
    const QTextCharFormat start = PlainFormat(CHAR_SIZE_2IN, LED_RED, false);
    if (!format.hasProperty(QTextFormat::ForegroundBrush))
        format.setForeground(start.foreground());
    if (format.fontPointSize() <= 0)
        format.setFontPointSize(start.fontPointSize());
    if (!format.hasProperty(QTextFormat::FontFamilies))
        format.setFontFamilies(start.fontFamilies().toStringList());
    format.setObjectType(QTextFormat::NoObject);
    format.clearProperty(QTextFormat::ObjectType);
    format.clearProperty(kRecordProperty);
    format.clearProperty(kTokenProperty);
    return format;
}

std::vector<LineTextPiece> MessageTextEdit::Pieces() const {
    std::vector<LineTextPiece> pieces;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin()) {
            LineTextPiece end;
            end.kind = LineTextPiece::LineEnd;
            pieces.push_back(end);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            LineTextPiece piece;
            piece.size = SizeCodeOfPoints(format.fontPointSize());
            piece.colour = ColourRefOf(format.foreground().color());
            piece.blink = format.fontUnderline();
            for (QChar c : fragment.text()) {
                if (c == kItemChar && format.objectType() == kItemObjectType) {
                    piece.kind = LineTextPiece::Item;
                    const QByteArray record = format.property(kRecordProperty).toByteArray();
                    piece.record.assign(record.constData(), static_cast<size_t>(record.size()));
                } else {
                    piece.kind = LineTextPiece::Char;
                    piece.record.clear();
                    const std::string byte = FromQString(QString(c));
                    piece.ch = byte.empty() ? '?' : static_cast<uint8_t>(byte[0]);
                }
                pieces.push_back(piece);
            }
        }
    }
    return pieces;
}

std::string MessageTextEdit::EncodeMessageText() const {
    return EncodeLineText(Pieces());
}

std::vector<std::string> MessageTextEdit::Records() const {
    std::vector<std::string> records;
    for (const LineTextPiece& piece : Pieces())
        if (piece.kind == LineTextPiece::Item && !piece.record.empty())
            records.push_back(piece.record);
    return records;
}

bool MessageTextEdit::SelectionHasItem() const {
    const QTextCursor cursor = textCursor();
    for (int p = cursor.selectionStart(); p < cursor.selectionEnd(); ++p)
        if (IsItemAt(p))
            return true;
    return false;
}

bool MessageTextEdit::WholeItemsSelected() const {
    const QTextCursor cursor = textCursor();
    return cursor.hasSelection() && IsItemAt(cursor.selectionStart()) &&
           IsItemAt(cursor.selectionEnd() - 1);
}

MessageTextEdit::Permissions MessageTextEdit::CurrentPermissions() const {
    Permissions p;
    const QTextCursor cursor = textCursor();
    if (SelectionHasItem())
        return p;
    if (cursor.hasSelection()) {
        p.type = p.shortcuts = p.del = p.backspace = true;
        return p;
    }
    const int s = cursor.position();
    // The caret just before an item counts as inside it; just after it, not.
    const bool before = IsItemAt(s);
    const bool after = IsItemAt(s - 1);
    if (before && after) {
        p.type = p.shortcuts = true;
    } else if (before) {
        p.type = p.shortcuts = p.backspace = true;
    } else if (after) {
        p.type = p.shortcuts = p.del = true;
    } else {
        p.type = p.shortcuts = p.del = p.backspace = true;
    }
    return p;
}

void MessageTextEdit::CursorReport(int* line, int* column) const {
    const QTextCursor cursor = textCursor();
    const int s = cursor.selectionStart();
    const QTextBlock block = document()->findBlock(s);
    *line = block.blockNumber() + 1;
    int count = 0;
    for (int p = block.position(); p < s; ++p) {
        if (IsItemAt(p))
            count += FormatAt(p).property(kTokenProperty).toString().size() - 2;
        else
            ++count;
    }
    *column = count;
}

void MessageTextEdit::ReportCursor() {
    int line = 1, column = 0;
    CursorReport(&line, &column);
    emit CursorPositionReport(line, column);
}

template <typename Change> bool MessageTextEdit::ChangeSelection(Change change) {
    // Items are whole characters, so no selection can cut one; the change goes character
    // by character so that each keeps what is not changed.
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    for (int p = start; p < end; ++p) {
        if (document()->characterAt(p) == QChar::ParagraphSeparator)
            continue;
        QTextCursor one(document());
        one.setPosition(p);
        one.setPosition(p + 1, QTextCursor::KeepAnchor);
        QTextCharFormat format = one.charFormat();
        change(format);
        one.setCharFormat(format);
    }
    return true;
}

bool MessageTextEdit::SetBlink(int mode, bool asDefault) {
    if (asDefault) {
        QTextCharFormat format = currentCharFormat();
        format.setFontUnderline(mode == 0 ? true : mode == 1 ? false : !format.fontUnderline());
        setCurrentCharFormat(format);
        return true;
    }
    // Toggle follows the selection as a whole: underlined throughout clears, else sets.
    bool allBlink = true;
    const QTextCursor cursor = textCursor();
    for (int p = cursor.selectionStart(); p < cursor.selectionEnd(); ++p)
        if (document()->characterAt(p) != QChar::ParagraphSeparator && !FormatAt(p).fontUnderline())
            allBlink = false;
    const bool on = mode == 0 ? true : mode == 1 ? false : !allBlink;
    return ChangeSelection([on](QTextCharFormat& f) { f.setFontUnderline(on); });
}

bool MessageTextEdit::SetSize(int sizeCode, bool asDefault) {
    if (asDefault) {
        QTextCharFormat format = currentCharFormat();
        format.setFontPointSize(SizeOf(sizeCode).points);
        setCurrentCharFormat(format);
        return true;
    }
    return ChangeSelection(
        [&](QTextCharFormat& f) { f.setFontPointSize(SizeOf(sizeCode).points); });
}

bool MessageTextEdit::SetColor(uint32_t colour, bool asDefault) {
    if (asDefault) {
        QTextCharFormat format = currentCharFormat();
        format.setForeground(QColorOf(colour));
        setCurrentCharFormat(format);
        return true;
    }
    return ChangeSelection([&](QTextCharFormat& f) { f.setForeground(QColorOf(colour)); });
}

void MessageTextEdit::ShowPending() {
    const QSignalBlocker sizeBlock(m_sizeCombo);
    const QSignalBlocker colourBlock(m_colourCombo);
    const QSignalBlocker blinkBlock(m_blinkCombo);
    if (m_pendingSize && m_sizeCombo)
        m_sizeCombo->setCurrentIndex(m_pendingSize - 1);
    if (m_pendingSize && m_sizeDisplay)
        m_sizeDisplay->setText(SizeOf(m_pendingSize).displayText);
    if (m_pendingColour && m_colourCombo)
        m_colourCombo->setCurrentIndex(m_pendingColour - 1);
    if (m_pendingColour && m_colourDisplay)
        m_colourDisplay->setText(kColours[m_pendingColour - 1].name);
    if (m_blinkCombo)
        m_blinkCombo->setCurrentIndex(m_pendingBlink ? 1 : 0);
}

void MessageTextEdit::OnSizeCommand(int sizeCode) {
    if (textCursor().hasSelection()) {
        SetSize(sizeCode, false);
    } else {
        m_pendingSize = sizeCode;
        ShowPending();
    }
    m_formatPending = true;
}

void MessageTextEdit::OnColorCommand(int colourCode) {
    if (textCursor().hasSelection()) {
        SetColor(ColourOfCode(colourCode), false);
    } else {
        m_pendingColour = colourCode;
        ShowPending();
    }
    m_formatPending = true;
}

void MessageTextEdit::OnBlinkCommand() {
    if (textCursor().hasSelection()) {
        SetBlink(2, false);
    } else {
        m_pendingBlink = !m_pendingBlink;
        if (m_blinkDisplay)
            m_blinkDisplay->setText(m_blinkDisplay->text() == "On" ? "Off" : "On");
        ShowPending();
    }
    m_formatPending = true;
}

void MessageTextEdit::ApplyPendingFormats() {
    QTextCursor cursor = textCursor();
    if (!m_formatPending || cursor.hasSelection() || cursor.position() == 0)
        return;
    if (!m_pendingBlink && !m_pendingSize && !m_pendingColour)
        return;
    const QSignalBlocker blocker(this);
    QTextCursor last(document());
    last.setPosition(cursor.position() - 1);
    last.setPosition(cursor.position(), QTextCursor::KeepAnchor);
    if (last.selectedText() == QString(QChar::ParagraphSeparator))
        return;
    QTextCharFormat format = last.charFormat();
    if (m_pendingBlink)
        format.setFontUnderline(!format.fontUnderline());
    if (m_pendingSize)
        format.setFontPointSize(SizeOf(m_pendingSize).points);
    if (m_pendingColour)
        format.setForeground(QColorOf(ColourOfCode(m_pendingColour)));
    last.setCharFormat(format);
    m_pendingBlink = false;
    m_pendingSize = 0;
    m_pendingColour = 0;
    // Characters typed next take the format of the one before them.
    QTextCharFormat typing = format;
    typing.setObjectType(QTextFormat::NoObject);
    typing.clearProperty(kRecordProperty);
    typing.clearProperty(kTokenProperty);
    setCurrentCharFormat(typing);
}

void MessageTextEdit::ShowTypingFormat() {
    // A chosen format still waiting for its character is what the controls show.
    if (!m_pendingSize && !m_pendingColour && !m_pendingBlink)
        ShowFormatAtCaret();
}

void MessageTextEdit::ShowFormatAtCaret() {
    const QTextCursor cursor = textCursor();
    int position = cursor.position();
    QTextCharFormat format;
    if (position > 0 && document()->characterAt(position - 1) != QChar::ParagraphSeparator)
        format = FormatAt(position - 1);
    else if (position < document()->characterCount() - 1 &&
             document()->characterAt(position) != QChar::ParagraphSeparator)
        format = FormatAt(position);
    else
        format = currentCharFormat();
    const int size = SizeCodeOfPoints(format.fontPointSize() > 0 ? format.fontPointSize() : 7);
    const int colour = CodeOfColour(ColourRefOf(format.foreground().color()));
    const bool blink = format.fontUnderline();
    const QSignalBlocker sizeBlock(m_sizeCombo);
    const QSignalBlocker colourBlock(m_colourCombo);
    const QSignalBlocker blinkBlock(m_blinkCombo);
    if (m_sizeCombo)
        m_sizeCombo->setCurrentIndex(size - 1);
    if (m_sizeDisplay)
        m_sizeDisplay->setText(SizeOf(size).displayText);
    if (m_colourCombo && colour)
        m_colourCombo->setCurrentIndex(colour - 1);
    if (m_colourDisplay && colour)
        m_colourDisplay->setText(kColours[colour - 1].name);
    if (m_blinkCombo)
        m_blinkCombo->setCurrentIndex(blink ? 1 : 0);
    if (m_blinkDisplay)
        m_blinkDisplay->setText(blink ? "On" : "Off");
}

namespace {

bool IsNavigationKey(int key) {
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

bool HoldsBracket(const QString& text) {
    return text.contains(QLatin1Char('<')) || text.contains(QLatin1Char('>'));
}

} // namespace

void MessageTextEdit::keyPressEvent(QKeyEvent* event) {
    const Permissions p = CurrentPermissions();
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();

    if (IsNavigationKey(key)) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Escape) {
        // Escape belongs to the sheet, which closes (asking first where there are changes);
        // its text is no character to type.
        event->ignore();
        return;
    }
    if (mods & Qt::AltModifier) {
        if (!p.type)
            return;
        if (p.shortcuts) {
            int size = 0;
            uint32_t colour = 0;
            switch (key) {
            case Qt::Key_2:
                size = CHAR_SIZE_2IN;
                break;
            case Qt::Key_4:
                size = CHAR_SIZE_4IN;
                break;
            case Qt::Key_6:
                size = CHAR_SIZE_6IN;
                break;
            case Qt::Key_8:
                size = CHAR_SIZE_8IN;
                break;
            case Qt::Key_7:
                size = CHAR_SIZE_8IN_NARROW;
                break;
            case Qt::Key_R:
                colour = LED_RED;
                break;
            case Qt::Key_Y:
                colour = LED_YELLOW;
                break;
            case Qt::Key_G:
                colour = LED_GREEN;
                break;
            default:
                break;
            }
            if (size || colour) {
                // On the selection only: with nothing selected nothing changes.
                if (textCursor().hasSelection()) {
                    if (size)
                        SetSize(size, false);
                    else
                        SetColor(colour, false);
                }
                return;
            }
        }
        if (key == Qt::Key_F9) {
            m_formatPending = true;
            QTextCursor cursor = textCursor();
            cursor.insertText(QString(kOverlayChar), TypingFormat());
            setTextCursor(cursor);
            ApplyPendingFormats();
            ShowTypingFormat();
            return;
        }
        event->ignore();
        return;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        m_formatPending = true;
        const bool allowed =
            WholeItemsSelected() || (key == Qt::Key_Backspace ? p.backspace : p.del);
        if (allowed)
            QTextEdit::keyPressEvent(event);
        ShowTypingFormat();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!(mods & Qt::ControlModifier)) {
            // Plain Enter belongs to the dialog (its default button).
            event->ignore();
            return;
        }
        m_formatPending = true;
        if (p.type) {
            QTextCursor cursor = textCursor();
            cursor.insertBlock(QTextBlockFormat(), TypingFormat());
            setTextCursor(cursor);
        }
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        if (!p.type)
            return;
        const QMimeData* data = QApplication::clipboard()->mimeData();
        if (data && HoldsBracket(data->text()))
            return;
        m_formatPending = true;
        QTextEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        if (p.type) {
            m_formatPending = true;
            QTextEdit::keyPressEvent(event);
            ShowTypingFormat();
        }
        return;
    }
    const QString text = event->text();
    if (!text.isEmpty() && !(mods & Qt::ControlModifier)) {
        m_formatPending = true;
        // '<' and '>' belong to item tokens; other characters the marquee cannot show.
        if (HoldsBracket(text))
            return;
        for (QChar c : text)
            if (!IsShowable(c))
                return;
        if (!p.type)
            return;
        QTextEdit::keyPressEvent(event);
        ApplyPendingFormats();
        ShowTypingFormat();
        return;
    }
    if (p.type)
        QTextEdit::keyPressEvent(event);
}

void MessageTextEdit::keyReleaseEvent(QKeyEvent* event) {
    if (IsNavigationKey(event->key()))
        ShowFormatAtCaret();
    QTextEdit::keyReleaseEvent(event);
}

int MessageTextEdit::ItemAtPoint(const QPoint& point) const {
    const int position = cursorForPosition(point).position();
    for (int candidate : {position - 1, position}) {
        if (!IsItemAt(candidate))
            continue;
        QTextCursor from(document());
        from.setPosition(candidate);
        QTextCursor to(document());
        to.setPosition(candidate + 1);
        const QRect a = cursorRect(from);
        const QRect b = cursorRect(to);
        if (point.x() >= a.left() && point.x() < b.left() && point.y() >= a.top() &&
            point.y() <= a.bottom())
            return candidate;
    }
    return -1;
}

bool MessageTextEdit::ClickOnItem(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return false;
    const int item = ItemAtPoint(event->position().toPoint());
    if (item < 0)
        return false;
    QTextCursor cursor(document());
    cursor.setPosition(item);
    cursor.setPosition(item + 1, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    EditEmbeddedItem(false, item);
    return true;
}

void MessageTextEdit::mousePressEvent(QMouseEvent* event) {
    if (!ClickOnItem(event))
        QTextEdit::mousePressEvent(event);
}

void MessageTextEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!ClickOnItem(event))
        QTextEdit::mouseDoubleClickEvent(event);
}

void MessageTextEdit::mouseReleaseEvent(QMouseEvent* event) {
    QTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        ShowFormatAtCaret();
}

void MessageTextEdit::mouseMoveEvent(QMouseEvent* event) {
    const bool overItem = ItemAtPoint(event->position().toPoint()) >= 0;
    if (overItem != m_handCursor) {
        m_handCursor = overItem;
        viewport()->setCursor(overItem ? Qt::PointingHandCursor : Qt::IBeamCursor);
    }
    QTextEdit::mouseMoveEvent(event);
}

void MessageTextEdit::contextMenuEvent(QContextMenuEvent* event) {
    // The open message sheet enables the colour and size items and the text commands (blink);
    // the keys format the selection whatever the menu shows.
    const bool colourSize = theApp.ColorSizeCommandsEnabled();
    QMenu menu(this);
    QMenu* colours = menu.addMenu("Color");
    const struct {
        const char* name;
        int code;
    } colourItems[] = {{"Red", 1}, {"Green", 3}, {"Yellow", 2}};
    for (const auto& item : colourItems) {
        QAction* action = colours->addAction(item.name);
        action->setEnabled(colourSize);
        const int code = item.code;
        connect(action, &QAction::triggered, this, [this, code] { OnColorCommand(code); });
    }
    QMenu* sizes = menu.addMenu("Font Size");
    for (const SizeEntry& s : kSizes) {
        QAction* action = sizes->addAction(s.menuText);
        action->setEnabled(colourSize);
        const int code = s.code;
        connect(action, &QAction::triggered, this, [this, code] { OnSizeCommand(code); });
    }
    QAction* blink = menu.addAction("Blink");
    blink->setEnabled(theApp.TextCommandsEnabled());
    connect(blink, &QAction::triggered, this, &MessageTextEdit::OnBlinkCommand);
    connect(menu.addAction("Embed Tags..."), &QAction::triggered, this,
            &MessageTextEdit::InsertEmbeddedItem);
    menu.exec(event->globalPos());
}

bool MessageTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source && source->hasText();
}

void MessageTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!source || !CurrentPermissions().type)
        return;
    QString text = source->text();
    // Brackets would forge an item; other characters the marquee cannot show.
    if (HoldsBracket(text))
        return;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (QChar c : text)
        if (c != QLatin1Char('\n') && !IsShowable(c))
            return;
    m_formatPending = true;
    QTextCursor cursor = textCursor();
    const QTextCharFormat format = TypingFormat();
    const QStringList lines = text.split(QLatin1Char('\n'));
    cursor.beginEditBlock();
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock(QTextBlockFormat(), format);
        cursor.insertText(lines[i], format);
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
    ApplyPendingFormats();
    ShowTypingFormat();
}

QMimeData* MessageTextEdit::createMimeDataFromSelection() const {
    // Plain text with each item as its token: pasted back it is refused like typed brackets.
    const QTextCursor cursor = textCursor();
    QString text;
    for (int p = cursor.selectionStart(); p < cursor.selectionEnd(); ++p) {
        const QChar c = document()->characterAt(p);
        if (IsItemAt(p))
            text += FormatAt(p).property(kTokenProperty).toString();
        else if (c == QChar::ParagraphSeparator)
            text += QLatin1Char('\n');
        else
            text += c;
    }
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

void MessageTextEdit::InsertEmbeddedItem() {
    const QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    if (cursor.hasSelection()) {
        if (SelectionHasItem() && !WholeItemsSelected())
            return;
    } else if (IsItemAt(start)) {
        return; // the caret just before an item counts as inside it
    }
    if (RecordCount() >= 4) {
        ErrorMessageBox(IDS_MAX_DATA_VARIABLES, MB_ICONINFORMATION, 4);
        return;
    }
    EditEmbeddedItem(true, start);
}

void MessageTextEdit::EditEmbeddedItem(bool insert, int position) {
    // The dialog belongs to the editor's window, not to the editor: the owner is disabled
    // while it runs, and a child of a disabled widget would be disabled with it.
    // The item's tag is chosen from the editor's tags: an editor not given them edits none.
    if (!m_tags)
        return;
    EmbeddedItemDialog dialog(m_tags->GetList(false), m_changes, window());
    if (!insert) {
        const QByteArray record = FormatAt(position).property(kRecordProperty).toByteArray();
        // A token beyond the fourth item has no record: there is nothing to edit, and giving
        // it one would make a fifth.
        if (record.isEmpty())
            return;
        dialog.SetRecord(std::string(record.constData(), static_cast<size_t>(record.size())));
    }
    dialog.Tags().CopyWorkingCopyOf(*m_tags);
    if (m_owner)
        m_owner->setEnabled(false);
    const int result = dialog.exec();
    if (m_owner)
        m_owner->setEnabled(true);
    if (result != QDialog::Accepted)
        return;
    m_tags->CopyWorkingCopyOf(dialog.Tags());

    QTextCursor cursor = textCursor();
    m_formatPending = true;
    if (insert) {
        const QTextCharFormat base = TypingFormat();
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        InsertItem(cursor, dialog.Record(), base);
        cursor.endEditBlock();
    } else {
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        if (dialog.Record().empty()) {
            cursor.removeSelectedText();
        } else {
            QTextCharFormat base = cursor.charFormat();
            cursor.beginEditBlock();
            cursor.removeSelectedText();
            InsertItem(cursor, dialog.Record(), base);
            cursor.endEditBlock();
        }
    }
    setTextCursor(cursor);
    // A size or colour chosen before the item was inserted falls on the item, as it falls on
    // a typed character.
    if (insert)
        ApplyPendingFormats();
}
