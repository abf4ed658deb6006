#include "EditorsFixture.h"
#include "MessageEditorSupport.h"

#include "MessageLine.h"
#include "LineExchangeText.h"
#include "LineTextEncoder.h"
#include "LumicadeApp.h"
#include "MessageTextEdit.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>

#include <map>

namespace {

class MessageTextEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetTagServiceGlobals();
        AddTagTo(m_tags.WorkingCopy(), 1, "RUN", DISCRETE);
        AddTagTo(m_tags.WorkingCopy(), 2, "LEVEL", UNSIGNED_INT_16);
        m_edit.Init(nullptr, &m_tags, &m_size, &m_colour, &m_blink);
        m_edit.SetDisplays(&m_sizeDisplay, &m_blinkDisplay, &m_colourDisplay);
        m_edit.resize(600, 200);
    }
    void TearDown() override { ResetTagServiceGlobals(); }

    void Render(const std::string& bytes) {
        MessageLine line;
        line.SetText(bytes);
        m_edit.RenderLine(line.RenderToPage(m_tags.ListToRead(true)));
    }
    std::string Encoded() const { return m_edit.EncodeMessageText(); }
    void Caret(int position, int anchor = -1) {
        QTextCursor cursor(m_edit.document());
        cursor.setPosition(anchor < 0 ? position : anchor);
        if (anchor >= 0)
            cursor.setPosition(position, QTextCursor::KeepAnchor);
        m_edit.setTextCursor(cursor);
    }
    void Type(const QString& text) {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&m_edit, &press);
        }
    }

    ScriptedPrompter m_prompter;
    TagDatabase m_tags{ProjectTags()};
    QComboBox m_size, m_colour, m_blink;
    QLabel m_sizeDisplay, m_blinkDisplay, m_colourDisplay;
    MessageTextEdit m_edit;
};

const std::string kTime = B({0x1B, 3, 8, 0});
const std::string kDate = B({0x1B, 3, 9, 2});
const std::string kDiscrete = B({0x1B, 7, 5, 1, 0, 'A', 0, 0});
const std::string kNumeric = B({0x1B, 8, 6, 2, 0, 0, 5, 1, 1});

// What the page stores after showing a stored line is that line, byte for byte.
TEST_F(MessageTextEditTest, RenderThenEncodeGivesTheStoredBytes) {
    const std::pair<const char*, std::string> lines[] = {
        {"empty", B({0xFF})},
        {"two lines", B({'A', 'B', 0xFF, 'C', 'D', 0xFF})},
        {"text and an empty last line", B({'A', 'B', 0xFF, 0xFF})},
        {"4-inch green blinking A",
         B({0x1B, 3, 0x0B, 0x1B, '1', 0x1B, 5, 0x0B, 0x1B, 'C', '2', 0x1B, 3, 0x0C, 1, 'A', 0xFF})},
        {"size carried into the next line",
         B({'A', 0x1B, 3, 0x0B, 0x1B, '2', 'B', 0xFF, 'C', 0xFF})},
        {"every size and colour",
         B({0x1B, 3, 0x0B, 0x1B, '4', 'n',  0x1B, 5,    0x0B, 0x1B, 'C', '3', 'y',
            0x1B, 3, 0x0B, 0x1B, '3', 0x1B, 5,    0x0B, 0x1B, 'C',  '1', 'r', 0xFF})},
        {"overlay character", B({'a', 0x93, 'b', 0xFF})},
        {"four items over two lines",
         "T" + kTime + kDiscrete + B({0xFF}) + kNumeric + B({' '}) + kDate + B({0xFF})},
        {"green item between red text", B({'x', 0x1B, 5, 0x0B, 0x1B, 'C', '2'}) + kTime +
                                            B({0x1B, 5, 0x0B, 0x1B, 'C', '1', 'y', 0xFF})},
    };
    for (const auto& [name, bytes] : lines) {
        SCOPED_TRACE(name);
        Render(bytes);
        EXPECT_EQ(Ints(Encoded()), Ints(bytes));
    }
}

