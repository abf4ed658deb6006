// The Monitor Tags dialog and its worker against the simulated marquee, and Write Tag Value.
#include "CommFixture.h"
#include "DialogKit.h"
#include "ModalDriver.h"
#include "MonitorTagsDlg.h"
#include "TagDatabase.h"
#include "TestSupport.h"
#include "ValueTypes.h"
#include "WriteTagValueDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using marqueesim::MarqueeState;
using marqueesim::SimRequest;

namespace {

// How long the simulated marquee takes over each read of monitored values.
constexpr auto kReadLatency = std::chrono::milliseconds(150);

} // namespace

class MonitorTagsTest : public CommFixture {
protected:
    void SetUp() override
    {
        CommFixture::SetUp();
        DeleteAllTags(ProjectTags());
        g_MonitorTagData = MonitorTagData();
    }
    void TearDown() override
    {
        DeleteAllTags(ProjectTags());
        g_MonitorTagData = MonitorTagData();
    }

    static void AddTag(uint32_t index, const std::string& name, uint8_t type, uint32_t chars = 0)
    {
        auto t = std::make_unique<Tag>();
        t->index = index;
        t->name = name;
        t->dataType = type;
        t->charCount = chars;
        t->address = "N7:" + std::to_string(index);
        ProjectTags().push_back(std::move(t));
    }
    static void Monitor(std::initializer_list<uint32_t> ids)
    {
        for (uint32_t id : ids)
            g_MonitorTagData.m_values.push_back(TagWithValue{id, {0, 0, 0, 0}, ""});
    }

    // Every read of monitored values takes kReadLatency; `readsOut` counts reads under way.
    void SlowReads()
    {
        auto base = marqueesim::DefaultHandlers()[56];
        sim.SetHandler(56, [base, this](MarqueeState& s, const SimRequest& r,
                                        std::vector<uint8_t>& reply) -> uint8_t {
            ++readsOut;
            std::this_thread::sleep_for(kReadLatency);
            const uint8_t status = base(s, r, reply);
            --readsOut;
            return status;
        });
    }

    static QString Cell(QTableWidget* list, int row, int column)
    {
        const QTableWidgetItem* item = list->item(row, column);
        return item ? item->text() : QString();
    }
    static QStringList Names(QTableWidget* list)
    {
        QStringList names;
        for (int r = 0; r < list->rowCount(); ++r)
            names << Cell(list, r, 0);
        return names;
    }
    static void SelectRows(QTableWidget* list, std::initializer_list<int> rows)
    {
        list->clearSelection();
        for (int row : rows)
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select |
                                               QItemSelectionModel::Rows);
    }

    std::vector<SimRequest> Requests(uint8_t code) const
    {
        std::vector<SimRequest> out;
        for (const SimRequest& r : sim.Received())
            if (r.header.code == code)
                out.push_back(r);
        return out;
    }

    std::atomic<int> readsOut{0};
};

