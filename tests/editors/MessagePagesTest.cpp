#include "EditorsFixture.h"
#include "TagDatabase.h"
#include "MessageEditorSupport.h"

#include "AppGlobals.h"
#include "MessageTextEdit.h"
#include "MessageTextPage.h"
#include "MessageAttributesPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>

#include "ValueTypes.h"

namespace {

class MessagePagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetTagServiceGlobals();
        m_oldDevice = g_byDeviceType;
        AddTagTo(m_tags.WorkingCopy(), 1, "RUN", DISCRETE);
        AddTagTo(m_tags.WorkingCopy(), 2, "LEVEL", SIGNED_INT_16);
        m_message.Reset();
        m_context.message = &m_message;
        m_context.tags = &m_tags;
        m_context.marquees = &m_marquees;
    }
    void TearDown() override {
        g_byDeviceType = m_oldDevice;
        ResetTagServiceGlobals();
    }

    template <typename T> T* C(QWidget* page, const char* name) { return Child<T>(page, name); }

    ScriptedPrompter m_prompter;
    TagDatabase m_tags{ProjectTags()};
    Message m_message;
    std::vector<MarqueeComGroup> m_marquees;
    MessagePageContext m_context;
    uint8_t m_oldDevice = 0;
};

TEST_F(MessagePagesTest, InactivePageWithoutInactiveTextStoresNothing) {
    m_message.allowInactive = 0;
    m_message.inactiveLine.text = B({'o', 'l', 'd', 0xFF});
    MessageTextPage page(1, false);
    page.InitDialog(m_context);
    page.OnSetActive();
    EXPECT_TRUE(C<QLabel>(&page, "m_NotInUse")->isVisibleTo(&page));
    EXPECT_FALSE(C<QWidget>(&page, "m_Editor")->isVisibleTo(&page));
    EXPECT_TRUE(page.StoreToMessage());
    EXPECT_EQ(m_message.inactiveLine.text, B({'o', 'l', 'd', 0xFF}));
}

struct TextStoreCase {
    const char* what;
    bool scrolling;
    bool left;
    const char* top;
    const char* bottom;
    const char* scrollLine;
    const char* rate;
    bool frame;
    int upper; // row index
    int lower;
    std::string message; // "" when stored
};

TEST_F(MessagePagesTest, TextPageStoreChecks) {
    const TextStoreCase cases[] = {
        {"bottom equal to top", true, false, "3", "3", "1", "5", false, 0, 3, ""},
        {"bottom above top", true, false, "4", "3", "1", "5", false, 0, 3,
         "ERR_MSG_10: Bottom line must be greater than Top line."},
        {"bottom out of range", true, false, "1", "9", "1", "5", false, 0, 3,
         "ERR_MSG_PROP_01: Invalid BottomLine.\nBottomLine must be between 1 and 8."},
        {"scroll line out of range", true, true, "1", "4", "0", "5", false, 0, 3,
         "ERR_MSG_PROP_03: Invalid ScrollLine.\nScroll line must be between 1 and 8."},
        {"rate out of range", true, false, "1", "4", "1", "100", false, 0, 3,
         "ERR_MSG_PROP_04: Invalid ScrollRate.\nScroll rate must be between 1 and 99."},
        {"upper row below lower row", false, false, "1", "4", "1", "5", true, 4, 3,
         "ERR_MSG_11: Upper Row must be less than or equal to Lower row."},
        {"rows not checked without frame info", false, false, "1", "4", "1", "5", false, 4, 3, ""},
        {"not scrolling: scroll fields not read", false, false, "9", "0", "0", "0", false, 0, 3,
         ""},
    };
    for (const TextStoreCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompter.Clear();
        m_message.Reset();
        MessageTextPage page(0, false);
        page.InitDialog(m_context);
        page.OnSetActive();
        if (c.scrolling)
            C<QCheckBox>(&page, "m_EnableScrolling")->click();
        if (c.scrolling)
            C<QRadioButton>(&page, c.left ? "m_ScrollLeft" : "m_ScrollUp")->click();
        C<QLineEdit>(&page, "m_TopLine")->setText(c.top);
        C<QLineEdit>(&page, "m_BottomLine")->setText(c.bottom);
        C<QLineEdit>(&page, "m_ScrollLine")->setText(c.scrollLine);
        C<QLineEdit>(&page, "m_ScrollRate")->setText(c.rate);
        if (c.frame != C<QCheckBox>(&page, "m_FrameInfo")->isChecked())
            C<QCheckBox>(&page, "m_FrameInfo")->click();
        C<QComboBox>(&page, "m_UpperRow")->setCurrentIndex(c.upper);
        C<QComboBox>(&page, "m_LowerRow")->setCurrentIndex(c.lower);
        const bool stored = page.StoreToMessage();
        EXPECT_EQ(stored, c.message.empty());
        EXPECT_EQ(m_prompter.Texts(), c.message.empty() ? std::vector<std::string>{}
                                                        : std::vector<std::string>{c.message});
        if (stored && c.scrolling) {
            EXPECT_EQ(m_message.activeLine.scrollTopLine, 3);
        }
    }
}

