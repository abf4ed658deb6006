#include "MessagePreviewDialog.h"

#include "AppServices.h"
#include "Codepage.h"
#include "DialogKit.h"
#include "EditorsStrings.h"
#include "HelpTopics.h"
#include "LedPreview.h"
#include "LumicadeApp.h"
#include "MessageList.h"
#include "MessageListView.h"
#include "Messages.h"
#include "ProductVariants.h"
#include "ProjectAttributes.h"
#include "ShellServices.h"
#include "WindowPlacement.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

int MessagePreviewDialog::s_nWidth = 1;
int MessagePreviewDialog::s_nHeight = 4;

namespace {

// One simulated marquee panel: the dialog paints its line into it.
class PreviewPanel : public QWidget {
public:
    PreviewPanel(MessagePreviewDialog* dialog, int index, QWidget* parent)
        : QWidget(parent), m_dialog(dialog), m_index(index) {
        setFixedSize(MessagePreviewDialog::kPanelWidth, MessagePreviewDialog::kPanelHeight);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_dialog->PaintPanel(m_index, painter, rect());
    }

private:
    MessagePreviewDialog* m_dialog;
    int m_index;
};

} // namespace

MessagePreviewDialog::MessagePreviewDialog(int listKind, MessageListView* owner, const QWidget* about,
                               const QWidget* opener, const QWidget* spare)
    : QDialog(owner), m_nListKind(listKind), m_pOwner(owner) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("MessagePreviewDialog");
    setWindowTitle("Message Preview");
    InitPanelDetails(m_panel);
    // The preview has no Help button: F1 opens its page.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this,
            [this] { ShowContextHelp(this, kHelpMessagePreview); });

    auto* layout = new QVBoxLayout(this);
    auto* size = new QGridLayout;
    size->addWidget(new QLabel("Enter Marquee Size", this), 0, 0);
    m_width = ListCombo(this, "IDC_WIDTH", NumberTexts(1, 4));
    m_height = ListCombo(this, "IDC_HEIGHT", NumberTexts(1, 16));
    auto* widthLabel = new QLabel("W", this);
    auto* heightLabel = new QLabel("H", this);
    NameByLabel(widthLabel, m_width);
    NameByLabel(heightLabel, m_height);
    size->addWidget(widthLabel, 0, 1);
    size->addWidget(m_width, 0, 2);
    size->addWidget(heightLabel, 0, 3);
    size->addWidget(m_height, 0, 4);
    size->setColumnStretch(5, 1);
    auto* hint = new QLabel("One W is 20 characters of the 2-inch size; one H is one line of "
                            "the 2-inch size.",
                            this);
    hint->setObjectName("IDC_SIZE_HINT");
    size->addWidget(hint, 1, 0, 1, 6);
    layout->addLayout(size);

    for (int i = 0; i < 2; ++i) {
        m_labels[i] = new QLabel(i == 0 ? "Active Text" : "Inactive Text", this);
        m_labels[i]->setObjectName(i == 0 ? "IDC_ACTIVE_LABEL" : "IDC_INACTIVE_LABEL");
        layout->addWidget(m_labels[i]);
        auto* grid = new QGridLayout;
        grid->setSpacing(0);
        m_panels[i] = new PreviewPanel(this, i, this);
        m_panels[i]->setObjectName(i == 0 ? "IDC_PANEL_ACTIVE" : "IDC_PANEL_INACTIVE");
        m_hbar[i] = new QScrollBar(Qt::Horizontal, this);
        m_vbar[i] = new QScrollBar(Qt::Vertical, this);
        m_hbar[i]->setObjectName(i == 0 ? "IDC_HSCROLL_ACTIVE" : "IDC_HSCROLL_INACTIVE");
        m_vbar[i]->setObjectName(i == 0 ? "IDC_VSCROLL_ACTIVE" : "IDC_VSCROLL_INACTIVE");
        m_vbar[i]->setFixedHeight(kPanelHeight);
        m_hbar[i]->setFixedWidth(kPanelWidth);
        grid->addWidget(m_panels[i], 0, 0);
        grid->addWidget(m_vbar[i], 0, 1);
        grid->addWidget(m_hbar[i], 1, 0);
        grid->setColumnStretch(2, 1);
        layout->addLayout(grid);
        connect(m_hbar[i], &QScrollBar::valueChanged, this, [this] { OnScroll(0); });
        connect(m_vbar[i], &QScrollBar::valueChanged, this, [this] { OnScroll(0); });
    }
    if (m_nListKind == 1) {
        m_labels[0]->setText("Initialization Msg");
        m_labels[1]->setText(QString());
        m_panels[1]->hide();
        m_hbar[1]->hide();
        m_vbar[1]->hide();
    }
    layout->addStretch(1);

    const int ids[4] = {TIMER_STEP_0, TIMER_STEP_1, TIMER_BLINK_ON, TIMER_BLINK_OFF};
    for (int t = 0; t < 4; ++t)
        connect(&m_timers[t], &QTimer::timeout, this, [this, id = ids[t]] { OnTimer(id); });

    // Opening: the bars for the remembered size, beside the window it is about, the timers
    // running.
    SetupScrollBars(s_nHeight, s_nWidth * 20);
    adjustSize();
    if (about || owner)
        PlaceBeside(this, about ? about : owner, opener, spare);
    m_bReady = 1;
    for (int t = 0; t < 4; ++t)
        m_timers[t].start(m_intervals[t]);
    m_width->setCurrentIndex(s_nWidth - 1);
    m_height->setCurrentIndex(s_nHeight - 1);
    ApplySize(false);
    connect(m_width, &QComboBox::activated, this, [this] { ApplySize(true); });
    connect(m_height, &QComboBox::activated, this, [this] { ApplySize(false); });
    show();
}