TEST_F(MonitorTagsTest, PollsUntilStoppedWhileAReadIsOut)
{
    AddTag(1, "LEVEL", UNSIGNED_INT_16);
    AddTag(2, "BANNER", ASCII_STRING, 8);
    AddTag(3, "SPEED", SIGNED_INT_32);
    Monitor({1, 2});
    sim.WithState([](MarqueeState& s) {
        s.tagValues[1] = {0x39, 0x30};
        s.tagValues[2] = {'H', 'I', 0};
    });
    SlowReads();

    MonitorTagsDlg dlg(linkSettings, ProjectTags());
    dlg.show();
    EXPECT_EQ(Names(dlg.m_monitored), (QStringList{"LEVEL", "BANNER"}));
    EXPECT_EQ(Names(dlg.m_source), (QStringList{"SPEED"}));
    EXPECT_EQ(dlg.m_monitoredTotal->text(), "Total Tags : 2");
    EXPECT_EQ(dlg.m_readTime->text(), "Read Time : #");

    dlg.ToggleMonitoring();
    ASSERT_TRUE(dlg.IsMonitoring());
    EXPECT_EQ(dlg.m_start->text(), "&End Monitoring");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Cell(dlg.m_monitored, 0, 1) == "12345"; }, 5000));
    EXPECT_EQ(Cell(dlg.m_monitored, 1, 1), "HI");
    EXPECT_NE(dlg.m_readTime->text(), "Read Time : #");
    EXPECT_EQ(Requests(85).front().payload, (std::vector<uint8_t>{2, 1, 0, 2, 0}));
    EXPECT_EQ(Requests(56).front().payload, (std::vector<uint8_t>{2, 0, 1, 0, 2}));

    // The marquee's value changes; stop while the next read is on its way.
    sim.WithState([](MarqueeState& s) { s.tagValues[1] = {0x1A, 0x00}; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return readsOut.load() > 0; }, 5000));
    ASSERT_TRUE(dlg.StopIfRunning());
    EXPECT_FALSE(dlg.IsMonitoring());
    EXPECT_EQ(readsOut.load(), 0) << "stopping waits for the read under way";
    EXPECT_EQ(dlg.m_start->text(), "&Start Monitoring");
    // What was read before the worker ended is shown; the marquee is told to watch nothing.
    EXPECT_EQ(Cell(dlg.m_monitored, 0, 1), "26");
    const std::vector<SimRequest> received = sim.Received();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().header.code, 85);
    EXPECT_EQ(received.back().payload, (std::vector<uint8_t>{0}));
    const size_t count = received.size();
    QTest::qWait(2 * int(kReadLatency.count()));
    EXPECT_EQ(sim.ReceivedCount(), count) << "no cycle after the stop";
    EXPECT_TRUE(prompter.Texts().empty());

    // Starting again tells the marquee the list again.
    dlg.ToggleMonitoring();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Requests(85).size() == 3; }, 5000));
    EXPECT_EQ(Requests(85).back().payload, (std::vector<uint8_t>{2, 1, 0, 2, 0}));
    dlg.ToggleMonitoring();
    EXPECT_FALSE(dlg.IsMonitoring());
}

TEST_F(MonitorTagsTest, AFailedReadStopsMonitoringAndKeepsTheValues)
{
    AddTag(1, "LEVEL", UNSIGNED_INT_16);
    Monitor({1});
    sim.WithState([](MarqueeState& s) { s.tagValues[1] = {7, 0}; });
    MonitorTagsDlg dlg(linkSettings, ProjectTags());
    dlg.show();
    dlg.ToggleMonitoring();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Cell(dlg.m_monitored, 0, 1) == "7"; }, 5000));
    marqueesim::SimFault refuse;
    refuse.code = 56;
    refuse.status = marqueesim::SIM_BAD_FORMAT;
    sim.InjectFault(1, refuse);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg.IsMonitoring(); }, 5000));
    EXPECT_EQ(dlg.m_start->text(), "&Start Monitoring");
    EXPECT_EQ(Cell(dlg.m_monitored, 0, 1), "7");
    // The link's message is shown by the window thread, once.
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_NE(prompter.Last().text.find("Error C35"), std::string::npos) << prompter.Last().text;
    EXPECT_EQ(Requests(85).back().payload, (std::vector<uint8_t>{0}));
}

TEST_F(MonitorTagsTest, NoTagsSendsNothingUntilStopped)
{
    AddTag(1, "LEVEL", UNSIGNED_INT_16);
    MonitorTagsDlg dlg(linkSettings, ProjectTags());
    dlg.show();
    dlg.ToggleMonitoring();
    EXPECT_TRUE(dlg.IsMonitoring());
    QTest::qWait(100);
    dlg.ToggleMonitoring();
    EXPECT_FALSE(dlg.IsMonitoring());
    EXPECT_EQ(sim.ReceivedCount(), 0u);
}

