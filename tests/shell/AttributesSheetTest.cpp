// The project attribute sheet: its pages per device type, the range checks, the port rules,
// the status page and what OK and Cancel leave behind.
#include "ShellFixture.h"

#include "CommandIds.h"
#include "HelpProbe.h"
#include "MenuCommands.h"
#include "ProjectAttributes.h"
#include "ProjectAttributesSheet.h"
#include "ShellStrings.h"
#include "TagControl.h"
#include "Tag.h"
#include "TagTypes.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

namespace {

// A Tag Entry dialog that accepts every new tag as an internal one.
class AcceptingEntryDialog : public ITagEntryDialog {
public:
    int runs = 0;
    bool Run(TagDatabase&, Tag& tag, const TAG_ENTRY_REQUEST&) override {
        ++runs;
        tag.kind = TAG_KIND_INTERNAL;
        return true;
    }
    int ApplyAddress(TagDatabase&, Tag&, const TAG_ENTRY_REQUEST&, const std::string&,
                     uint32_t, uint32_t, bool) override {
        return TAG_ADDRESS_INVALID;
    }
};

class AttributesSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedType = g_byDeviceType;
        m_savedAttributes = theApp.Project().Attributes();
        ProjectTags().clear();
        AddTag(1, "YEARWORD", UNSIGNED_INT_16);
        AddTag(2, "TOGGLE", DISCRETE);
        theApp.Project().Changes().SetAttributesModified(false);
    }
    void TearDown() override {
        g_byDeviceType = m_savedType;
        theApp.Project().Attributes() = m_savedAttributes;
        theApp.Project().MarqueeGroups().clear();
        ProjectTags().clear();
        theApp.Project().Changes().SetAttributesModified(false);
    }
    static void AddTag(uint32_t index, const char* name, uint8_t dataType) {
        auto tag = std::make_unique<Tag>();
        tag->index = index;
        tag->name = name;
        tag->dataType = dataType;
        tag->kind = TAG_KIND_INTERNAL;
        tag->ioType = TAG_IO_READ_WRITE;
        ProjectTags().push_back(std::move(tag));
    }
    // The sheet's tab control, found by its objectName.
    static QTabWidget* Tabs(const ProjectAttributesSheet& sheet) {
        auto* tabs = sheet.findChild<QTabWidget*>("tabs");
        EXPECT_NE(tabs, nullptr);
        return tabs;
    }
    static QStringList Captions(const ProjectAttributesSheet& sheet) {
        QStringList captions;
        for (int i = 0; i < Tabs(sheet)->count(); ++i)
            captions << Tabs(sheet)->tabText(i);
        return captions;
    }
    static int PageIndex(const ProjectAttributesSheet& sheet, const QString& caption) {
        return Captions(sheet).indexOf(caption);
    }

    uint8_t m_savedType = 0;
    ProjectAttributes m_savedAttributes;
};

TEST_F(AttributesSheetTest, PageSetPerDeviceType) {
    const QStringList older = {"General",        "Printer", "Clock",          "Marquee to PLC",
                               "PLC to Marquee", "Ports",   "Status Messages"};
    const QStringList newer = {"General", "Clock", "Marquee to PLC", "Status Messages"};
    const struct {
        uint8_t type;
        QStringList pages;
    } cases[] = {{14, older}, {15, older}, {208, newer}, {209, newer}, {210, newer}};
    for (const auto& c : cases) {
        g_byDeviceType = c.type;
        ProjectAttributesSheet sheet(theApp.Project());
        EXPECT_EQ(Captions(sheet), c.pages) << int(c.type);
        EXPECT_EQ(sheet.windowTitle(), "Project Attributes");
    }
}

// F1 and Help on a page open its help: the page's own, or, for a page without a topic, the
// sheet's page at the page's section, in sight.
TEST_F(AttributesSheetTest, HelpOpensEachPagesOwnHelp) {
    g_byDeviceType = 14;
    ProjectAttributesSheet sheet(theApp.Project());
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    QPushButton* help = sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help);
    const struct {
        const char* page;
        const char* title;
        const char* section;
    } cases[] = {
        {"Ports", "Project Attributes", "Ports"},
        {"Printer", "Project Attributes", "Printer"},
        {"PLC to Marquee", "Project Attributes", "PLC to Marquee"},
        {"Clock", "Project Attributes: Clock", ""},
        {"General", "Project Attributes", ""},
    };
    for (const auto& c : cases) {
        Tabs(sheet)->setCurrentIndex(PageIndex(sheet, c.page));
        for (const bool f1 : {true, false}) {
            if (f1)
                QTest::keyClick(&sheet, Qt::Key_F1);
            else
                help->click();
            QTRY_COMPARE(ShownHelpSection(), std::string(c.section));
            EXPECT_EQ(TakeShownHelpPage(), c.title) << c.page << (f1 ? " F1" : " Help");
        }
    }
}

