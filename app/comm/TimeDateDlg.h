#pragma once

#include "CommandSet.h"

#include <QDialog>

#include <cstdint>
#include <string>

class CommInterface;
class QCheckBox;
class QDate;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTime;
class QTimeEdit;
class QTimer;

// The texts of a clock as read: "HH:MM:SS " and "MM/DD/YY", each field in decimal with a
// leading 0 below 10 (255 for a field not set). In 12-hour form the afternoon bit of the hour
// is dropped.
std::string TimeDateTimeText(const MARQUEE_TIME_DATE& clock);
std::string TimeDateDateText(const MARQUEE_TIME_DATE& clock);
// The clock record sent for a time and a date: in 12-hour form the hours 12 to 23 become
// hour - 12 with bit 7 set.
MARQUEE_TIME_DATE BuildTimeDateRecord(const QTime& time, const QDate& date, bool hour24);

// "Time and Date": shows the marquee's clock as read and sends the PC's (or an edited) time
// and date over the link object of the progress box that read the clock.
class TimeDateDlg : public QDialog {
public:
    explicit TimeDateDlg(QWidget* parent = nullptr);

    CommInterface* m_pComm = nullptr;  // set by the caller; not owned
    uint8_t m_bTimeEdited = 0;
    uint8_t m_bSending = 0;
    MARQUEE_TIME_DATE m_TimeDate{255, 255, 255, 255, 255, 255, 255};  // set by the caller

    QTimeEdit* m_timePicker = nullptr;
    QDateEdit* m_datePicker = nullptr;
    QCheckBox* m_24Hour = nullptr;
    QLineEdit* m_readTime = nullptr;
    QLineEdit* m_readDate = nullptr;
    QPushButton* m_send = nullptr;
    QPushButton* m_ok = nullptr;
    QLabel* m_sendingText = nullptr;

    void OnTimer();
    void OnTimeChanged();
    void On24HourMode();
    void OnSendToMarquee();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void OnInitDialog();
    QTimer* m_timer = nullptr;
    bool m_initialized = false;
};