TEST_F(MessageTextEditTest, AFifthItemHasNoRecordAndIsDropped) {
    Render(kTime + kTime + kTime + kTime + kDate + B({0xFF}));
    EXPECT_EQ(m_edit.RecordCount(), 4);
    EXPECT_EQ(Ints(Encoded()), Ints(kTime + kTime + kTime + kTime + B({0xFF})));

    m_edit.moveCursor(QTextCursor::End);
    m_edit.InsertEmbeddedItem();
    EXPECT_EQ(m_prompter.Texts(),
              std::vector<std::string>{"Maximum 4 data variables can be added."});
    m_edit.EditEmbeddedItem(false, 4); // the fifth token: no dialog, no fifth record
    EXPECT_EQ(m_edit.RecordCount(), 4);
}

TEST_F(MessageTextEditTest, TypedTextIsWhatTheMarqueeShows) {
    Type("a<b>c");
    Type(QString(QChar(0xE9))); // not a marquee character
    Type(QString(QChar(0xFF))); // the line-end byte of the code page
    Type("\t");
    QTest::keyClick(&m_edit, Qt::Key_F9, Qt::AltModifier);
    EXPECT_EQ(Ints(Encoded()), Ints(B({'a', 'b', 'c', 0x93, 0xFF})));

    // Plain Enter belongs to the dialog; Ctrl+Enter starts a new line.
    QTest::keyClick(&m_edit, Qt::Key_Return);
    EXPECT_EQ(m_edit.document()->blockCount(), 1);
    QTest::keyClick(&m_edit, Qt::Key_Return, Qt::ControlModifier);
    Type("d");
    EXPECT_EQ(Ints(Encoded()), Ints(B({'a', 'b', 'c', 0x93, 0xFF, 'd', 0xFF})));
}

TEST_F(MessageTextEditTest, PasteRefusesBracketsAndForeignCharacters) {
    struct PasteCase {
        const char* what;
        QString clipboard;
        std::string bytes;
    };
    const PasteCase cases[] = {
        {"plain text", "ab", B({'a', 'b', 0xFF})},
        {"line breaks become lines", "a\r\nb", B({'a', 0xFF, 'b', 0xFF})},
        {"brackets would forge an item", "a<TIME>", B({0xFF})},
        {"a character the marquee cannot show", QString("a") + QChar(0xE9), B({0xFF})},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_edit.ResetContent();
        QApplication::clipboard()->setText(c.clipboard);
        QTest::keyClick(&m_edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Ints(Encoded()), Ints(c.bytes));
    }
}

