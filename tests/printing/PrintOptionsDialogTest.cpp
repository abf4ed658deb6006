#include "PrintFixture.h"

#include "CommandIds.h"
#include "DialogKit.h"
#include "ExchangeStrings.h"
#include "PrintCommands.h"
#include "PrintProjectDialog.h"
#include "TabChain.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>

namespace {

class PrintOptionsTest : public PrintTest {
protected:
    void Fill(int messages, int powerUp) {
        for (int n = 1; n <= messages; ++n)
            theApp.Project().Messages().Add(TestMessage(static_cast<uint16_t>(n * 10)));
        for (int n = 1; n <= powerUp; ++n)
            theApp.Project().PowerUpMessages().Add(TestMessage(static_cast<uint16_t>(n), {"UP"}, 1));
    }
    static QLineEdit* Edit(PrintProjectDialog& d, const char* name) { return Child<QLineEdit>(&d, name); }
    static bool Enabled(PrintProjectDialog& d, const char* name) {
        return Child<QWidget>(&d, name)->isEnabledTo(&d);
    }
};

// By keys alone and with a screen reader: Tab and Shift+Tab reach every button and come to
// each choice at its checked radio (as in the program), every field (the ranges' too, enabled)
// and every arrow of the ranges has a name.
TEST_F(PrintOptionsTest, EveryControlIsReachedAndNamed) {
    TabToCheckedButtons();
    Fill(10, 4);
    PrintProjectDialog dialog(theApp.Project());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (const char* radio : {"m_rdoRangeMsg", "m_rdoRangePowerUp"})
        QTest::mouseClick(Child<QRadioButton>(&dialog, radio), Qt::LeftButton);
    tabchain::ExpectEveryButtonReached(&dialog, "Print Project");
    tabchain::ExpectEveryControlNamed(&dialog, "Print Project");
    const QList<QToolButton*> arrows = dialog.findChildren<QToolButton*>();
    EXPECT_EQ(arrows.size(), 8);
    for (QToolButton* arrow : arrows)
        EXPECT_FALSE(tabchain::AccessibleName(arrow).isEmpty()) << arrow->objectName().toStdString();
    EXPECT_EQ(tabchain::AccessibleName(Edit(dialog, "m_edtMsgFrom")), "From");
}

TEST_F(PrintOptionsTest, OpensWithEverythingChosenAndTheRangesDisabled) {
    Fill(10, 4);
    PrintProjectDialog dialog(theApp.Project());
    EXPECT_EQ(dialog.windowTitle(), "Print Project");
    for (const char* box : {"m_chkPrintMsg", "m_chkPrintPowerUp", "m_chkPrintTags"})
        EXPECT_TRUE(Child<QCheckBox>(&dialog, box)->isChecked()) << box;
    for (const char* radio : {"m_rdoAllMsg", "m_rdoAllPowerUp", "m_rdoSortByAddress"})
        EXPECT_TRUE(Child<QRadioButton>(&dialog, radio)->isChecked()) << radio;
    for (const char* edit : {"m_edtMsgFrom", "m_edtMsgTo", "m_edtPowerUpFrom", "m_edtPowerUpTo",
                             "m_spnMsgFrom", "m_spnPowerUpTo"})
        EXPECT_FALSE(Enabled(dialog, edit)) << edit;
    EXPECT_EQ(Edit(dialog, "m_edtMsgFrom")->text(), "1");
    EXPECT_EQ(Edit(dialog, "m_edtMsgTo")->text(), "10");
    EXPECT_EQ(Edit(dialog, "m_edtPowerUpTo")->text(), "4") << "the power-up To starts at the count";
    EXPECT_EQ(Edit(dialog, "m_edtMsgTo")->maxLength(), 5);
    EXPECT_EQ(dialog.m_nMsgCount, 10);
    EXPECT_EQ(dialog.m_nPowerUpCount, 4);
}

TEST_F(PrintOptionsTest, ChecksAndRadiosEnableTheirControls) {
    Fill(10, 4);
    PrintProjectDialog dialog(theApp.Project());
    Click(&dialog, "m_rdoRangeMsg");
    EXPECT_TRUE(Enabled(dialog, "m_edtMsgFrom"));
    EXPECT_TRUE(Enabled(dialog, "m_spnMsgTo"));
    EXPECT_FALSE(Enabled(dialog, "m_edtPowerUpFrom")) << "each group on its own";
    Click(&dialog, "m_rdoAllMsg");
    EXPECT_FALSE(Enabled(dialog, "m_edtMsgTo"));

    // Unchecking disables the group; checking again enables the radios only.
    Click(&dialog, "m_rdoRangeMsg");
    Click(&dialog, "m_chkPrintMsg");
    for (const char* name : {"m_rdoAllMsg", "m_rdoRangeMsg", "m_edtMsgFrom", "m_spnMsgTo"})
        EXPECT_FALSE(Enabled(dialog, name)) << name;
    Click(&dialog, "m_chkPrintMsg");
    EXPECT_TRUE(Enabled(dialog, "m_rdoRangeMsg"));
    EXPECT_FALSE(Enabled(dialog, "m_edtMsgFrom")) << "the edits wait for a radio click";
    Click(&dialog, "m_rdoRangeMsg");
    EXPECT_TRUE(Enabled(dialog, "m_edtMsgFrom"));

    Click(&dialog, "m_chkPrintTags");
    EXPECT_FALSE(Enabled(dialog, "m_rdoSortByName"));
    EXPECT_FALSE(Enabled(dialog, "m_rdoSortByAddress"));
    Click(&dialog, "m_chkPrintTags");
    EXPECT_TRUE(Enabled(dialog, "m_rdoSortByName"));
}

TEST_F(PrintOptionsTest, OkChecksTheRanges) {
    struct Case {
        const char* what;
        int messages, powerUp;
        const char* group; // "Msg" or "PowerUp"
        const char* from;
        const char* to;
        const char* refused; // the edit that keeps the focus; null: accepted
    } cases[] = {
        {"within the list", 10, 4, "Msg", "3", "10", nullptr},
        {"To beyond the count", 10, 4, "Msg", "3", "12", "m_edtMsgTo"},
        {"To before From", 10, 4, "Msg", "4", "3", "m_edtMsgTo"},
        {"From 0", 10, 4, "Msg", "0", "3", "m_edtMsgFrom"},
        {"From beyond the count", 10, 4, "Msg", "11", "11", "m_edtMsgFrom"},
        {"empty From", 10, 4, "Msg", "", "3", "m_edtMsgFrom"},
        {"no messages: never a range", 0, 4, "Msg", "1", "1", "m_edtMsgFrom"},
        {"power-up within the list", 10, 4, "PowerUp", "2", "4", nullptr},
        {"power-up From 0 is refused as well", 10, 4, "PowerUp", "0", "2", "m_edtPowerUpFrom"},
        {"power-up To beyond the count", 10, 4, "PowerUp", "1", "5", "m_edtPowerUpTo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearProject();
        Fill(c.messages, c.powerUp);
        PrintProjectDialog dialog(theApp.Project());
        const std::string g = c.group;
        Click(&dialog, ("m_rdoRange" + g).c_str());
        Edit(dialog, ("m_edt" + g + "From").c_str())->setText(c.from);
        Edit(dialog, ("m_edt" + g + "To").c_str())->setText(c.to);
        Click(&dialog, "1");
        if (c.refused) {
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.focusWidget(), Edit(dialog, c.refused));
            EXPECT_EQ(dialog.m_bPrintMessages, 1);
            EXPECT_EQ(dialog.m_bAllMessages, 0) << "the choices return to their defaults";
            EXPECT_EQ(dialog.m_bPrintTags, 1);
        } else {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            const bool msg = g == "Msg";
            EXPECT_EQ(msg ? dialog.m_nMsgFrom : dialog.m_nPowerUpFrom, std::atoi(c.from));
            EXPECT_EQ(msg ? dialog.m_nMsgTo : dialog.m_nPowerUpTo, std::atoi(c.to));
            EXPECT_EQ(msg ? dialog.m_bAllMessages : dialog.m_bAllPowerUp, 0);
            EXPECT_EQ(msg ? dialog.m_bAllPowerUp : dialog.m_bAllMessages, 1);
        }
        EXPECT_EQ(m_prompter.Count(), 0u) << "no message box";
    }
}

TEST_F(PrintOptionsTest, OkWithNothingChosenAndWithSortByName) {
    Fill(2, 1);
    PrintProjectDialog nothing(theApp.Project());
    for (const char* box : {"m_chkPrintMsg", "m_chkPrintPowerUp", "m_chkPrintTags"})
        Click(&nothing, box);
    Click(&nothing, "1");
    EXPECT_EQ(nothing.result(), QDialog::Accepted);
    EXPECT_EQ(nothing.m_bPrintMessages + nothing.m_bPrintPowerUp + nothing.m_bPrintTags, 0);
    EXPECT_EQ(nothing.m_bAllMessages + nothing.m_bAllPowerUp + nothing.m_bSortByName, 0);

    PrintProjectDialog byName(theApp.Project());
    Click(&byName, "m_rdoSortByName");
    Click(&byName, "1");
    EXPECT_EQ(byName.m_bPrintTags, 1);
    EXPECT_EQ(byName.m_bSortByName, 1);
    EXPECT_EQ(byName.m_bAllMessages, 1);
    EXPECT_EQ(byName.m_bAllPowerUp, 1);
}

// File > Print: the options dialog, then the chosen printer (here a PDF file).
TEST_F(PrintOptionsTest, FilePrintCommandPrintsTheChosenReports) {
    Fill(3, 0);
    InstallPrintCommands(theApp.Project());
    ASSERT_TRUE(theApp.HasCommandHandler(ID_FILE_PRINT));
    const std::string path = PrivateTempFolder() + "command.pdf";
    std::remove(path.c_str());
    SetPrintSurfaceChooser([&path] { return PdfPrinterWithoutAsking(QString::fromStdString(path)); });
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<PrintProjectDialog*>(QApplication::activeModalWidget()))
            d->accept();
    });
    theApp.RunCommand(ID_FILE_PRINT);
    EXPECT_FALSE(ReadBytes(path).empty());
    EXPECT_EQ(m_prompter.Count(), 0u);

    // An output file that cannot be written is reported with its name and the reason.
    SetPrintSurfaceChooser([] { return PdfPrinterWithoutAsking("/nonexistent-folder/x.pdf"); });
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<PrintProjectDialog*>(QApplication::activeModalWidget()))
            d->accept();
    });
    theApp.RunCommand(ID_FILE_PRINT);
    ASSERT_EQ(m_prompter.Count(), 1u);
    EXPECT_EQ(m_prompter.Last().text,
              "Unable to use the file /nonexistent-folder/x.pdf: No such file or directory.");

    // Cancel in the options dialog asks for no printer.
    int asked = 0;
    SetPrintSurfaceChooser([&asked] {
        ++asked;
        return std::unique_ptr<PrintSurface>();
    });
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<PrintProjectDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
    theApp.RunCommand(ID_FILE_PRINT);
    EXPECT_EQ(asked, 0);
    SetPrintSurfaceChooser({});
}

