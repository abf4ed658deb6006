#pragma once

// A project written into the simulated marquee through the Write Program To Marquee dialog:
// the project of one or two PLCs, a run of the dialog, and what the marquee must then hold.
#include "ProjectCommFixture.h"

#include "CommandSet.h"
#include "LinkSettings.h"
#include "MsgBox.h"
#include "PluginRegistry.h"
#include "ProgramWrite.h"
#include "TagDatabase.h"
#include "TagFile.h"
#include "TestSupport.h"
#include "TextProgressCtrl.h"
#include "UploadProgressDlg.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <map>
#include <string>
#include <vector>

// What one run of the dialog showed when Start had done its work.
struct RunResult {
    std::string status;
    std::string button;
    bool startEnabled = false;
    bool buttonEnabled = false;
    bool barShown = false;
    std::string focus; // the object name of the control that has the focus
    int result = -1;
};

class WriteProgramTest : public ProjectCommTest {
protected:
    void SetUp() override {
        m_savedDriverFolder = g_strPlcDriverFolder;
        ProjectCommTest::SetUp();
        g_strPlcDriverFolder = m_root + "PLC_Drivers/";
        g_PluginRegistry.ResetForTests();
    }
    void TearDown() override {
        SetAppPlcSet(m_savedPlcs);
        g_strPlcDriverFolder = m_savedDriverFolder;
        ProjectCommTest::TearDown();
    }

    // A project of one or two PLCs for a marquee of `deviceType`, with tags, an initial value,
    // messages, a power-up message and marquee groups; the marquee reports that type.
    void Prepare(bool twoPlcs, uint8_t deviceType) {
        g_byDeviceType = deviceType;
        ASSERT_TRUE(twoPlcs ? Select(20, 8, 44, 1) : Select(20, 8));
        if (twoPlcs) {
            ASSERT_TRUE(ReportModelResult(CallCreateAtrFileWithDefaultAttributes(
                Path(PFK_ATS), m_plcs->GetPlc(2)->GetModule())));
        }
        Tag* level = Add(TAG_KIND_INTERNAL, 1, "LEVEL", UNSIGNED_INT_16);
        level->hasInitialValue = 1;
        level->initialValue = {0x39, 0x30, 0, 0};
        AddPlc(TAG_KIND_PLC1, 2, "PUMP", UNSIGNED_INT_16, "40001");
        if (twoPlcs)
            AddPlc(TAG_KIND_PLC2, 3, "SPEED", SIGNED_INT_32, "12");
        ASSERT_TRUE(ReportModelResult(TagFile(ProjectTags()).SaveProjectTagDatabase(true)));
        ASSERT_TRUE(LoadProjectTagsShown());

        ProjectAttributes attributes;
        attributes.m_byPriorityDisplayTime = 7;
        std::string bytes;
        attributes.Write(bytes);
        WriteBytes(g_strProjectPath, Bytes(bytes.begin(), bytes.end()));

        AddSampleMessages(3);

        m_savedPlcs = GetAppPlcSet();
        SetAppPlcSet(m_plcs);
        for (int plc = 1; plc <= (twoPlcs ? 2 : 1); ++plc) {
            std::string driver;
            g_PluginRegistry.GetMarqueeDriverFile(driver, plc, m_plcs);
            ASSERT_FALSE(driver.empty());
            // Each driver names the PLC family it serves, as a marquee reads it.
            const PlcDetails* details = m_plcs->GetPlc(plc);
            ASSERT_TRUE(marqueesim::WriteDriverFile(
                driver, 256, uint8_t(plc * 17), details->GetMfgCode(), details->GetModelCode()));
        }
        sim.WithState([deviceType](marqueesim::MarqueeState& s) {
            s.info[marqueesim::INFO_DEVICE_TYPE] = deviceType;
            s.SetInfo32(marqueesim::INFO_USER_FLASH, 0);
        });
    }

