#include "MessageListFixture.h"

#include "HelpProbe.h"
#include "MessagePreviewDialog.h"
#include "ProjectAttributes.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>

namespace {

class MessagePreviewTest : public MessageListTest {
protected:
    void SetUp() override {
        MessageListTest::SetUp();
        MessagePreviewDialog::s_nWidth = 1;
        MessagePreviewDialog::s_nHeight = 4;
    }
    MessagePreviewDialog* Open(int kind) {
        MessageListView* list = List(kind);
        theApp.SetPreviewShown(true);
        OpenPreview(*list, Msg(1, "A"));
        return list->findChild<MessagePreviewDialog*>("MessagePreviewDialog");
    }
    static void Choose(MessagePreviewDialog* p, const char* name, int value) {
        auto* box = Child<QComboBox>(p, name);
        box->setCurrentIndex(value - 1);
        emit box->activated(value - 1);
    }
};

TEST_F(MessagePreviewTest, SizeSetsThePanelAndTheScrollBars) {
    struct Case {
        const char* what;
        int w, h;
        bool accepted;
        bool hbar, vbar;
        int hmax, vmax;
    } cases[] = {
        {"the first size: no bars", 1, 4, true, false, false, 1, 1},
        {"16 sticks", 4, 4, true, true, false, 61, 1},
        {"17 sticks refused", 4, 5, false, true, false, 61, 1},
        {"16 lines", 1, 16, true, false, true, 1, 13},
    };
    MessagePreviewDialog* preview = Open(0);
    ASSERT_NE(preview, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompter.Clear();
        Choose(preview, "IDC_WIDTH", c.w);
        Choose(preview, "IDC_HEIGHT", c.h);
        EXPECT_EQ(m_prompter.Texts(),
                  c.accepted ? std::vector<std::string>{}
                             : std::vector<std::string>{
                                   "Maximum of 16 sticks are allowed for a Lumicade. Please "
                                   "choose a right combination of Width and Height"});
        const int h = c.accepted ? c.h : 4;
        EXPECT_EQ(Child<QComboBox>(preview, "IDC_HEIGHT")->currentIndex() + 1, h);
        EXPECT_EQ(preview->PanelRecord().rows, h);
        EXPECT_EQ(preview->PanelRecord().columns, c.w * 20);
        for (const char* panel : {"ACTIVE", "INACTIVE"}) {
            auto* hbar = Child<QScrollBar>(preview, (std::string("IDC_HSCROLL_") + panel).c_str());
            auto* vbar = Child<QScrollBar>(preview, (std::string("IDC_VSCROLL_") + panel).c_str());
            EXPECT_EQ(hbar->isVisibleTo(preview), c.hbar);
            EXPECT_EQ(vbar->isVisibleTo(preview), c.vbar);
            EXPECT_EQ(hbar->maximum(), c.hmax);
            EXPECT_EQ(vbar->maximum(), c.vmax);
            EXPECT_EQ(vbar->minimum(), 1);
        }
    }
    // The size stays for the next preview of this run.
    EXPECT_EQ(MessagePreviewDialog::s_nHeight, 16);
}

TEST_F(MessagePreviewTest, PaintsTheLineAsLedDots) {
    MessagePreviewDialog* preview = Open(0);
    Message m = Msg(5, "I");
    preview->ShowMessage(m);
    EXPECT_EQ(preview->windowTitle(), "Message Preview on Slave [Message # 5]");
    QImage image(MessagePreviewDialog::kPanelWidth, MessagePreviewDialog::kPanelHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    preview->PaintPanel(0, painter, image.rect());
    painter.end();
    int red = 0, other = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (p == qRgb(255, 0, 0))
                ++red;
            else if (p != qRgb(0, 0, 0))
                ++other;
        }
    EXPECT_GT(red, 0) << "the character's dots are red";
    EXPECT_EQ(other, 0) << "everything else is black";
}

TEST_F(MessagePreviewTest, TimersFollowTheLineAndTheBlinkTimes) {
    theApp.Project().Attributes().m_byBlinkOnTime = 5;
    theApp.Project().Attributes().m_byBlinkOffTime = 5;
    MessagePreviewDialog* preview = Open(0);
    Message m = Msg(2, "SCROLLING TEXT THAT IS LONGER THAN THE PANEL");
    m.activeLine.enableScrolling = 1;
    m.activeLine.scrollLeft = 1;
    m.activeLine.scrollRate = 1;
    preview->ShowMessage(m);
    preview->OnTimer(MessagePreviewDialog::TIMER_STEP_0);
    EXPECT_EQ(preview->TimerInterval(MessagePreviewDialog::TIMER_STEP_0), 60);
    EXPECT_EQ(preview->TimerInterval(MessagePreviewDialog::TIMER_BLINK_ON), 100);
    EXPECT_EQ(preview->TimerInterval(MessagePreviewDialog::TIMER_BLINK_OFF), 100);
    EXPECT_GT(preview->Shown().activeLine.scrollStep, 0);
    // Taking a message in starts its scroll again.
    preview->ShowMessage(m);
    EXPECT_EQ(preview->Shown().activeLine.scrollStep, 0);
}

TEST_F(MessagePreviewTest, PowerUpPreviewHasOnePanel) {
    MessagePreviewDialog* preview = Open(1);
    EXPECT_EQ(Child<QLabel>(preview, "IDC_ACTIVE_LABEL")->text(), "Initialization Msg");
    EXPECT_FALSE(preview->Panel(1)->isVisibleTo(preview));
}

TEST_F(MessagePreviewTest, F1OpensTheHelpWindowAtThePageOfThePreview) {
    MessagePreviewDialog* preview = Open(0);
    preview->show();
    QApplication::setActiveWindow(preview);
    QTest::keyClick(preview, Qt::Key_F1);
    EXPECT_EQ(TakeShownHelpPage(), "Message Preview");
}

TEST_F(MessagePreviewTest, ClosingSwitchesTheToggleOff) {
    MessagePreviewDialog* preview = Open(0);
    EXPECT_EQ(theApp.PreviewShown(), 1);
    QPointer<MessagePreviewDialog> guard = preview;
    preview->ClosePreview();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(theApp.PreviewShown(), 0);
}

} // namespace