TEST_F(MonitorTagsTest, MovingTagsKeepsTheirOrderAndTheLimit)
{
    for (uint32_t i = 1; i <= 7; ++i)
        AddTag(i, std::string(1, char('A' + i - 1)), UNSIGNED_INT_16);
    Monitor({7});
    MonitorTagsDlg dlg(linkSettings, ProjectTags());
    dlg.show();
    ASSERT_EQ(Names(dlg.m_source), (QStringList{"A", "B", "C", "D", "E", "F"}));

    // Rows 2 and 5 of the source after row 1 of the monitored list: they arrive reversed.
    SelectRows(dlg.m_source, {1, 4});
    SelectRows(dlg.m_monitored, {0});
    Click(&dlg, "IDC_ADD");
    EXPECT_EQ(Names(dlg.m_monitored), (QStringList{"G", "E", "B"}));
    EXPECT_EQ(Names(dlg.m_source), (QStringList{"A", "C", "D", "F"}));
    EXPECT_EQ(Cell(dlg.m_monitored, 1, 1), "??") << "not read yet";
    EXPECT_EQ(dlg.m_sourceTotal->text(), "Total Tags : 4");
    EXPECT_EQ(dlg.m_monitoredTotal->text(), "Total Tags : 3");

    // The Delete key moves the selected rows back.
    SelectRows(dlg.m_monitored, {2});
    dlg.m_source->clearSelection();
    QTest::keyClick(dlg.m_monitored, Qt::Key_Delete);
    EXPECT_EQ(Names(dlg.m_monitored), (QStringList{"G", "E"}));
    EXPECT_EQ(Names(dlg.m_source), (QStringList{"A", "C", "D", "F", "B"}));
    ASSERT_EQ(dlg.m_data.m_values.size(), 2u);
    EXPECT_EQ(dlg.m_data.m_values[1].m_nTagId, 5u);
}

TEST_F(MonitorTagsTest, AtMostOneHundredTags)
{
    for (uint32_t i = 1; i <= 101; ++i)
        AddTag(i, "T" + std::to_string(i), DISCRETE);
    MonitorTagsDlg dlg(linkSettings, ProjectTags());
    dlg.show();
    dlg.m_source->selectAll();
    Click(&dlg, "IDC_ADD");
    EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{
                                    "Maximum 100 tags can be monitored at a time."}));
    EXPECT_EQ(dlg.m_monitored->rowCount(), 0);
    SelectRows(dlg.m_source, {});
    for (int r = 0; r < 100; ++r)
        dlg.m_source->selectionModel()->select(dlg.m_source->model()->index(r, 0),
                                               QItemSelectionModel::Select |
                                                   QItemSelectionModel::Rows);
    Click(&dlg, "IDC_ADD");
    EXPECT_EQ(dlg.m_monitored->rowCount(), 100);
}

TEST_F(MonitorTagsTest, ReopeningShowsTheKeptSetAndDropsDeletedTags)
{
    AddTag(1, "LEVEL", UNSIGNED_INT_16);
    AddTag(2, "GONE", UNSIGNED_INT_16);
    AddTag(3, "NEVER", UNSIGNED_INT_16);
    sim.WithState([](MarqueeState& s) { s.tagValues[1] = {42, 0}; });
    std::string readTime;
    {
        MonitorTagsDlg dlg(linkSettings, ProjectTags());
        dlg.show();
        dlg.m_source->selectAll();
        Click(&dlg, "IDC_ADD");
        sim.WithState([](MarqueeState& s) { s.tagValues.erase(3); });
        dlg.ToggleMonitoring();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Cell(dlg.m_monitored, 0, 1) == "42"; }, 5000));
        EXPECT_EQ(Cell(dlg.m_monitored, 2, 1), "??");
        dlg.m_format->setCurrentIndex(dlg.m_format->findText("Hex"));
        EXPECT_TRUE(dlg.IsMonitoring()) << "a format change restarts monitoring";
        Click(&dlg, "IDOK");
        EXPECT_FALSE(dlg.IsMonitoring());
        readTime = dlg.m_data.m_strReadTime;
    }
    EXPECT_EQ(g_MonitorTagData.m_values.size(), 3u);
    EXPECT_EQ(g_MonitorTagData.m_strReadTime, readTime);
    ProjectTags().erase(ProjectTags().begin() + 1);  // GONE

    MonitorTagsDlg again(linkSettings, ProjectTags());
    again.show();
    EXPECT_EQ(Names(again.m_monitored), (QStringList{"LEVEL", "NEVER"}));
    EXPECT_EQ(Cell(again.m_monitored, 0, 1), "2A");
    EXPECT_EQ(Cell(again.m_monitored, 1, 1), "0") << "a tag never read shows 0";
    EXPECT_EQ(again.m_format->currentText(), "Hex");
    EXPECT_EQ(again.m_readTime->text().toStdString(), "Read Time : " + readTime);
}