MessagePreviewDialog::~MessagePreviewDialog() = default;

#ifdef LUMICADE_TEST_SEAMS
int MessagePreviewDialog::TimerInterval(int id) const {
    const int slot = id - TIMER_STEP_0;
    return slot >= 0 && slot < 4 ? m_intervals[slot] : 0;
}
#endif

void MessagePreviewDialog::ShowMessage(const Message& message) {
    SetPreviewMessage(message, 0, false);
}

void MessagePreviewDialog::ShowMessageNumber(int number) {
    SetPreviewMessage(Message(), number, true);
}

void MessagePreviewDialog::SetPreviewMessage(const Message& message, int number, bool byNumber) {
    if (!m_bReady)
        return;
    m_bReady = 0;
    if (byNumber)
        m_message =
            m_pOwner->Project().MessagesOfKind(m_nListKind).GetByNumber(static_cast<uint16_t>(number));
    else
        m_message = message;
    // A fresh layout state for both lines: the scroll from its start, blinking shown.
    for (MessageLine* line : {&m_message.activeLine, &m_message.inactiveLine}) {
        line->scrollStep = 0;
        line->stepFlag = 0;
        line->blinkShown = m_blinkPhaseOn ? 1 : 0;
    }
    setWindowTitle(ToQString(LoadFormattedString(IDS_PREVIEW_TITLE, m_message.GetNumberText())));
    m_bReady = 1;
}

void MessagePreviewDialog::ApplySize(bool changedWidth) {
    const int w = m_width->currentIndex() + 1;
    const int h = m_height->currentIndex() + 1;
    if (w * h <= 16) {
        m_panel.rows = static_cast<uint16_t>(h);
        m_panel.columns = static_cast<uint16_t>(w * 20);
        s_nWidth = w;
        s_nHeight = h;
        SetupScrollBars(h, w * 20);
        for (QWidget* panel : m_panels)
            panel->update();
        return;
    }
    ErrorMessageBox(IDS_PREVIEW_STICKS, MB_OK, RunningProductVariant().productName);
    QComboBox* changed = changedWidth ? m_width : m_height;
    changed->setCurrentIndex((changedWidth ? s_nWidth : s_nHeight) - 1);
    changed->setFocus();
}

void MessagePreviewDialog::SetupScrollBars(int lines, int characters) {
    for (int i = 0; i < 2; ++i) {
        const QSignalBlocker hb(m_hbar[i]), vb(m_vbar[i]);
        const bool shown = m_nListKind != 1 || i == 0;
        m_vbar[i]->setRange(1, std::max(1, lines - 3));
        m_vbar[i]->setPageStep(1);
        m_vbar[i]->setValue(1);
        m_vbar[i]->setVisible(shown && lines > 4);
        m_hbar[i]->setRange(1, std::max(1, characters - 19));
        m_hbar[i]->setPageStep(1);
        m_hbar[i]->setValue(1);
        m_hbar[i]->setVisible(shown && characters > 20);
    }
}

void MessagePreviewDialog::OnScroll(int panel) {
    m_panels[panel]->repaint();
}

void MessagePreviewDialog::RestartTimer(int slot, int interval) {
    if (m_intervals[slot] == interval)
        return;
    m_intervals[slot] = interval;
    if (m_timers[slot].isActive())
        m_timers[slot].start(interval);
}

void MessagePreviewDialog::OnTimer(int id) {
    if (!m_bReady)
        return;
    const ProjectAttributes& attributes = m_pOwner->Project().Attributes();
    RestartTimer(2, (attributes.m_byBlinkOnTime + 5) * 10);
    RestartTimer(3, (attributes.m_byBlinkOffTime + 5) * 10);
    bool blinkChanged = false;
    if (id == TIMER_BLINK_ON && m_blinkPhaseOn) {
        m_blinkPhaseOn = false;
        m_timers[2].stop();
        m_timers[3].start(m_intervals[3]);
        blinkChanged = true;
    } else if (id == TIMER_BLINK_OFF && !m_blinkPhaseOn) {
        m_blinkPhaseOn = true;
        m_timers[3].stop();
        m_timers[2].start(m_intervals[2]);
        blinkChanged = true;
    }
    for (int i = 0; i < 2; ++i) {
        MessageLine& line = i == 0 ? m_message.activeLine : m_message.inactiveLine;
        RestartTimer(i, (line.scrollRate + 5) * 10);
        if (id == TIMER_STEP_0 + i) {
            line.stepFlag = 1;
            line.AdvanceScroll(m_pOwner->Project().Tags(), &m_panel);
            m_panels[i]->update();
        } else if (blinkChanged) {
            line.blinkShown = m_blinkPhaseOn ? 1 : 0;
            m_panels[i]->update();
        }
    }
}

void MessagePreviewDialog::PaintPanel(int i, QPainter& painter, const QRect& target) {
    if (!m_bReady || (i == 1 && m_nListKind == 1)) {
        painter.fillRect(target, Qt::black);
        return;
    }
    m_panel.paintFlag = 1;
    MessageLine& line = i == 0 ? m_message.activeLine : m_message.inactiveLine;
    DrawPreview(line, m_pOwner->Project().Tags(), painter, target, m_vbar[i]->value(),
                m_hbar[i]->value(), &m_panel);
}

void MessagePreviewDialog::ClosePreview() {
    close();
}

