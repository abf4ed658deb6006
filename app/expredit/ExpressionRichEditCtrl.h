#pragma once

#include "ExpressionText.h"
#include "ExpressionToken.h"

#include <QColor>
#include <QTextEdit>

#include <cstdint>
#include <string>
#include <vector>

class TagDatabase;

// The expression editor: tag names are runs of red characters and IF/THEN/ELSE/ENDIF runs of
// blue ones, each run marked with its colour class, which is what the editor tokenizer reads.
// Its key filter keeps tags whole (a deletion or an overtyping takes the whole name) and lets
// only the characters of constants and operators be typed, always plain.
class ExpressionRichEditCtrl : public QTextEdit {
    Q_OBJECT
public:
    explicit ExpressionRichEditCtrl(QWidget* parent = nullptr);

    // The set-up of the dialog that owns the control: fixed-pitch font, empty text, tab stops
    // every 0.2 inch, a plain default format, no undo; `ownerTagIndex` back to 0.
    void SetUp(QWidget* owner);

    // Reads the text and its colours into tokens, looking tag names up in `tagServices`'
    // working copy. Shows its message and returns false on failure.
    bool ParseEditorText(TokenList& tokens);
    // The syntax check (EXPR_CHECK_RESULT) with this control's state.
    int CheckExpression(const TokenList& tokens);

    // Shows the tokens' editor form, coloured.
    void ShowTokens(const TokenList& tokens);
    // Inserts `text` at the caret in the colour class `colour`.
    void InsertColoured(const std::string& text, COLOUR_CLASS colour);
    // The colour class the next typed character takes (also applied to a selection).
    void SetInsertColour(COLOUR_CLASS colour);

    // The whole text, line breaks as CR LF, and the colour class of each of its bytes.
    std::string EditorText() const;
    std::vector<COLOUR_CLASS> EditorColours() const;

    QWidget* ownerDialog = nullptr;
    TagDatabase* tagServices = nullptr;  // not owned
    uint8_t previousWasOperator = 0;
    uint32_t ownerTagIndex = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Which character decides whether a selection grows over a tag.
    enum class Widen { Selection, Backspace, Delete };
    void WidenOverTags(Widen how);
    bool IsTagCharAt(int position) const;
    void ReadText(std::string* text, std::vector<COLOUR_CLASS>* colours) const;
};

// The colour the editor shows a colour class in on `palette`'s text background: tags red,
// keywords blue, the rest the palette's text colour, each made readable on that background.
QColor ExpressionColour(COLOUR_CLASS colour, const QPalette& palette);