TEST_F(AttributesSheetTest, NewerModelsFixClockSourceAndHideLowBattery) {
    g_byDeviceType = 209;
    theApp.Project().Attributes().m_byClockSource = 0;
    ProjectAttributesSheet sheet(theApp.Project());
    Tabs(sheet)->setCurrentIndex(PageIndex(sheet, "Clock"));
    auto* internal = Child<QRadioButton>(&sheet, "1160");
    auto* external = Child<QRadioButton>(&sheet, "1004");
    EXPECT_FALSE(internal->isEnabled());
    EXPECT_FALSE(external->isEnabled());
    EXPECT_TRUE(external->isChecked());
    Tabs(sheet)->setCurrentIndex(PageIndex(sheet, "Marquee to PLC"));
    EXPECT_TRUE(Child<QComboBox>(&sheet, "1459")->isHidden());
    EXPECT_TRUE(Child<QWidget>(&sheet, "1089")->isHidden());
    EXPECT_FALSE(Child<QComboBox>(&sheet, "1458")->isHidden());
}

TEST_F(AttributesSheetTest, GeneralPageRangeChecks) {
    g_byDeviceType = 14;
    const struct {
        const char* edit;
        const char* typed;
        std::vector<std::string> messages;
    } cases[] = {
        {"1281", "75", {"Value must be between 1 and 60"}},
        {"1281", "7", {}},
        {"1281", "", {"Value must be between 1 and 60"}},  // empty counts as 0
        {"1283", "99", {}},
        {"1287", "0", {"Value must be between 1 and 99"}},
        {"1293", "256", {"Value must be between 1 and 255"}},
        {"1293", "255", {}},
    };
    for (const auto& c : cases) {
        ProjectAttributesSheet sheet(theApp.Project());
        auto* edit = Child<QLineEdit>(&sheet, c.edit);
        ScriptedPrompter prompter;
        edit->clear();
        QTest::keyClick(edit, Qt::Key_Backspace);  // an empty text is a change too
        prompter.Clear();
        QTest::keyClicks(edit, c.typed);
        if (std::string(c.typed).empty()) {
            edit->setText("5");
            QTest::keyClick(edit, Qt::Key_Backspace);
        }
        EXPECT_EQ(prompter.Texts(), c.messages) << c.edit << " '" << c.typed << "'";
    }
}

TEST_F(AttributesSheetTest, GeneralPageStoresLastValidValues) {
    g_byDeviceType = 14;
    ProjectAttributesSheet sheet(theApp.Project());
    ScriptedPrompter prompter;
    auto* time = Child<QLineEdit>(&sheet, "1281");
    time->selectAll();
    QTest::keyClicks(time, "7");
    auto* blink = Child<QLineEdit>(&sheet, "1291");
    blink->selectAll();
    QTest::keyClicks(blink, "150");  // "15" is taken, "150" refused
    sheet.accept();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(sheet.WorkingCopy().m_byPriorityDisplayTime, 7);
    EXPECT_EQ(sheet.WorkingCopy().m_byBlinkOffTime, 15);
    EXPECT_EQ(sheet.WorkingCopy().m_wMessageInterval, 500) << "the hidden interval stays";
}

TEST_F(AttributesSheetTest, PortRules) {
    // Port codes: 0 not used, 1 COM1, 2 PLC port, 3 COM2, 4 COM3.
    const struct {
        uint8_t computer, plc1, slave, printer;
        unsigned error;
    } cases[] = {
        {1, 4, 2, 0, 0},
        {1, 4, 2, 1, IDS_COM1_ASSIGNED_TWICE},
        {3, 3, 2, 0, IDS_COM2_ASSIGNED_TWICE},
        {1, 4, 4, 0, IDS_COM3_ASSIGNED_TWICE},
        {1, 2, 2, 0, IDS_PLC_PORT_ASSIGNED_TWICE},
        {1, 1, 2, 2, IDS_COM1_ASSIGNED_TWICE},  // the first rule that applies
        {0, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortAssignmentError(c.computer, c.plc1, c.slave, c.printer), c.error)
            << int(c.computer) << int(c.plc1) << int(c.slave) << int(c.printer);
}

TEST_F(AttributesSheetTest, PortsPageRefusesOkAndAllowsPlc2OnThePlcPort) {
    g_byDeviceType = 14;
    ProjectAttributesSheet sheet(theApp.Project());
    Tabs(sheet)->setCurrentIndex(PageIndex(sheet, "Ports"));
    Child<QComboBox>(&sheet, "1945")->setCurrentIndex(1);
    Child<QComboBox>(&sheet, "1032")->setCurrentIndex(1);
    ScriptedPrompter prompter;
    sheet.accept();
    EXPECT_NE(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"COM1 Port can be assigned only once."});
    EXPECT_EQ(prompter.Last().type & MB_ICONINFORMATION, unsigned(MB_ICONINFORMATION));
    EXPECT_EQ(Tabs(sheet)->tabText(Tabs(sheet)->currentIndex()), "Ports");

    Child<QComboBox>(&sheet, "1032")->setCurrentIndex(0);
    Child<QComboBox>(&sheet, "1031")->setCurrentIndex(2);  // PLC 2 on the PLC port
    Child<QComboBox>(&sheet, "1033")->setCurrentIndex(2);  // and the slave too
    prompter.Clear();
    sheet.accept();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(prompter.Count(), 0u);
    EXPECT_EQ(sheet.WorkingCopy().m_byPlc2Port, 2);
    EXPECT_EQ(sheet.WorkingCopy().m_bySlavePort, 2);
    EXPECT_EQ(sheet.WorkingCopy().m_byPrinterPort, 0);
}