// OK with all three reports unchecked: the user is told there is nothing to print, and no
// printer is asked for.
TEST_F(PrintOptionsTest, NothingCheckedAsksForNoPrinter) {
    Fill(3, 2);
    InstallPrintCommands(theApp.Project());
    int asked = 0;
    SetPrintSurfaceChooser([&asked] {
        ++asked;
        return std::unique_ptr<PrintSurface>();
    });
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<PrintProjectDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        for (const char* box : {"m_chkPrintMsg", "m_chkPrintPowerUp", "m_chkPrintTags"})
            Child<QCheckBox>(d, box)->setChecked(false);
        Click(d, "1");
    });
    theApp.RunCommand(ID_FILE_PRINT);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(m_prompter.Texts(),
              std::vector<std::string>{"There is nothing to print: check Print Messages, Print "
                                       "Power-Up Messages or Print Tag Database."});
    EXPECT_EQ(m_prompter.Last().type & MB_ICONMASK, unsigned(MB_ICONINFORMATION));
    SetPrintSurfaceChooser({});
}

// The page counter comes up once the printer is chosen: while the print dialog is open no
// progress window exists that could cover it.
TEST_F(PrintOptionsTest, NoProgressWindowWhileThePrinterIsChosen) {
    Fill(3, 0);
    InstallPrintCommands(theApp.Project());
    const auto progressWindows = [] {
        int count = 0;
        for (QWidget* w : QApplication::allWidgets())
            count += w->objectName() == "PrintProgress";
        return count;
    };
    const std::string path = PrivateTempFolder() + "progress.pdf";
    int whileChoosing = -1;
    SetPrintSurfaceChooser([&] {
        whileChoosing = progressWindows();
        return PdfPrinterWithoutAsking(QString::fromStdString(path));
    });
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<PrintProjectDialog*>(QApplication::activeModalWidget()))
            d->accept();
    });
    theApp.RunCommand(ID_FILE_PRINT);
    SetPrintSurfaceChooser({});
    EXPECT_EQ(whileChoosing, 0);
    EXPECT_FALSE(ReadBytes(path).empty());
    EXPECT_EQ(progressWindows(), 0) << "the window goes with the printing";
    std::remove(path.c_str());
}

} // namespace
