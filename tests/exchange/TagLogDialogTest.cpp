#include "TagLogDialog.h"
#include "ScratchFileSystem.h"
#include "ScriptedPrompter.h"
#include "TestSupport.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// The log viewer with the file dialog answered by the test.
class ScriptedLogDialog : public TagLogDialog {
public:
    using TagLogDialog::TagLogDialog;
    QString answer;
    int asked = 0;

protected:
    QString AskFileName() override {
        ++asked;
        return answer;
    }
};

Bytes AsBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

TEST(TagLogDialog, ShowsTheLogReadOnly) {
    TagLogDialog dialog("1  first\r\n2  second\r\n");
    auto* edit = Child<QPlainTextEdit>(&dialog, "m_strLog");
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->toPlainText(), "1  first\n2  second\n");
    EXPECT_EQ(dialog.windowTitle(), "Errors Log View");
}

TEST(TagLogDialog, LongLinesWrapAtTheWindowsEdge) {
    std::string line = "Tag 'TANK LEVEL 1' Address '40001': Ethernet Drivers";
    while (line.size() < 400)
        line += " Ethernet Drivers Ethernet Drivers";
    TagLogDialog dialog(line + "\r\nnext\r\n");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* edit = Child<QPlainTextEdit>(&dialog, "m_strLog");
    EXPECT_GT(edit->document()->firstBlock().layout()->lineCount(), 1);
    EXPECT_FALSE(edit->horizontalScrollBar()->isVisible());
    // The text itself keeps its lines.
    EXPECT_EQ(edit->document()->blockCount(), 3);
}

TEST(TagLogDialog, SavesEveryLineEndAsOneCrLf) {
    struct SaveCase {
        const char* what;
        std::string log;
        std::string bytes;
    };
    const SaveCase cases[] = {
        {"CR LF stays one CR LF", "1  a\r\n2  b\r\n", "1  a\r\n2  b\r\n"},
        {"LF and CR become CR LF", "a\nb\rc", "a\r\nb\r\nc"},
        {"empty log, empty file", "", ""},
    };
    // A folder whose name the project's code page cannot hold: the path is used as it is.
    const std::string folder = PrivateTempFolder() + "Projet été 漢字";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/log.txt";
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedLogDialog dialog(c.log);
        dialog.answer = QString::fromStdString(path);
        Click(&dialog, "IDC_SAVE");
        EXPECT_EQ(dialog.asked, 1);
        EXPECT_EQ(ReadBytes(path), AsBytes(c.bytes));
        EXPECT_FALSE(dialog.isVisible() && dialog.result() == QDialog::Accepted);
    }
}

TEST(TagLogDialog, CancelWritesNothing) {
    ScriptedPrompter prompter;
    ScriptedLogDialog cancelled("text");
    Click(&cancelled, "IDC_SAVE");
    EXPECT_EQ(cancelled.asked, 1);
    EXPECT_EQ(prompter.Count(), 0u);
}

// A log that cannot be saved names the file and the system's reason; an old file stays whole.
TEST(TagLogDialog, AFailedSaveSaysWhichFileAndWhy) {
    enum Place { MISSING_FOLDER, FULL_DISK, READ_ONLY_FOLDER };
    const struct {
        const char* what;
        Place place;
        int error;
    } cases[] = {{"missing folder", MISSING_FOLDER, ENOENT},
                 {"full disk", FULL_DISK, ENOSPC},
                 {"read-only folder", READ_ONLY_FOLDER, EROFS}};
    const std::string log(64 * 1024, 'x');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFileSystem scratch(PrivateTempFolder() + "log-scratch", 16 * 1024);
        ASSERT_TRUE(scratch.Ready());
        if (c.place != MISSING_FOLDER && !scratch.Mounted())
            GTEST_SKIP() << "no file system of its own can be had here";
        const std::string path =
            c.place == MISSING_FOLDER ? scratch.Path("no/such/log.txt") : scratch.Path("log.txt");
        if (c.place != MISSING_FOLDER) {
            ASSERT_TRUE(WriteFileAtomic(path, std::string("old")));
        }
        if (c.place == READ_ONLY_FOLDER) {
            ASSERT_TRUE(scratch.MakeReadOnly());
        }
        ScriptedPrompter prompter;
        ScriptedLogDialog dialog(log);
        dialog.answer = QString::fromStdString(path);
        Click(&dialog, "IDC_SAVE");
        EXPECT_EQ(prompter.Texts(),
                  std::vector<std::string>{"Unable to use the file " + path + ": " +
                                           std::strerror(c.error) + "."});
        if (c.place != MISSING_FOLDER) {
            EXPECT_EQ(ReadBytes(path), AsBytes("old"));
        }
    }
}

} // namespace