TEST_F(AttributesSheetTest, StatusPageUnitAndMarqueeEntry) {
    g_byDeviceType = 14;
    {
        ProjectAttributesSheet sheet(theApp.Project());
        Tabs(sheet)->setCurrentIndex(PageIndex(sheet, "Status Messages"));
        EXPECT_EQ(Child<QWidget>(&sheet, "1090")->property("title").toString(),
                  "Error Messages will be displayed on this Group and Unit Number");
        auto* unit = Child<QLineEdit>(&sheet, "1075");
        unit->selectAll();
        QTest::keyClicks(unit, "300");
        auto* group = Child<QLineEdit>(&sheet, "1009");
        group->selectAll();
        QTest::keyClicks(group, "3");
        sheet.accept();
        EXPECT_EQ(sheet.WorkingCopy().m_wStatusUnit, 300);
        EXPECT_EQ(sheet.WorkingCopy().m_byStatusGroup, 3);
        std::string bytes;
        ProjectAttributes record = sheet.WorkingCopy();
        record.Write(bytes);
        EXPECT_EQ(uint8_t(bytes[52]), 0x31);
        EXPECT_EQ(uint8_t(bytes[53]), 0x2C);
    }
    g_byDeviceType = 208;
    const struct {
        std::vector<int> ids;
        uint16_t stored;
        uint16_t expected;  // 65535: no entry selected
    } cases[] = {{{4, 9}, 9, 9}, {{4, 9}, 5, 65535}, {{}, 0, 65535}};
    for (const auto& c : cases) {
        theApp.Project().MarqueeGroups().clear();
        for (int id : c.ids) {
            MarqueeComGroup entry;
            entry.id = id;
            entry.name = "M" + std::to_string(id);
            theApp.Project().MarqueeGroups().push_back(entry);
        }
        theApp.Project().Attributes().m_wStatusMarqueeId = c.stored;
        ProjectAttributesSheet sheet(theApp.Project());
        Tabs(sheet)->setCurrentIndex(PageIndex(sheet, "Status Messages"));
        EXPECT_FALSE(Child<QComboBox>(&sheet, "1077")->isHidden());
        EXPECT_FALSE(Child<QLineEdit>(&sheet, "1075")->isVisibleTo(&sheet));
        sheet.accept();
        EXPECT_EQ(sheet.WorkingCopy().m_wStatusMarqueeId, c.expected) << c.stored;
    }
}

TEST_F(AttributesSheetTest, FrameInformationEnablesSticks) {
    g_byDeviceType = 14;
    theApp.Project().Attributes().m_bIncludeFrameInfo = 1;
    theApp.Project().Attributes().m_byTopStick = 12; // no such entry: shows "1"
    theApp.Project().Attributes().m_byBottomStick = 6;
    ProjectAttributesSheet sheet(theApp.Project());
    Tabs(sheet)->setCurrentIndex(PageIndex(sheet, "Status Messages"));
    auto* top = Child<QComboBox>(&sheet, "1011");
    EXPECT_EQ(top->currentText(), "1");
    EXPECT_EQ(Child<QComboBox>(&sheet, "1946")->currentText(), "6");
    Click(&sheet, "1012");
    EXPECT_FALSE(top->isEnabled());
    EXPECT_EQ(sheet.WorkingCopy().m_bIncludeFrameInfo, 0);
    sheet.accept();
    EXPECT_EQ(sheet.WorkingCopy().m_byTopStick, 1);
    EXPECT_EQ(sheet.WorkingCopy().m_byBottomStick, 6);
}

