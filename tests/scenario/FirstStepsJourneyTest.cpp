// A user's first steps in a new project, each ending with the project written to a simulated
// marquee: an expression tag defined through Setup > Tag Database > Add/Edit > Define
// Expression, and a first message typed into the empty line of a new message.
#include "ProgramJourney.h"

#include "EmbeddedRecord.h"
#include "ExpressionDlg.h"
#include "EmbeddedItemDialog.h"
#include "ScriptedPrompter.h"

#include <QContextMenuEvent>
#include <QImage>

#include <gtest/gtest.h>

using namespace journey;

namespace {

// A new OFF-LINE project for the Dogwood plug-in, opened from the start dialog.
void StartWithNewProject(Program& p, ModalScript& script, const char* journeyName) {
    NewOfflineProject(script, "First", "Dogwood");
    StartProgram(p, journeyName);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    WaitForProject(script);
}

// File > Save Project and File > Transfer to Marquee.
void SaveAndTransfer(Program& p, ModalScript& script) {
    p.frame->UpdateCommandUI();
    CommandAction(p.frame, ID_FILE_SAVE_PROJECT)->trigger();
    ASSERT_TRUE(theApp.LastSaveSucceeded());
    InstallDriver(1);
    ASSERT_EQ(TransferToMarquee(p, script), "Operation complete - project written to the Marquee.");
}

// How the editor shows its text on its black board: how many dots are lit red, and how many
// in any other light colour (white, green, yellow). The caret is left out.
struct Lit {
    int red = 0;
    int other = 0;
};
Lit LitDots(MessageTextEdit* editor) {
    const int caret = editor->cursorWidth();
    editor->setCursorWidth(0);
    const QImage image = editor->viewport()->grab().toImage();
    editor->setCursorWidth(caret);
    Lit lit;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 80 && c.blue() < 80)
                ++lit.red;
            else if (c.green() > 150 || c.blue() > 150)
                ++lit.other;
        }
    return lit;
}

// The active text page that holds the editor.
QWidget* TextPageOf(QWidget* editor) {
    QWidget* page = editor->parentWidget();
    while (page && page->objectName() != "MessageTextPage")
        page = page->parentWidget();
    return page;
}

// The format controls of the text page: size combo, colour combo, colour display.
std::vector<std::string> FormatShown(QWidget* page) {
    return {Child<QComboBox>(page, "m_CharSize")->currentText().toStdString(),
            Child<QComboBox>(page, "m_Color")->currentText().toStdString(),
            Child<QLabel>(page, "m_ColorDisplay")->text().toStdString()};
}
const std::vector<std::string> kStartFormat = {"2\"", "Red", "Red"};

} // namespace

TEST(FirstStepsJourney, ANewExpressionTagThroughTheTagDatabase) {
    Program p;
    ScriptedPrompter prompter;
    ModalScript script;
    StartWithNewProject(p, script, "expression-journey");
    ASSERT_FALSE(HasFatalFailure());
    prompter.Clear();

    // Add/Edit with no row, Expression, name E, Define Expression..., 1+2, OK; Apply, Close.
    bool expressionAccepted = false;
    RunTagDatabase(p, script, [&](TagDatabaseDialog* d) {
        TagDetailsEntryDlg* details = NewTagWindow(d);
        ASSERT_NE(details, nullptr);
        ChooseRadio(Child<QRadioButton>(details, "m_Expression"));
        Child<QLineEdit>(details, "m_TagName")->setText("E");
        script.When<ExpressionDlg>("Define Display Expression", [&](ExpressionDlg* e) {
            QWidget* editor = Child<QWidget>(e, "1976");
            editor->setFocus();
            QTest::keyClicks(editor, "1+2");
            Click(e, "1");
            expressionAccepted = !e->isVisible();
            if (!expressionAccepted)
                Click(e, "2"); // the only way out left
        });
        Click(details, "m_DefineExpression");
        EXPECT_TRUE(expressionAccepted) << ::testing::PrintToString(prompter.Texts());
        Click(details, "m_ApplyChanges");
        Click(details, "IDCANCEL");
    });
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{});
    const Tag* e = TagNamed("E");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, TAG_KIND_EXPRESSION);
    EXPECT_EQ(e->ioType, TAG_IO_READ_ONLY);
    EXPECT_EQ(e->expressionText, "1+2");

    // The marquee receives the tag with its compiled expression.
    SaveAndTransfer(p, script);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<uint8_t> tags = MarqueeTagImage();
    ASSERT_FALSE(tags.empty());
    EXPECT_EQ(p.sim.State().images.at("tag database"), tags);

    ExitProgram(p, prompter);
}