TEST_F(MonitorTagsTest, EscapeLeavesTheKeptSetAlone)
{
    AddTag(1, "LEVEL", UNSIGNED_INT_16);
    MonitorTagsDlg dlg(linkSettings, ProjectTags());
    dlg.show();
    dlg.m_source->selectAll();
    Click(&dlg, "IDC_ADD");
    dlg.ToggleMonitoring();
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.IsMonitoring());
    EXPECT_TRUE(g_MonitorTagData.m_values.empty());
}

TEST_F(MonitorTagsTest, DoubleClickWritesAValueWhileMonitoring)
{
    AddTag(1, "LEVEL", UNSIGNED_INT_16);
    AddTag(2, "BANNER", ASCII_STRING, 4);
    Monitor({1, 2});
    sim.WithState([](MarqueeState& s) {
        s.tagValues[1] = {1, 0};
        s.tagValues[2] = {'A', 0};
    });
    MonitorTagsDlg dlg(linkSettings, ProjectTags());
    dlg.show();
    dlg.ToggleMonitoring();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Cell(dlg.m_monitored, 0, 1) == "1"; }, 5000));

    struct Case {
        int row;
        const char* text;
        std::vector<std::string> prompts;
        std::vector<uint8_t> written;  // empty: nothing written
    } cases[] = {
        {0, "70000", {"Value is not within range."}, {}},
        {1, "TOOLONG", {"Length of string exceeded.\nAvailable length is 4."}, {}},
        {0, "26", {}, {1, 0, 1, 0x1A, 0}},
        {1, "GO", {}, {1, 0, 2, 'G', 'O', 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        prompter.Clear();
        const size_t writes = sim.State().tagValueWrites.size();
        bool seen = false;
        ModalDriver driver({{"WriteTagValueDlg", [&](QWidget* w) {
                                 seen = true;
                                 EXPECT_FALSE(dlg.IsMonitoring())
                                     << "the worker is stopped while the value is written";
                                 EXPECT_EQ(Child<QLabel>(w, "IDC_TAG_NAME")->text(),
                                           Cell(dlg.m_monitored, c.row, 0));
                                 Child<QLineEdit>(w, "IDC_NEW_VALUE")->setText(c.text);
                                 Click(w, "IDOK");
                                 if (w->isVisible())
                                     static_cast<QDialog*>(w)->reject();  // a refused value
                             }}});
        SelectRows(dlg.m_monitored, {c.row});
        dlg.WriteSelectedValue();
        EXPECT_TRUE(seen);
        EXPECT_EQ(prompter.Texts(), c.prompts);
        EXPECT_TRUE(dlg.IsMonitoring()) << "monitoring starts again";
        if (c.written.empty()) {
            EXPECT_EQ(sim.State().tagValueWrites.size(), writes);
        } else {
            ASSERT_EQ(sim.State().tagValueWrites.size(), writes + 1);
            EXPECT_EQ(sim.State().tagValueWrites.back(), c.written);
        }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Cell(dlg.m_monitored, 0, 1) == "26"; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Cell(dlg.m_monitored, 1, 1) == "GO"; }, 5000));
}