TEST_F(MessagePagesTest, TextLengthLimitIs200Bytes) {
    for (int count : {199, 200}) {
        SCOPED_TRACE(count);
        m_prompter.Clear();
        m_message.Reset();
        MessageTextPage page(0, false);
        page.InitDialog(m_context);
        page.OnSetActive();
        page.Editor()->RenderLine([count] {
            MessageLine line;
            line.SetText(std::string(static_cast<size_t>(count), 'x') + B({0xFF}));
            return line.RenderToPage(ProjectTags());
        }());
        const bool stored = page.StoreToMessage();
        EXPECT_EQ(stored, count == 199);
        EXPECT_EQ(m_message.activeLine.text.size(), static_cast<size_t>(count + 1));
        if (!stored) {
            EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{
                                              "Length of current message = 201.\nLength of message "
                                              "should not exceed 200 characters including the "
                                              "embed commands."});
        }
    }
}

TEST_F(MessagePagesTest, BlinkAndScrollingExcludeEachOther) {
    MessageTextPage page(0, false);
    page.InitDialog(m_context);
    page.OnSetActive();
    auto* blink = C<QCheckBox>(&page, "m_BlinkMessage");
    auto* scroll = C<QCheckBox>(&page, "m_EnableScrolling");
    blink->click();
    EXPECT_FALSE(scroll->isChecked());
    EXPECT_FALSE(scroll->isEnabled());
    blink->click();
    scroll->click();
    EXPECT_EQ(m_message.activeLine.blinks, 0);
    EXPECT_FALSE(blink->isEnabled());
    EXPECT_TRUE(page.m_modified);
}

// Values typed on a text page are stored even when another page is showing.
TEST_F(MessagePagesTest, ScrollValuesOfAHiddenPageAreStored) {
    m_context.isActivePage = [](const QWidget*) { return false; };
    MessageTextPage page(0, false);
    page.InitDialog(m_context);
    page.OnSetActive();
    C<QCheckBox>(&page, "m_EnableScrolling")->click();
    C<QRadioButton>(&page, "m_ScrollUp")->click();
    C<QLineEdit>(&page, "m_TopLine")->setText("2");
    C<QLineEdit>(&page, "m_BottomLine")->setText("6");
    C<QLineEdit>(&page, "m_ScrollRate")->setText("12");
    ASSERT_TRUE(page.StoreToMessage());
    EXPECT_EQ(m_message.activeLine.scrollTopLine, 2);
    EXPECT_EQ(m_message.activeLine.scrollBottomLine, 6);
    EXPECT_EQ(m_message.activeLine.scrollRate, 12);
}

TEST_F(MessagePagesTest, MatchFrameLineCopiesToTheOtherLine) {
    m_message.matchFrameLine = 1;
    MessageTextPage page(0, false);
    page.InitDialog(m_context);
    page.OnSetActive();
    C<QCheckBox>(&page, "m_EnableScrolling")->click();
    C<QRadioButton>(&page, "m_ScrollLeft")->click();
    C<QLineEdit>(&page, "m_ScrollLine")->setText("3");
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(m_message.inactiveLine.enableScrolling, 1);
    EXPECT_EQ(m_message.inactiveLine.scrollLeft, 1);
    EXPECT_EQ(m_message.inactiveLine.scrollLine, 3);
}

TEST_F(MessagePagesTest, PowerUpPageStoresNumberUnitAndType) {
    g_byDeviceType = DEVICE_TYPE_GLOWRAIL; // an older model: group and unit
    MessageTextPage page(0, true);
    page.InitDialog(m_context);
    page.OnSetActive();
    C<QLineEdit>(&page, "m_MessageNumber")->setText("12");
    C<QComboBox>(&page, "m_Group")->setCurrentIndex(3);
    C<QLineEdit>(&page, "m_Unit")->setText("4096");
    EXPECT_FALSE(page.StoreToMessage());
    EXPECT_EQ(m_prompter.Texts(),
              std::vector<std::string>{"ERR_MSG_PROP_05: Invalid Unit Number.\n"
                                       "Unit Number must be between 0 and 4095."});
    C<QLineEdit>(&page, "m_Unit")->setText("4095");
    ASSERT_TRUE(page.StoreToMessage());
    EXPECT_EQ(m_message.number, 12);
    EXPECT_EQ(m_message.slaveGroup, 3);
    EXPECT_EQ(m_message.slaveUnit, 4095);
    EXPECT_EQ(m_message.type, 3u);
}

class AttributesPageTest : public MessagePagesTest {
protected:
    void Open() {
        m_page = std::make_unique<MessageAttributesPage>(0);
        m_page->InitDialog(m_context);
        m_page->LoadFromMessage();
    }
    template <typename T> T* P(const char* name) { return Child<T>(m_page.get(), name); }
    std::unique_ptr<MessageAttributesPage> m_page;
};

