// The Tag Database's highlights and the expression editor's colours read in a light and in a
// dark theme: every text colour keeps a contrast of at least 4.5 with its background.
#include "ExpressionRichEditCtrl.h"
#include "ReadableColours.h"
#include "TagDatabaseModel.h"
#include "Tag.h"

#include <QApplication>
#include <QBrush>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The Fusion style's own palette, and a dark one as desktops set it for Fusion.
QPalette LightPalette() {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    return fusion->standardPalette();
}

QPalette DarkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(53, 53, 53));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(35, 35, 35));
    p.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(53, 53, 53));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    return p;
}

struct Theme {
    const char* name;
    QPalette palette;
};

class ThemeContrast : public ::testing::Test {
protected:
    void SetUp() override { m_saved = QApplication::palette(); }
    void TearDown() override { QApplication::setPalette(m_saved); }
    static std::vector<Theme> Themes() { return {{"light", LightPalette()}, {"dark", DarkPalette()}}; }

private:
    QPalette m_saved;
};

QColor BrushColour(const QVariant& v, const QColor& otherwise) {
    return v.isValid() ? v.value<QBrush>().color() : otherwise;
}

TEST_F(ThemeContrast, TagDatabaseRowsRead) {
    struct Row {
        const char* what;
        uint32_t kind;
        uint32_t uses;
    };
    const Row rows[] = {
        {"a PLC tag in use", TAG_KIND_PLC1, 1},
        {"an unused PLC tag", TAG_KIND_PLC1, 0},
        {"an internal tag in use", TAG_KIND_INTERNAL, 1},
        {"an unused internal tag", TAG_KIND_INTERNAL, 0},
        {"an expression tag in use", TAG_KIND_EXPRESSION, 1},
        {"an unused expression tag", TAG_KIND_EXPRESSION, 0},
    };
    TagPtrList tags;
    for (const Row& r : rows) {
        auto tag = std::make_unique<Tag>();
        tag->name = r.what;
        tag->kind = r.kind;
        tag->useCount = r.uses;
        tags.push_back(std::move(tag));
    }
    TagDatabase database(tags);
    database.LoadWorkingCopy();
    TagDatabaseModel model(database);
    model.SetHighlights(true, true);
    for (const Theme& theme : Themes()) {
        QApplication::setPalette(theme.palette);
        for (int row = 0; row < model.rowCount(); ++row) {
            SCOPED_TRACE(std::string(theme.name) + ": " + rows[row].what);
            const QModelIndex cell = model.index(row, 1);
            const QColor background = BrushColour(model.data(cell, Qt::BackgroundRole),
                                                  theme.palette.color(QPalette::Base));
            const QColor text = BrushColour(model.data(cell, Qt::ForegroundRole),
                                            theme.palette.color(QPalette::Text));
            EXPECT_GE(ContrastRatio(text, background), kReadableContrast);
            // An unused tag still stands out from the rows in use.
            if (rows[row].uses == 0) {
                EXPECT_NE(background, theme.palette.color(QPalette::Base));
            }
        }
    }
}

TEST_F(ThemeContrast, ExpressionEditorReadsAndKeepsItsColourClasses) {
    for (const Theme& theme : Themes()) {
        SCOPED_TRACE(theme.name);
        QApplication::setPalette(theme.palette);
        ExpressionRichEditCtrl editor;
        editor.SetUp(nullptr);
        editor.InsertColoured("IF", COLOUR_KEYWORD);
        editor.InsertColoured("(", COLOUR_PLAIN);
        editor.InsertColoured("TANK", COLOUR_TAG);
        editor.InsertColoured(">1)", COLOUR_PLAIN);
        const QColor base = editor.palette().color(QPalette::Base);
        int runs = 0;
        for (QTextBlock::iterator it = editor.document()->begin().begin(); !it.atEnd(); ++it) {
            const QColor text = it.fragment().charFormat().foreground().color();
            EXPECT_GE(ContrastRatio(text, base), kReadableContrast) << it.fragment().text().toStdString();
            ++runs;
        }
        EXPECT_EQ(runs, 4);
        // Tags and keywords look different from the plain text and from each other.
        const QColor tag = ExpressionColour(COLOUR_TAG, editor.palette());
        const QColor keyword = ExpressionColour(COLOUR_KEYWORD, editor.palette());
        const QColor plain = ExpressionColour(COLOUR_PLAIN, editor.palette());
        EXPECT_NE(tag, plain);
        EXPECT_NE(keyword, plain);
        EXPECT_NE(tag, keyword);
        // What the tokenizer reads is the colour class, whatever colour shows it.
        const std::vector<COLOUR_CLASS> classes = editor.EditorColours();
        const std::vector<COLOUR_CLASS> expected = {
            COLOUR_KEYWORD, COLOUR_KEYWORD, COLOUR_PLAIN, COLOUR_TAG, COLOUR_TAG, COLOUR_TAG,
            COLOUR_TAG,     COLOUR_PLAIN,   COLOUR_PLAIN, COLOUR_PLAIN};
        EXPECT_EQ(classes, expected);
    }
}

} // namespace
