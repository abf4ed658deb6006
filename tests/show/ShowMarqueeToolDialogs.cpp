// Shows the marquee tool dialogs with sample data for a person to look at (LUMICADE_SHOW=seconds
// with a display, e.g. through the screenshot tool); skipped otherwise.
#include "CommFixture.h"
#include "CommProgDlg.h"
#include "MarqueeInfo.h"
#include "MarqueeToolDlgs.h"
#include "MonitorTagsDlg.h"
#include "TagDatabase.h"
#include "TimeDateDlg.h"
#include "WriteTagValueDlg.h"

#include <QTest>

#include <cstdlib>

class ShowMarqueeTools : public CommFixture {
protected:
    void SetUp() override
    {
        if (!std::getenv("LUMICADE_SHOW"))
            GTEST_SKIP();
        CommFixture::SetUp();
    }
    static void Look(QWidget& w)
    {
        w.show();
        QTest::qWait(std::atoi(std::getenv("LUMICADE_SHOW")) * 1000);
    }
};

TEST_F(ShowMarqueeTools, MonitorTags)
{
    const char* names[] = {"LEVEL", "BANNER", "SPEED", "PUMP_ON", "FLOW", "TEMP", "ALARM"};
    const uint8_t types[] = {UNSIGNED_INT_16, ASCII_STRING,    SIGNED_INT_32, DISCRETE,
                             UNSIGNED_INT_32, BCD_INT_16, DISCRETE};
    for (uint32_t i = 0; i < 7; ++i) {
        auto t = std::make_unique<Tag>();
        t->index = i + 1;
        t->name = names[i];
        t->dataType = types[i];
        t->charCount = 10;
        t->address = "N7:" + std::to_string(i + 1);
        ProjectTags().push_back(std::move(t));
    }
    g_MonitorTagData.m_values = {TagWithValue{1, {0, 0, 0, 0}, ""},
                                 TagWithValue{2, {0, 0, 0, 0}, ""}};
    sim.WithState([](marqueesim::MarqueeState& s) {
        s.tagValues[1] = {0x39, 0x30};
        s.tagValues[2] = {'H', 'E', 'L', 'L', 'O', 0};
    });
    {
        MonitorTagsDlg dlg(linkSettings, ProjectTags());
        dlg.show();
        dlg.ToggleMonitoring();
        Look(dlg);
    }
    DeleteAllTags(ProjectTags());
    g_MonitorTagData = MonitorTagData();
}

TEST_F(ShowMarqueeTools, WriteTagValue)
{
    Tag tag;
    tag.index = 9;
    tag.name = "FLOW";
    tag.address = "N7:9";
    tag.dataType = UNSIGNED_INT_16;
    WriteTagValueDlg dlg;
    dlg.m_pTag = &tag;
    dlg.m_strOldValue = "12";
    Look(dlg);
}

TEST_F(ShowMarqueeTools, TimeAndDate)
{
    TimeDateDlg dlg;
    dlg.m_TimeDate = {1, 14, 5, 9, 7, 3, 24};
    Look(dlg);
}

TEST_F(ShowMarqueeTools, SmallDialogs)
{
    DlgSetGroupUnitNumber group;
    Look(group);
    EthernetSetupDialog ethernet(linkSettings, 0);
    Look(ethernet);
    const MARQUEE_INFO saved = g_MarqueeInfo;
    g_MarqueeInfo.userMemoryFlash[2] = 1;
    MemoryTestDialog memory(linkSettings);
    Look(memory);
    g_MarqueeInfo = saved;
}

// The one-operation progress box while the marquee is slow to answer a reboot.
TEST_F(ShowMarqueeTools, OperationProgress)
{
    sim.InjectFault(1, {marqueesim::SimFault::Silent, 0, 0, 4});
    CommProgDlg dlg(linkSettings, COMM_OP_REBOOT);
    dlg.m_comm.m_link.SetReplyTimeout(std::atoi(std::getenv("LUMICADE_SHOW")) * 1000);
    dlg.m_comm.m_link.SetRetries(0);
    dlg.exec();
}