TEST_F(AttributesPageTest, DiscreteTriggerStoresZeroLimits) {
    m_message.triggerTag = 1;
    m_message.lowValue[0] = 7;
    m_message.highValue[0] = 9;
    Open();
    EXPECT_TRUE(P<QRadioButton>("m_On")->isVisibleTo(m_page.get()));
    EXPECT_FALSE(P<QLineEdit>("m_LowLimit")->isVisibleTo(m_page.get()));
    P<QRadioButton>("m_Off")->click();
    ASSERT_TRUE(m_page->StoreToMessage());
    EXPECT_EQ(m_message.lowValue[0], 0);
    EXPECT_EQ(m_message.highValue[0], 0);
    EXPECT_EQ(m_message.discreteValue, 0);
}

struct LimitCase {
    const char* what;
    int condition;
    const char* low;
    const char* high;
    std::string message;
};

TEST_F(AttributesPageTest, NumericLimitChecks) {
    const LimitCase cases[] = {
        {"Equal keeps low above high", 2, "10", "5", ""},
        {"In Range refuses low above high", 0, "10", "5",
         "Minimum value is greater than maximum value."},
        {"low not a value", 1, "abc", "5", "Minimum value is not within range."},
        {"high out of range", 1, "0", "40000", "Maximum value is not within range."},
        {"Out of Range in order", 1, "-5", "5", ""},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompter.Clear();
        m_message.Reset();
        m_message.triggerTag = 2;
        m_tags.FindTagByIndex(2, true)->useCount = 1;
        Open();
        auto* condition = P<QComboBox>("m_Condition");
        condition->setCurrentIndex(c.condition);
        emit condition->activated(c.condition);
        P<QLineEdit>("m_LowLimit")->setText(c.low);
        P<QLineEdit>("m_HighLimit")->setText(c.high);
        EXPECT_EQ(m_page->StoreToMessage(), c.message.empty());
        EXPECT_EQ(m_prompter.Texts(), c.message.empty() ? std::vector<std::string>{}
                                                        : std::vector<std::string>{c.message});
        if (c.message.empty()) {
            EXPECT_EQ(m_message.condition, static_cast<uint32_t>(c.condition));
            EXPECT_EQ(ValueTypeUtilities(SIGNED_INT_16).ImageToText(m_message.lowValue), c.low);
        }
    }

    // Updating the trigger fields replaces a text that is no value with the type's smallest.
    P<QLineEdit>("m_LowLimit")->setText("abc");
    m_page->UpdateTriggerFields(false);
    EXPECT_EQ(P<QLineEdit>("m_LowLimit")->text(), "-32768");
}

TEST_F(AttributesPageTest, TypeFromTheRadios) {
    m_message.triggerTag = 1;
    m_message.type = 0;
    Open();
    P<QRadioButton>("m_TimeBased")->click();
    ASSERT_TRUE(m_page->StoreToMessage());
    EXPECT_EQ(m_message.type, 1u);
    P<QRadioButton>("m_Priority")->click();
    EXPECT_FALSE(P<QRadioButton>("m_EventBased")->isEnabled());
    ASSERT_TRUE(m_page->StoreToMessage());
    EXPECT_EQ(m_message.type, 2u);
}

TEST_F(AttributesPageTest, TriggerTagIsMandatoryForMessages) {
    m_message.triggerTag = 0;
    Open();
    EXPECT_FALSE(m_page->StoreToMessage());
    EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{"Define a valid tag for  MESSAGE TAG"});
}

TEST_F(AttributesPageTest, SwitchingInactiveTextOffAsksWhenItHasText) {
    m_message.allowInactive = 1;
    m_message.inactiveLine.text = B({'z', 0xFF});
    m_message.inactiveLine.centerMessage = 1;
    Open();
    m_prompter.Answer(IDNO);
    P<QCheckBox>("m_UseInactive")->click();
    EXPECT_EQ(m_prompter.Count(), 1u);
    EXPECT_TRUE(P<QCheckBox>("m_UseInactive")->isChecked());
    EXPECT_EQ(m_message.allowInactive, 1);
    EXPECT_EQ(m_message.inactiveLine.centerMessage, 1);

    m_prompter.Answer(IDYES);
    P<QCheckBox>("m_UseInactive")->click();
    EXPECT_EQ(m_message.allowInactive, 0);
    EXPECT_TRUE(m_message.inactiveLine.text.empty());
    EXPECT_EQ(m_message.inactiveLine.centerMessage, 0);
    EXPECT_FALSE(P<QCheckBox>("m_Match")->isEnabled());
}

} // namespace

namespace {

// Leaving "Message #": an empty number is refused; another number moves the sheet.
TEST_F(AttributesPageTest, MessageNumberLeavingMovesTheSheet)
{
    m_message.number = 7;
    Open();
    QSignalSpy goTo(m_page.get(), &MessageAttributesPage::GoToNumberRequested);
    auto* number = P<QLineEdit>("m_MessageNumber");
    number->setText("");
    emit number->editingFinished();
    EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{"You must specify valid message number."});
    number->setText("7");
    emit number->editingFinished();
    EXPECT_EQ(goTo.count(), 0);
    number->setText("12");
    emit number->editingFinished();
    ASSERT_EQ(goTo.count(), 1);
    EXPECT_EQ(goTo.first().at(0).value<uint16_t>(), 12);
}

} // namespace