TEST(FirstStepsJourney, AFirstMessageTypedIntoAnEmptyLine) {
    Program p;
    ScriptedPrompter prompter;
    ModalScript script;
    StartWithNewProject(p, script, "first-message-journey");
    ASSERT_FALSE(HasFatalFailure());
    prompter.Clear();

    MessageSheet* sheet = NewMessageSheet(p, script, prompter, "RUN", true);
    ASSERT_NE(sheet, nullptr);
    MessageTextEdit* editor = TextEditor(sheet);
    QWidget* page = TextPageOf(editor);
    ASSERT_NE(page, nullptr);

    // The empty line shows the start format; typed text is painted in it and stored without
    // a sequence.
    EXPECT_EQ(FormatShown(page), kStartFormat);
    QTest::keyClicks(editor, "AB");
    Lit lit = LitDots(editor);
    EXPECT_GT(lit.red, 0);
    EXPECT_EQ(lit.other, 0);
    EXPECT_EQ(FormatShown(page), kStartFormat);
    Click(sheet, "IDOK");
    ASSERT_EQ(theApp.Project().Messages().GetCount(), 1)
        << ::testing::PrintToString(prompter.Texts());
    EXPECT_EQ(theApp.Project().Messages().GetAt(0).activeLine.GetText(), "AB\xFF");
    CloseSheet(sheet);

    // The message opened again, all of its text deleted: the controls show the start format
    // again, and a time item entered then is drawn in it, not black on the black board.
    sheet = MessageSheetOfRow(p, 0);
    ASSERT_NE(sheet, nullptr);
    editor = TextEditor(sheet);
    page = TextPageOf(editor);
    ASSERT_NE(page, nullptr);
    DeleteAllText(editor);
    EXPECT_EQ(FormatShown(page), kStartFormat);
    EXPECT_EQ(LitDots(editor).red, 0);
    script.WhenMenu("editor's context menu", [](QMenu* menu) {
        for (QAction* a : menu->actions())
            if (a->text() == "Embed Tags...")
                menu->setActiveAction(a);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    script.When<EmbeddedItemDialog>("embedded-data dialog", [](EmbeddedItemDialog* d) {
        Pick(Child<QComboBox>(d, "m_EmbeddedCommand"), "Time");
        Click(d, "1");
    });
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(4, 4),
                              editor->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(editor, &menuKey);
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 5000)) << script.Next();
    editor->setFocus();
    lit = LitDots(editor);
    EXPECT_GT(lit.red, 0) << "the time item is drawn";
    EXPECT_EQ(lit.other, 0);
    Click(sheet, "IDOK");
    EXPECT_EQ(theApp.Project().Messages().GetAt(0).activeLine.GetText(),
              EmbeddedItemDialog::NewItemRecord(EMBED_TIME) + "\xFF");

    // 199 characters typed into the line emptied again (the item alone, a whole token, may
    // be deleted) make 200 bytes, which are stored.
    DeleteAllText(editor);
    QTest::keyClicks(editor, QString(199, QChar('x')));
    prompter.Clear();
    Click(sheet, "IDOK");
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{});
    const std::string stored = theApp.Project().Messages().GetAt(0).activeLine.GetText();
    EXPECT_EQ(stored, std::string(199, 'x') + "\xFF");
    CloseSheet(sheet);

    // The marquee holds that message.
    SaveAndTransfer(p, script);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(p.sim.State().messages.at(1), RecordOf(theApp.Project().Messages().GetAt(0)));

    ExitProgram(p, prompter);
}