    // Opens the dialog, presses Start, notes what it shows, then presses its button.
    RunResult Run(const std::function<void(UploadProgressDlg&)>& during = {}) {
        RunResult r;
        UploadProgressDlg dlg(linkSettings);
        dlg.m_nFinishStepMs = 1;
        QTimer::singleShot(0, &dlg, [&] {
            if (during)
                during(dlg);
            Click(&dlg, "m_btnStart");
            r.status = dlg.m_status->text().toStdString();
            r.button = dlg.m_btnCancel->text().toStdString();
            r.startEnabled = dlg.m_btnStart->isEnabled();
            r.buttonEnabled = dlg.m_btnCancel->isEnabled();
            r.barShown = dlg.m_progress->isVisibleTo(&dlg);
            if (const QWidget* focus = QApplication::focusWidget(); focus && focus->window() == &dlg)
                r.focus = focus->objectName().toStdString();
            // A disabled button leaves the window's close button.
            if (dlg.isVisible() && r.buttonEnabled)
                Click(&dlg, "m_btnCancel");
            else if (dlg.isVisible())
                dlg.close();
        });
        r.result = dlg.exec();
        return r;
    }

    // Presses a button of the next modal prompt that opens (the ports mismatch prompt).
    void AnswerNextPrompt(const char* button) {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, button] {
            if (auto* box = dynamic_cast<MsgBox*>(QApplication::activeModalWidget())) {
                poll->stop();
                poll->deleteLater();
                Click(box, button);
            }
        });
        poll->start(5);
    }

    // The marquee holds exactly the project's records.
    void ExpectStoredProject(bool twoPlcs) {
        const marqueesim::MarqueeState s = sim.State();
        std::map<uint16_t, std::vector<uint8_t>> expected;
        for (int i = 0; i < project.messages.GetCount(); ++i) {
            const std::string r = project.messages.GetAt(i).BuildRecord(true, ProjectTags());
            expected[project.messages.GetAt(i).number] = Bytes(r.begin(), r.end());
        }
        for (int i = 0; i < project.powerUpMessages.GetCount(); ++i) {
            const std::string r = project.powerUpMessages.GetAt(i).BuildRecord(true, ProjectTags());
            expected[uint16_t(65000 + project.powerUpMessages.GetAt(i).number)] =
                Bytes(r.begin(), r.end());
        }
        EXPECT_EQ(s.messages, expected);
        std::string bytes;
        std::vector<uint8_t> image;
        ASSERT_TRUE(ReadWholeFile(g_strProjectPath, bytes));
        ASSERT_TRUE(BuildProjectAttributesImage(bytes, image));
        EXPECT_EQ(s.images.at("system attributes"), image);
        for (int plc = 1; plc <= (twoPlcs ? 2 : 1); ++plc) {
            std::string path;
            m_plcs->GetAttrFilePath(path, plc, "");
            ASSERT_TRUE(ReadWholeFile(path, bytes));
            ASSERT_TRUE(BuildPlcAttributesImage(bytes, image));
            EXPECT_EQ(s.images.at("plc attributes " + std::to_string(plc)), image) << plc;
            EXPECT_FALSE(s.images.at("driver " + std::to_string(plc)).empty()) << plc;
        }
        EXPECT_EQ(s.images.count("driver 2"), twoPlcs ? 1u : 0u);
        // The marquee now holds a program: it reports the PLCs of its drivers.
        const auto codes = [&s](size_t maker, size_t model) {
            return std::vector<int>{s.info[maker], s.info[model]};
        };
        EXPECT_EQ(codes(marqueesim::INFO_PLC1_MAKER, marqueesim::INFO_PLC1_MODEL),
                  (std::vector<int>{20, 8}));
        EXPECT_EQ(codes(marqueesim::INFO_PLC2_MAKER, marqueesim::INFO_PLC2_MODEL),
                  (twoPlcs ? std::vector<int>{44, 1} : std::vector<int>{0, 0}));
        EXPECT_TRUE(s.images.count("tag database"));
        EXPECT_EQ(s.startUploads, 1u);
        EXPECT_EQ(s.memoryClears, 1u);
        EXPECT_EQ(s.warmStarts, 1u);
    }

private:
    std::string m_savedDriverFolder;
    PlcDetailsList* m_savedPlcs = nullptr;
};
