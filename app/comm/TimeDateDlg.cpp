#include "TimeDateDlg.h"

#include "CommInterface.h"
#include "DialogKit.h"
#include "FormatString.h"
#include "HelpTopics.h"
#include "ShellServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The help topic of the Time/Date command.
constexpr uint8_t kAfternoonBit = 0x80;

std::string TwoDigits(uint8_t value)
{
    return FormatString("%02d", int(value));
}

uint8_t DisplayedHour(const MARQUEE_TIME_DATE& clock)
{
    if (clock.by24Hour == 0 && clock.byHour != 255 && (clock.byHour & kAfternoonBit))
        return uint8_t(clock.byHour & ~kAfternoonBit);
    return clock.byHour;
}

} // namespace

std::string TimeDateTimeText(const MARQUEE_TIME_DATE& clock)
{
    return TwoDigits(DisplayedHour(clock)) + ":" + TwoDigits(clock.byMinute) + ":" +
           TwoDigits(clock.bySecond) + " ";
}

std::string TimeDateDateText(const MARQUEE_TIME_DATE& clock)
{
    return TwoDigits(clock.byMonth) + "/" + TwoDigits(clock.byDay) + "/" +
           TwoDigits(clock.byYear);
}

MARQUEE_TIME_DATE BuildTimeDateRecord(const QTime& time, const QDate& date, bool hour24)
{
    MARQUEE_TIME_DATE r{};
    r.by24Hour = hour24 ? 1 : 0;
    int hour = time.hour();
    if (!hour24 && hour >= 12)
        hour = (hour - 12) | kAfternoonBit;
    r.byHour = uint8_t(hour);
    r.byMinute = uint8_t(time.minute());
    r.bySecond = uint8_t(time.second());
    r.byMonth = uint8_t(date.month());
    r.byDay = uint8_t(date.day());
    r.byYear = uint8_t(date.year() - 2000);
    return r;
}

TimeDateDlg::TimeDateDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("TimeDateDlg");
    setWindowTitle("Time and Date");
    m_readTime = new QLineEdit(this);
    m_readTime->setObjectName("IDC_READ_TIME");
    m_readDate = new QLineEdit(this);
    m_readDate->setObjectName("IDC_READ_DATE");
    for (QLineEdit* e : {m_readTime, m_readDate})
        e->setReadOnly(true);
    m_timePicker = new QTimeEdit(this);
    m_timePicker->setObjectName("m_timePicker");
    m_timePicker->setDisplayFormat("hh:mm:ss AP");
    m_datePicker = new QDateEdit(this);
    m_datePicker->setObjectName("m_datePicker");
    m_datePicker->setDisplayFormat("MM/dd/yyyy");
    m_datePicker->setCalendarPopup(true);
    // The marquee keeps the year as a byte of year - 2000, and 255 in it means "not set":
    // only the years 2000 to 2254 can be sent.
    m_datePicker->setDateRange(QDate(2000, 1, 1), QDate(2254, 12, 31));
    m_datePicker->setDate(QDate::currentDate());
    m_24Hour = new QCheckBox("Send Time to Marquee in 24 Hrs Mode", this);
    m_24Hour->setObjectName("m_24Hour");
    m_send = DialogButton(this, "Send to Marquee", "IDC_SEND_TO_MARQUEE");
    m_sendingText = new QLabel("Sending Time and Date to Marquee...", this);
    m_sendingText->setObjectName("IDC_SENDING");
    m_sendingText->hide();

    auto* read = new QGroupBox("Marquee Time and Date", this);
    auto* readForm = new QFormLayout(read);
    readForm->addRow("Time (Hr: Min: Sec)", m_readTime);
    readForm->addRow("Date (MM/DD/YY)", m_readDate);
    auto* set = new QGroupBox("Set Marquee Time and Date", this);
    auto* setLayout = new QVBoxLayout(set);
    auto* setForm = new QFormLayout;
    setForm->addRow("Time", m_timePicker);
    setForm->addRow("Date", m_datePicker);
    setLayout->addLayout(setForm);
    setLayout->addWidget(m_24Hour);
    auto* sendRow = new QHBoxLayout;
    sendRow->addWidget(m_sendingText);
    sendRow->addStretch();
    sendRow->addWidget(m_send);
    setLayout->addLayout(sendRow);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(read);
    layout->addWidget(set);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = DialogButton(this, "OK", "IDOK");
    m_ok->setDefault(true);
    auto* help = DialogButton(this, "Help", "IDHELP");
    buttons->addWidget(m_ok);
    buttons->addWidget(help);
    layout->addLayout(buttons);

    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TimeDateDlg::OnTimer);
    connect(m_timePicker, &QTimeEdit::timeChanged, this, &TimeDateDlg::OnTimeChanged);
    connect(m_24Hour, &QCheckBox::clicked, this, &TimeDateDlg::On24HourMode);
    connect(m_send, &QPushButton::clicked, this, &TimeDateDlg::OnSendToMarquee);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    auto showHelp = [this] { ShowContextHelp(this, kHelpTimeDate); };
    connect(help, &QPushButton::clicked, this, showHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            showHelp);
}

void TimeDateDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_initialized) {
        m_initialized = true;
        OnInitDialog();
    }
}

void TimeDateDlg::OnInitDialog()
{
    m_bTimeEdited = 0;
    m_bSending = 0;
    m_24Hour->setChecked(false);
    m_readTime->setText(QString::fromStdString(TimeDateTimeText(m_TimeDate)));
    m_readDate->setText(QString::fromStdString(TimeDateDateText(m_TimeDate)));
    m_timer->start();
    OnTimer();
}

void TimeDateDlg::OnTimer()
{
    if (m_bTimeEdited)
        return;
    // Set by the clock, not by the user: the change notification must not count as an edit.
    const QSignalBlocker block(m_timePicker);
    m_timePicker->setTime(QTime::currentTime());
}

void TimeDateDlg::OnTimeChanged()
{
    m_bTimeEdited = 1;
}

void TimeDateDlg::On24HourMode()
{
    const QSignalBlocker block(m_timePicker);
    m_timePicker->setDisplayFormat(m_24Hour->isChecked() ? "HH:mm:ss" : "hh:mm:ss AP");
}

void TimeDateDlg::OnSendToMarquee()
{
    m_ok->setEnabled(false);
    m_sendingText->show();
    m_bSending = 1;
    const MARQUEE_TIME_DATE record =
        BuildTimeDateRecord(m_timePicker->time(), m_datePicker->date(), m_24Hour->isChecked());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Link errors are shown by the link object; there is nothing more to say.
    if (m_pComm)
        m_pComm->WriteTimeDate(&record);
    QApplication::restoreOverrideCursor();
    m_ok->setEnabled(true);
    m_sendingText->hide();
    m_bSending = 0;
}

void TimeDateDlg::closeEvent(QCloseEvent* event)
{
    if (m_bSending) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TimeDateDlg::reject()
{
    if (m_bSending)
        return;
    QDialog::reject();
}