TEST(WriteTagValueDlg, ShowsTheTagAndItsFormats)
{
    Tag tag;
    tag.index = 9;
    tag.name = "FLOW";
    tag.address = "N7:9";
    tag.dataType = UNSIGNED_INT_16;
    WriteTagValueDlg dlg;
    dlg.m_pTag = &tag;
    dlg.m_strOldValue = "12";
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Write Tag Value ");
    EXPECT_EQ(dlg.m_dataType->text(), "UNSIGNED_INT_16");
    EXPECT_EQ(dlg.m_address->text(), "N7:9");
    EXPECT_EQ(dlg.m_oldValue->text(), "12");
    EXPECT_GT(dlg.m_format->count(), 1);
    dlg.m_format->setCurrentIndex(dlg.m_format->findText("Hex"));
    EXPECT_EQ(dlg.m_nFormat, uint32_t(VALUE_FORMAT_HEX));

    tag.dataType = ASCII_STRING;
    WriteTagValueDlg text;
    text.m_pTag = &tag;
    text.show();
    EXPECT_EQ(text.m_format->count(), 1);
    EXPECT_EQ(text.m_format->currentText(), "Ascii String");
    EXPECT_EQ(text.m_newValue->maxLength(), 40);

    // Without a tag nothing is shown and nothing is sent.
    WriteTagValueDlg none;
    none.show();
    none.OnOK();
    EXPECT_TRUE(none.isVisible());
}

TEST_F(MonitorTagsTest, HeaderClicksSortAndKeepTheSelectedTag)
{
    AddTag(1, "BETA", UNSIGNED_INT_16);
    AddTag(2, "ALPHA", UNSIGNED_INT_16);
    AddTag(3, "GAMMA", UNSIGNED_INT_16);
    Monitor({3, 1});
    MonitorTagsDlg dlg(linkSettings, ProjectTags());
    dlg.show();
    ASSERT_EQ(Names(dlg.m_source), (QStringList{"ALPHA"}));
    dlg.m_source->selectAll();
    Click(&dlg, "IDC_ADD");
    ASSERT_EQ(Names(dlg.m_monitored), (QStringList{"GAMMA", "BETA", "ALPHA"}));
    SelectRows(dlg.m_monitored, {1});
    dlg.ToggleMonitoring();

    dlg.SortMonitoredList(0);
    EXPECT_EQ(Names(dlg.m_monitored), (QStringList{"ALPHA", "BETA", "GAMMA"}));
    EXPECT_EQ(SelectedRows(dlg.m_monitored), std::vector<int>{1}) << "BETA stays selected";
    EXPECT_TRUE(dlg.IsMonitoring()) << "sorting restarts monitoring";
    dlg.SortMonitoredList(0);
    EXPECT_EQ(Names(dlg.m_monitored), (QStringList{"GAMMA", "BETA", "ALPHA"}));
    dlg.SortMonitoredList(1);  // the value column only stops and restarts
    EXPECT_EQ(Names(dlg.m_monitored), (QStringList{"GAMMA", "BETA", "ALPHA"}));
    EXPECT_TRUE(dlg.IsMonitoring());
    dlg.ToggleMonitoring();
}

TEST_F(MonitorTagsTest, AReplyLongerThanItsBufferIsRefusedNotWritten)
{
    sim.WithState([](MarqueeState& s) { s.monitorValues = std::vector<uint8_t>(40, 0xAB); });
    CommInterface comm(linkSettings);
    // A request for one 2-byte tag expects 5 bytes; a guard follows the buffer.
    std::vector<uint8_t> room{1, 0, 1, 0, 0, 0x5A, 0x5A};
    uint32_t received = 0;
    EXPECT_FALSE(comm.ReadMonitorValues(3, room.data(), 5, &received));
    EXPECT_EQ(room[5], 0x5A);
    EXPECT_EQ(room[6], 0x5A);
    EXPECT_EQ(prompter.Count(), 1u) << "the link reports the bad length";

    sim.WithState([](MarqueeState& s) { s.monitorValues = {1, 0, 1, 0x1A, 0}; });
    ASSERT_TRUE(comm.ReadMonitorValues(3, room.data(), 5, &received));
    EXPECT_EQ(received, 5u);
    EXPECT_EQ(room, (std::vector<uint8_t>{1, 0, 1, 0x1A, 0, 0x5A, 0x5A}));
}
