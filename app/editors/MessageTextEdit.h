#pragma once

#include "MessageLine.h"
#include "LineTextEncoder.h"

#include <QObject>
#include <QTextEdit>
#include <QTextObjectInterface>

#include <cstdint>
#include <string>
#include <vector>

class ProjectChanges;

class TagDatabase;
class QComboBox;
class QLabel;

// Draws an embedded item of the message text editor: one object character whose format
// carries the item's record and token text, painted as the token in the character's size,
// colour and blink.
class EmbeddedItemObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;
    QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
                    const QTextFormat& format) override;
};

// The editing field of one message line: characters carry the marquee's character size as
// their font height, the LED colour as their text colour and blink as underline; each
// embedded item is one object character that holds its record, so a record can never part
// from its token. Typed text is limited to what the marquee shows.
class MessageTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit MessageTextEdit(QWidget* parent = nullptr);
    ~MessageTextEdit() override;

    // The owner (disabled while the embedded-data dialog runs), the sheet's tag utilities
    // and the page's three format combos, which it fills.
    void Init(QWidget* owner, TagDatabase* tags, QComboBox* sizeCombo,
              QComboBox* colourCombo, QComboBox* blinkCombo);
    // The project changes that defining a tag in the embedded-data dialog marks.
    void SetProjectChanges(ProjectChanges* changes) { m_changes = changes; }
    void SetDisplays(QLabel* size, QLabel* blink, QLabel* colour);

    // Empties the control: no text, no items, the default format 2-inch red steady.
    void ResetContent();
    // Fills the control with a stored line (what MessageLine::RenderToPage gives).
    void RenderLine(const LineRenderData& line);

    // Formats of the selection (or the default format); false when refused.
    bool SetBlink(int mode, bool asDefault); // 0 set, 1 clear, 2 toggle
    bool SetSize(int sizeCode, bool asDefault);
    bool SetColor(uint32_t colour, bool asDefault);

    // The format commands of the page's combos and of the context menu: with nothing
    // selected they wait for the next typed character.
    void OnSizeCommand(int sizeCode);
    void OnColorCommand(int colourCode); // 1 red, 2 yellow, 3 green
    void OnBlinkCommand();

    void InsertEmbeddedItem();
    void EditEmbeddedItem(bool insert, int position);

    // The content as encoder pieces, and its internal text.
    std::vector<LineTextPiece> Pieces() const;
    std::string EncodeMessageText() const;

    // The records of the items, in text order (items without a record left out).
    std::vector<std::string> Records() const;
    int RecordCount() const { return static_cast<int>(Records().size()); }
    // The user typed or chose a format since the last reset.
    bool IsFormatPending() const { return m_formatPending; }

    // Edit permissions at the current selection.
    struct Permissions {
        bool type = false;
        bool shortcuts = false;
        bool del = false;
        bool backspace = false;
    };
    Permissions CurrentPermissions() const;
    // Line (1-based) and column of the caret as the cursor report gives them.
    void CursorReport(int* line, int* column) const;

    // The colour reference of a colour code (1 red, 2 yellow, 3 green), and back (0 none).
    static uint32_t ColourOfCode(int code);
    static int CodeOfColour(uint32_t colour);

signals:
    // The caret moved: line from 1, column counting each item without its two brackets.
    void CursorPositionReport(int line, int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    bool IsItemAt(int position) const;
    QTextCharFormat FormatAt(int position) const;
    QTextCharFormat PlainFormat(int sizeCode, uint32_t colour, bool blink) const;
    QTextCharFormat TypingFormat() const;
    bool SelectionHasItem() const;
    bool WholeItemsSelected() const;
    int ItemAtPoint(const QPoint& viewportPoint) const;
    void ApplyPendingFormats();
    void ShowFormatAtCaret();
    // The controls show the format the next typed character takes.
    void ShowTypingFormat();
    void ShowPending();
    void ReportCursor();
    void InsertItem(QTextCursor& cursor, const std::string& record, const QTextCharFormat& base);
    bool ClickOnItem(QMouseEvent* event);
    template <typename Change> bool ChangeSelection(Change change);

    QLabel* m_sizeDisplay = nullptr;
    QLabel* m_blinkDisplay = nullptr;
    QLabel* m_colourDisplay = nullptr;
    int m_pendingSize = CHAR_SIZE_2IN;
    int m_pendingColour = 1;
    bool m_pendingBlink = false;
    QComboBox* m_sizeCombo = nullptr;
    QComboBox* m_colourCombo = nullptr;
    QComboBox* m_blinkCombo = nullptr;
    bool m_formatPending = false;
    QWidget* m_owner = nullptr;
    TagDatabase* m_tags = nullptr;
    ProjectChanges* m_changes = nullptr;
    bool m_handCursor = false;
    EmbeddedItemObject* m_itemObject = nullptr;
};