TEST_F(AttributesSheetTest, UntouchedPagesKeepTheirFields) {
    g_byDeviceType = 14;
    theApp.Project().Attributes().m_byClockSource = 1;
    theApp.Project().Attributes().m_wYearTag = 1;
    theApp.Project().Attributes().m_byPrinterParity = 2;
    ProjectAttributesSheet sheet(theApp.Project());
    Tabs(sheet)->setCurrentIndex(PageIndex(sheet, "Clock"));
    EXPECT_TRUE(Child<QRadioButton>(&sheet, "1004")->isChecked());
    EXPECT_EQ(Child<QComboBox>(&sheet, "1323")->currentText(), "YEARWORD");
    Tabs(sheet)->setCurrentIndex(PageIndex(sheet, "Printer"));
    EXPECT_TRUE(Child<QRadioButton>(&sheet, "1304")->isChecked()) << "2 is Even";
    sheet.accept();
    EXPECT_EQ(sheet.WorkingCopy().m_byClockSource, 1);
    EXPECT_EQ(sheet.WorkingCopy().m_wYearTag, 1);
    EXPECT_EQ(sheet.WorkingCopy().m_byPrinterParity, 2);
}

TEST_F(AttributesSheetTest, CancelLeavesTagsUsesAndAttributes) {
    g_byDeviceType = 14;
    const size_t tagsBefore = ProjectTags().size();
    const uint32_t usesBefore = ProjectTags().front()->useCount;
    const ProjectAttributes before = theApp.Project().Attributes();
    AcceptingEntryDialog dialog;
    {
        ProjectAttributesSheet sheet(theApp.Project());
        Tabs(sheet)->setCurrentIndex(PageIndex(sheet, "Clock"));
        auto* page = dynamic_cast<ClockAttributesPage*>(Tabs(sheet)->currentWidget());
        ASSERT_NE(page, nullptr);
        page->TagControl().SetEntryDialog(&dialog);
        auto* month = Child<QComboBox>(&sheet, "1324");
        month->setEditText("NEWMONTH");
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(month, &in);
        EXPECT_EQ(page->TagControl().ValidatePending(), 0);
        ASSERT_EQ(dialog.runs, 1);
        EXPECT_EQ(sheet.Tags().WorkingCopy().size(), tagsBefore + 1);
        auto* year = Child<QComboBox>(&sheet, "1323");
        year->setCurrentIndex(year->findText("YEARWORD"));
        QTimer::singleShot(0, &sheet, [&sheet] { sheet.reject(); });
        EXPECT_EQ(sheet.EditAttributes(), QDialog::Rejected);
    }
    EXPECT_EQ(ProjectTags().size(), tagsBefore);
    EXPECT_EQ(ProjectTags().front()->useCount, usesBefore);
    EXPECT_EQ(theApp.Project().Attributes().m_wMonthTag, before.m_wMonthTag);
    EXPECT_EQ(theApp.Project().Attributes().m_wYearTag, before.m_wYearTag);
    EXPECT_FALSE(theApp.Project().Changes().AttributesModified());
}

TEST_F(AttributesSheetTest, OkCommitsTagsAndAttributes) {
    g_byDeviceType = 14;
    AcceptingEntryDialog dialog;
    ProjectAttributesSheet sheet(theApp.Project());
    Tabs(sheet)->setCurrentIndex(PageIndex(sheet, "Marquee to PLC"));
    auto* page = dynamic_cast<AttributeTagPage*>(Tabs(sheet)->currentWidget());
    ASSERT_NE(page, nullptr);
    page->TagControl().SetEntryDialog(&dialog);
    auto* toggle = Child<QComboBox>(&sheet, "1458");
    toggle->setEditText("TOGGLE");
    // Accepting the sheet runs the commit as EditAttributes does after exec().
    QTimer::singleShot(0, &sheet, [&sheet] { sheet.accept(); });
    EXPECT_EQ(sheet.EditAttributes(), QDialog::Accepted);
    EXPECT_EQ(theApp.Project().Attributes().m_wWatchDogTag, 2);
    EXPECT_TRUE(theApp.Project().Changes().AttributesModified());
    EXPECT_EQ(ProjectTags().size(), 2u);
}

TEST_F(AttributesSheetTest, ProjectAttributesIsEnabledWithOrWithoutAProject) {
    CommandContext context;
    for (bool open : {false, true})
        for (int mode : {PROJECT_MODE_OFFLINE, PROJECT_MODE_ONLINE, PROJECT_MODE_NONE}) {
            context.projectOpen = open;
            context.mode = mode;
            EXPECT_TRUE(CommandUpdate(ID_PROJECT_ATTRIBUTES, context).enabled)
                << open << " " << mode;
        }
}

} // namespace
