#include "ProgressDialog.h"
#include "ShellProgress.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

TEST(ProgressWindow, CountedStepsAndClamping) {
    QWidget owner;
    owner.show();
    ProgressDialog progress(&owner, "Writing message(s) to file.");
    EXPECT_FALSE(owner.isEnabled()) << "the window below is blocked";
    EXPECT_EQ(progress.findChild<QLabel*>("1312")->text(), "Writing message(s) to file.");
    progress.SetRange(1, 5);
    QProgressBar* bar = progress.findChild<QProgressBar*>("1630");
    EXPECT_EQ(bar->value(), 1);
    progress.StepIt();
    progress.StepIt();
    EXPECT_EQ(bar->value(), 3);
    progress.SetPos(99);
    EXPECT_EQ(bar->value(), 5);
    progress.SetPos(-4);
    EXPECT_EQ(bar->value(), 1);
    progress.SetText3("third");
    EXPECT_EQ(progress.findChild<QLabel*>("1313")->text(), "third");
    progress.Close();
    EXPECT_TRUE(owner.isEnabled());
}

// A line longer than the window widens it about the same centre; shorter lines leave it.
TEST(ProgressWindow, LongLineWidensTheWindowSoNoTextIsCut) {
    QWidget owner;
    owner.resize(1000, 600);
    owner.show();
    const QString longText = "Internal Tags 10000 / 10000  and PLC Tags 15000 / 15000. " +
                             QString(40, QChar('x'));
    struct Case {
        const char* line;
        void (ProgressDialog::*set)(const QString&);
    } cases[] = {{"1389", &ProgressDialog::SetText1},
                 {"1312", &ProgressDialog::SetText2},
                 {"1313", &ProgressDialog::SetText3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ProgressDialog progress(&owner, "Loading the tag database.");
        const QRect before = progress.geometry();
        (progress.*c.set)("short");
        EXPECT_EQ(progress.geometry(), before);
        (progress.*c.set)(longText);
        QLabel* label = progress.findChild<QLabel*>(c.line);
        EXPECT_EQ(label->text(), longText);
        EXPECT_GE(label->width(), label->sizeHint().width());
        EXPECT_GT(progress.width(), before.width());
        EXPECT_LE(std::abs(progress.geometry().center().x() - before.center().x()), 1);
    }
    // The first text, given at construction, widens it too.
    ProgressDialog progress(&owner, longText);
    QLabel* label = progress.findChild<QLabel*>("1312");
    EXPECT_GE(label->width(), label->sizeHint().width());
}

TEST(ProgressWindow, EndlessModeStepsByItselfAndIgnoresTheCaller) {
    QWidget owner;
    owner.show();
    ProgressDialog progress(&owner, "Reading");
    progress.StartEndlessProgress();
    QProgressBar* bar = progress.Bar();
    progress.SetRange(10, 20);
    progress.SetPos(15);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 0);
    (void)QTest::qWaitFor([&] { return bar->value() >= 2; }, 2000);
    EXPECT_GE(bar->value(), 2) << "the timer steps the bar every 100 ms";
}

TEST(ProgressWindow, EscapeClosesAndLaterCallsDoNothing) {
    QWidget owner;
    owner.show();
    auto* progress = new ProgressDialog(&owner, "Busy");
    progress->SetRange(0, 10);
    QTest::keyClick(progress, Qt::Key_Escape);
    EXPECT_FALSE(progress->IsShown());
    EXPECT_TRUE(owner.isEnabled());
    progress->StepIt();
    progress->SetText1("ignored");
    EXPECT_NE(progress->findChild<QLabel*>("1389")->text(), "ignored");
    delete progress;
}

TEST(ProgressWindow, WithoutAWindowNothingShows) {
    ProgressDialog progress(nullptr, "none");
    EXPECT_FALSE(progress.IsShown());
    EXPECT_EQ(progress.Bar(), nullptr);
    progress.SetRange(0, 3);
    progress.StepIt();
    progress.StartEndlessProgress();
    EXPECT_FALSE(progress.IsEndless());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
}

// The message-file progress over a window shows one step in count / 200 and the last; it asks
// for the texts of just those steps, and shows each.
TEST(ProgressWindow, MessageProgressAsksForTheTextsItShows) {
    QWidget owner;
    owner.show();
    for (const int count : {1000, 7}) {
        SCOPED_TRACE(count);
        WindowMessageProgress progress(&owner);
        progress.Begin("Writing message(s) to file.", count);
        const int every = std::max(1, count / 200);
        // The progress window is a window of its own.
        QLabel* line = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "300" && top->isVisible())
                line = top->findChild<QLabel*>("1312");
        ASSERT_NE(line, nullptr);
        for (int k = 1; k <= count; ++k) {
            const bool shown = k % every == 0 || k == count;
            ASSERT_EQ(progress.ShowsNextStep(), shown) << k;
            progress.Step(shown ? "step " + std::to_string(k) : std::string());
            if (shown) {
                ASSERT_EQ(line->text().toStdString(), "step " + std::to_string(k));
            }
        }
        progress.End();
    }
    WindowMessageProgress hidden(nullptr);
    hidden.Begin("Writing message(s) to file.", 1000);
    EXPECT_FALSE(hidden.ShowsNextStep()) << "without a window no text is shown";
}
