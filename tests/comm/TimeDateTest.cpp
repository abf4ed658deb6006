// The clock texts and records of the Time and Date dialog, and the dialog against the
// simulated marquee.
#include "CommFixture.h"
#include "TestSupport.h"
#include "TimeDateDlg.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QTimeEdit>

#include <algorithm>

TEST(TimeDateTexts, ClockAsRead)
{
    struct Case {
        const char* what;
        MARQUEE_TIME_DATE clock;
        std::string time;
        std::string date;
    } cases[] = {
        {"24-hour form", {1, 14, 5, 9, 7, 3, 24}, "14:05:09 ", "07/03/24"},
        {"12-hour afternoon loses its bit", {0, 0x83, 30, 0, 12, 31, 99}, "03:30:00 ", "12/31/99"},
        {"12-hour morning", {0, 11, 59, 59, 1, 1, 0}, "11:59:59 ", "01/01/00"},
        {"a 24-hour clock keeps a high hour", {1, 0x83, 0, 0, 1, 1, 1}, "131:00:00 ", "01/01/01"},
        {"fields not set", {255, 255, 255, 255, 255, 255, 255}, "255:255:255 ", "255/255/255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TimeDateTimeText(c.clock), c.time);
        EXPECT_EQ(TimeDateDateText(c.clock), c.date);
    }
}

TEST(TimeDateRecord, HourFormsAndDate)
{
    struct Case {
        const char* what;
        QTime time;
        bool hour24;
        uint8_t flag;
        uint8_t hour;
    } cases[] = {
        {"15:30 in 12-hour form", QTime(15, 30, 0), false, 0, 0x83},
        {"15:30 in 24-hour form", QTime(15, 30, 0), true, 1, 15},
        {"noon in 12-hour form", QTime(12, 10, 0), false, 0, 0x80},
        {"midnight in 12-hour form", QTime(0, 10, 0), false, 0, 0},
        {"23:59 in 12-hour form", QTime(23, 59, 0), false, 0, 0x8B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MARQUEE_TIME_DATE r = BuildTimeDateRecord(c.time, QDate(2024, 7, 3), c.hour24);
        EXPECT_EQ(r.by24Hour, c.flag);
        EXPECT_EQ(r.byHour, c.hour);
        EXPECT_EQ(r.byMinute, c.time.minute());
        EXPECT_EQ(r.bySecond, 0);
        EXPECT_EQ(r.byMonth, 7);
        EXPECT_EQ(r.byDay, 3);
        EXPECT_EQ(r.byYear, 24);
    }
}

class TimeDateDlgTest : public CommFixture {};

TEST_F(TimeDateDlgTest, FollowsThePcClockUntilEditedAndSends)
{
    CommInterface comm(linkSettings);
    const QTime before = QTime::currentTime();
    TimeDateDlg dlg;
    dlg.m_pComm = &comm;
    dlg.m_TimeDate = {1, 14, 5, 9, 7, 3, 24};
    dlg.show();
    const QTime after = QTime::currentTime();
    EXPECT_EQ(Child<QLineEdit>(&dlg, "IDC_READ_TIME")->text(), "14:05:09 ");
    EXPECT_EQ(Child<QLineEdit>(&dlg, "IDC_READ_DATE")->text(), "07/03/24");
    EXPECT_FALSE(dlg.m_24Hour->isChecked());
    // The clock's own ticks are not edits: the picker keeps following the PC clock.
    // It shows the PC clock of a moment between before the dialog was made and after it was
    // shown (in whole seconds, counted round the dial: a run across midnight wraps).
    const QTime from(before.hour(), before.minute(), before.second());
    const auto onTheDial = [&from](const QTime& t) { return (from.secsTo(t) + 86400) % 86400; };
    EXPECT_LE(onTheDial(dlg.m_timePicker->time()), onTheDial(after));
    dlg.OnTimer();
    EXPECT_EQ(dlg.m_bTimeEdited, 0);

    dlg.m_timePicker->setTime(QTime(15, 30, 0));
    EXPECT_EQ(dlg.m_bTimeEdited, 1);
    dlg.OnTimer();
    EXPECT_EQ(dlg.m_timePicker->time(), QTime(15, 30, 0)) << "an edited time stays";
    dlg.m_datePicker->setDate(QDate(2025, 2, 28));

    Click(&dlg, "IDC_SEND_TO_MARQUEE");
    EXPECT_EQ(sim.State().clock, (std::array<uint8_t, 7>{0, 0x83, 30, 0, 2, 28, 25}));
    QTest::mouseClick(dlg.m_24Hour, Qt::LeftButton);
    Click(&dlg, "IDC_SEND_TO_MARQUEE");
    EXPECT_EQ(sim.State().clock, (std::array<uint8_t, 7>{1, 15, 30, 0, 2, 28, 25}));
    EXPECT_TRUE(prompter.Texts().empty());
    EXPECT_FALSE(dlg.m_sendingText->isVisible());
    EXPECT_TRUE(dlg.m_ok->isEnabled());
}