TEST_F(MessageTextEditTest, AltKeysFormatTheSelectionOnly) {
    Render(B({'A', 'B', 'C', 0xFF}));
    Caret(1);
    QTest::keyClick(&m_edit, Qt::Key_R, Qt::AltModifier); // nothing selected: nothing changes
    QTest::keyClick(&m_edit, Qt::Key_4, Qt::AltModifier);
    EXPECT_EQ(Ints(Encoded()), Ints(B({'A', 'B', 'C', 0xFF})));

    Caret(2, 1); // B selected
    QTest::keyClick(&m_edit, Qt::Key_4, Qt::AltModifier);
    QTest::keyClick(&m_edit, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(Ints(Encoded()),
              Ints(B({'A', 0x1B, 3,    0x0B, 0x1B, '1', 0x1B, 5,    0x0B, 0x1B, 'C', '2', 'B', 0x1B,
                      3,   0x0B, 0x1B, '0',  0x1B, 5,   0x0B, 0x1B, 'C',  '1',  'C', 0xFF})));
}

// The context menu greys what the open message sheet has not enabled: the colour and size
// items follow one of the application's flags, Blink the other; Embed Tags is always offered.
TEST_F(MessageTextEditTest, ContextMenuFollowsTheCommandFlags) {
    struct Case {
        const char* name;
        bool text;
        bool colourSize;
    };
    const Case cases[] = {{"sheet closed", false, false},
                          {"text commands only", true, false},
                          {"colour and size only", false, true},
                          {"sheet open", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theApp.SetTextCommandsEnabled(c.text);
        theApp.SetColorSizeCommandsEnabled(c.colourSize);
        std::map<QString, bool> enabled; // "Color/Red", "Blink", ...
        QTimer::singleShot(0, &m_edit, [&] {
            auto* menu = m_edit.findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) {
                if (QMenu* sub = action->menu()) {
                    for (QAction* item : sub->actions())
                        enabled[action->text() + "/" + item->text()] = item->isEnabled();
                } else {
                    enabled[action->text()] = action->isEnabled();
                }
            }
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                m_edit.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(m_edit.viewport(), &event);
        ASSERT_EQ(enabled.count("Color/Red"), 1u);
        for (const char* item : {"Color/Red", "Color/Green", "Color/Yellow"})
            EXPECT_EQ(enabled[item], c.colourSize) << item;
        int sizes = 0;
        for (const auto& [item, on] : enabled)
            if (item.startsWith("Font Size/")) {
                ++sizes;
                EXPECT_EQ(on, c.colourSize) << item.toStdString();
            }
        EXPECT_GT(sizes, 0);
        EXPECT_EQ(enabled["Blink"], c.text);
        EXPECT_TRUE(enabled["Embed Tags..."]);
    }
    theApp.SetTextCommandsEnabled(false);
    theApp.SetColorSizeCommandsEnabled(false);
}

TEST_F(MessageTextEditTest, AChosenFormatWaitsForTheNextCharacter) {
    Type("a");
    m_edit.OnColorCommand(3); // green, nothing selected
    m_edit.OnSizeCommand(CHAR_SIZE_6IN);
    EXPECT_EQ(m_colour.currentText(), "Green");
    EXPECT_EQ(m_sizeDisplay.text(), "6\" H");
    EXPECT_TRUE(m_edit.IsFormatPending());
    Type("bc");
    EXPECT_EQ(Ints(Encoded()), Ints(B({'a', 0x1B, 3, 0x0B, 0x1B, '2', 0x1B, 5, 0x0B, 0x1B, 'C', '2',
                                       'b', 'c', 0xFF})));
}

TEST_F(MessageTextEditTest, ItemsAreDeletedWholeOrNotAtAll) {
    // A, TIME, DATE, B: positions 0 to 3.
    const std::string line = B({'A'}) + kTime + kDate + B({'B', 0xFF});
    struct KeyCase {
        const char* what;
        int caret;
        int anchor;
        Qt::Key key;
        std::string bytes;
    };
    const KeyCase cases[] = {
        {"Backspace just before an item", 1, -1, Qt::Key_Backspace, kTime + kDate + B({'B', 0xFF})},
        {"Delete just before an item", 1, -1, Qt::Key_Delete, line},
        {"Backspace between two items", 2, -1, Qt::Key_Backspace, line},
        {"Delete between two items", 2, -1, Qt::Key_Delete, line},
        {"Backspace just after an item", 3, -1, Qt::Key_Backspace, line},
        {"Delete just after an item", 3, -1, Qt::Key_Delete, B({'A'}) + kTime + kDate + B({0xFF})},
        {"Delete on two whole items", 3, 1, Qt::Key_Delete, B({'A', 'B', 0xFF})},
        {"typing over an item is refused", 2, 0, Qt::Key_X, line},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        Render(line);
        Caret(c.caret, c.anchor);
        QTest::keyClick(&m_edit, c.key);
        EXPECT_EQ(Ints(Encoded()), Ints(c.bytes));
    }
    Render(line);
    Caret(3, 1);
    QTest::keyClick(&m_edit, Qt::Key_Delete);
    EXPECT_EQ(m_edit.RecordCount(), 0) << "the records go with their items";
}

TEST_F(MessageTextEditTest, CursorReportCountsItemsWithoutBrackets) {
    int line = 0, column = 0;
    m_edit.CursorReport(&line, &column);
    EXPECT_EQ(std::make_pair(line, column), std::make_pair(1, 0));
    Render(B({'A'}) + B({0x1B, 4, 5, 1, 0}) + B({0xFF, 'x', 'y', 0xFF}));
    QSignalSpy report(&m_edit, &MessageTextEdit::CursorPositionReport);
    Caret(2);
    ASSERT_FALSE(report.isEmpty());
    EXPECT_EQ(report.last().at(0).toInt(), 1);
    EXPECT_EQ(report.last().at(1).toInt(), 9); // A and <DISCRETE> without its brackets
    Caret(5);
    EXPECT_EQ(report.last().at(0).toInt(), 2);
    EXPECT_EQ(report.last().at(1).toInt(), 2);
}

TEST_F(MessageTextEditTest, ItemsAreInsertedEditedAndDeletedThroughTheDialog) {
    Type("ab");
    Caret(1);
    int opened = 0;
    WhenEmbedDialogOpens(
        [](EmbeddedItemDialog* dialog) {
            auto* kind = Child<QComboBox>(dialog, "m_EmbeddedCommand");
            kind->setCurrentIndex(kind->findText("Date"));
            emit kind->activated(kind->currentIndex());
            Child<QComboBox>(dialog, "m_DateFormat")->setCurrentIndex(2);
            Click(dialog, "1");
        },
        &opened);
    m_edit.InsertEmbeddedItem();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Ints(Encoded()), Ints(B({'a'}) + kDate + B({'b', 0xFF})));

    // A click on the item opens it for editing; Delete removes item and record.
    m_edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_edit));
    QTextCursor at(m_edit.document());
    at.setPosition(1);
    const QRect from = m_edit.cursorRect(at);
    at.setPosition(2);
    const QRect to = m_edit.cursorRect(at);
    const QPoint middle((from.left() + to.left()) / 2, from.center().y());
    WhenEmbedDialogOpens(
        [](EmbeddedItemDialog* dialog) {
            EXPECT_EQ(Child<QPushButton>(dialog, "1")->text(), "Apply");
            EXPECT_EQ(Child<QComboBox>(dialog, "m_DateFormat")->currentIndex(), 2);
            Click(dialog, "IDC_DELETE");
        },
        &opened);
    QTest::mouseClick(m_edit.viewport(), Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(Ints(Encoded()), Ints(B({'a', 'b', 0xFF})));
    EXPECT_EQ(m_edit.RecordCount(), 0);
}

// A size and colour chosen with nothing selected fall on the next thing entered, also when
// that is an embedded item.
TEST_F(MessageTextEditTest, ChosenFormatFallsOnAnInsertedItem) {
    Type("a");
    m_edit.OnSizeCommand(2);
    m_edit.OnColorCommand(3);
    WhenEmbedDialogOpens([](EmbeddedItemDialog* dialog) {
        auto* kind = Child<QComboBox>(dialog, "m_EmbeddedCommand");
        kind->setCurrentIndex(kind->findText("Date"));
        emit kind->activated(kind->currentIndex());
        Child<QComboBox>(dialog, "m_DateFormat")->setCurrentIndex(2);
        Click(dialog, "1");
    });
    m_edit.InsertEmbeddedItem();
    std::vector<LineTextPiece> pieces{{LineTextPiece::Char, 'a', {}, CHAR_SIZE_2IN, LED_RED, false},
                                      {LineTextPiece::Item, 0, kDate, CHAR_SIZE_4IN, LED_GREEN, false}};
    EXPECT_EQ(Ints(Encoded()), Ints(EncodeLineText(pieces)));
}

// The page that owns the editor is disabled while the dialog runs; the dialog itself must
// stay usable, which it is not when it hangs below the disabled page.
TEST_F(MessageTextEditTest, EmbeddedDataDialogIsUsableWhileItsOwnerIsDisabled) {
    QWidget sheet;
    auto* page = new QWidget(&sheet);
    auto* edit = new MessageTextEdit(page);
    QComboBox size, colour, blink;
    edit->Init(page, &m_tags, &size, &colour, &blink);
    bool dialogEnabled = false;
    bool pageEnabled = true;
    WhenEmbedDialogOpens([&](EmbeddedItemDialog* dialog) {
        dialogEnabled = dialog->isEnabled();
        pageEnabled = page->isEnabled();
        dialog->reject();
    });
    edit->InsertEmbeddedItem();
    EXPECT_TRUE(dialogEnabled);
    EXPECT_FALSE(pageEnabled);
    EXPECT_TRUE(page->isEnabled());
}

} // namespace

namespace {

// Typing into a stored line continues its format: nothing chosen before the line was shown
// (a new control waits with 2-inch red) falls on the first typed character.
TEST_F(MessageTextEditTest, TypingIntoAStoredLineKeepsItsFormat) {
    const std::string green8 = B({0x1B, 3, 0x0B, 0x1B, '3', 0x1B, 5, 0x0B, 0x1B, 'C', '2'});
    Render(green8 + B({'a', 0xFF}));
    m_edit.moveCursor(QTextCursor::End);
    Type("b");
    EXPECT_EQ(Ints(Encoded()), Ints(green8 + B({'a', 'b', 0xFF})));
}

} // namespace

namespace {

// How a character of the editor is painted: its colour and its font height in points.
struct Painted {
    QColor colour;
    double points;
    bool operator==(const Painted&) const = default;
};
Painted PaintedAt(const MessageTextEdit& edit, int position) {
    QTextCursor cursor(edit.document());
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    const QTextCharFormat format = cursor.charFormat();
    return {format.foreground().color(), format.fontPointSize()};
}
void PrintTo(const Painted& p, std::ostream* os) {
    *os << p.colour.name().toStdString() << " " << p.points << "pt";
}
const Painted kRed2Inch{QColor(255, 0, 0), 7};

// Text entered where no character gives it a format (an empty stored line, or a line whose
// text was all deleted) takes the start format: painted 2-inch red, shown so by the format
// controls, stored without a sequence.
TEST_F(MessageTextEditTest, FirstTextOfAnEmptyLineHasTheStartFormat) {
    const std::string green4 = B({0x1B, 3, 0x0B, 0x1B, '1', 0x1B, 5, 0x0B, 0x1B, 'C', '2'});
    struct EntryCase {
        const char* what;
        std::string stored;                     // the line shown first
        std::function<void()> clear;            // what empties it
        std::function<void()> enter;            // what enters the first text
        std::string bytes;
    };
    const auto typeAB = [this] { Type("AB"); };
    const auto selectAllDelete = [this] {
        m_edit.moveCursor(QTextCursor::End);
        QTest::keyClick(&m_edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&m_edit, Qt::Key_Delete);
    };
    const EntryCase cases[] = {
        {"typed into an empty line", B({0xFF}), [] {}, typeAB, B({'A', 'B', 0xFF})},
        {"pasted into an empty line", B({0xFF}), [] {},
         [this] {
             QApplication::clipboard()->setText("AB");
             QTest::keyClick(&m_edit, Qt::Key_V, Qt::ControlModifier);
         },
         B({'A', 'B', 0xFF})},
        {"overlay into an empty line", B({0xFF}), [] {},
         [this] { QTest::keyClick(&m_edit, Qt::Key_F9, Qt::AltModifier); }, B({0x93, 0xFF})},
        {"typed after deleting green 4-inch text", green4 + B({'x', 0xFF, 'y', 0xFF}),
         selectAllDelete, typeAB, B({'A', 'B', 0xFF})},
    };
    m_edit.show();
    m_edit.setFocus();
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The controls still show what an earlier line had.
        m_colour.setCurrentIndex(2);
        m_colourDisplay.setText("Green");
        m_size.setCurrentIndex(1);
        Render(c.stored);
        c.clear();
        EXPECT_EQ(m_colour.currentText().toStdString(), "Red");
        EXPECT_EQ(m_colourDisplay.text().toStdString(), "Red");
        EXPECT_EQ(m_size.currentText().toStdString(), "2\"");
        c.enter();
        EXPECT_EQ(Ints(Encoded()), Ints(c.bytes));
        EXPECT_EQ(PaintedAt(m_edit, 0), kRed2Inch);
        EXPECT_EQ(m_colourDisplay.text().toStdString(), "Red");
    }

    // 199 characters typed into an empty line make the 200 bytes a line may hold.
    Render(B({0xFF}));
    Type(QString(199, QChar('x')));
    EXPECT_EQ(Encoded().size(), 200u);
}

// An item entered after all text was deleted is drawn in the start format too, not in the
// board's black.
TEST_F(MessageTextEditTest, AnItemEnteredAfterDeletingAllIsDrawnInTheStartFormat) {
    Render(B({'a', 'b', 0xFF}));
    m_edit.show();
    m_edit.setFocus();
    QTest::keyClick(&m_edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&m_edit, Qt::Key_Delete);
    WhenEmbedDialogOpens([](EmbeddedItemDialog* dialog) {
        auto* kind = Child<QComboBox>(dialog, "m_EmbeddedCommand");
        kind->setCurrentIndex(kind->findText("Date"));
        emit kind->activated(kind->currentIndex());
        Child<QComboBox>(dialog, "m_DateFormat")->setCurrentIndex(2);
        Click(dialog, "1");
    });
    m_edit.InsertEmbeddedItem();
    EXPECT_EQ(Ints(Encoded()), Ints(kDate + B({0xFF})));
    EXPECT_EQ(PaintedAt(m_edit, 0), kRed2Inch);
}

} // namespace
