// Upgrading a marquee's firmware against the simulated marquee: the revision texts of firmware
// and driver files, the check of the first dialog, and both upgrade roads (firmware frames on
// device type 208, boot loader, load and finish on the others).
#include "CommFixture.h"
#include "CommInterface.h"
#include "CommandSet.h"
#include "FirmwareUpgradeDlg.h"
#include "MarqueeInfo.h"
#include "SRecord.h"
#include "TestSupport.h"
#include "TextProgressCtrl.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

#include <cstdio>
#include <filesystem>
#include <fstream>

using marqueesim::MarqueeState;

namespace {

const char kSucceeded[] = "Firmware written to Marquee successfully.";
const char kWriteFailed[] = "Error C55: Error in writing firmware to Marquee!";
const char kBootFailed[] = "Error C54: Error in Execute Boot!";
const char kSetupMode[] = "If the marquee is in setup mode please exit setup mode by pressing "
                          "setup or push button before continuing.";
const char kPowerCycle[] = "Please power cycle the controller for new firmware to take effect.";

// One S-record line of `type` ('0'-'9') with its count and checksum.
std::string SRecordLine(char type, uint32_t address, int addressBytes,
                        const std::vector<uint8_t>& data) {
    std::vector<uint8_t> b{uint8_t(addressBytes + data.size() + 1)};
    for (int i = addressBytes - 1; i >= 0; --i)
        b.push_back(uint8_t(address >> (8 * i)));
    b.insert(b.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (uint8_t x : b)
        sum += x;
    b.push_back(uint8_t(~sum));
    std::string line = "S";
    line += type;
    for (uint8_t x : b) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", x);
        line += hex;
    }
    return line + "\n";
}

// The data bytes of a firmware file whose revision is letter.number: the ninth and tenth data
// bytes of the first data record hold them.
std::vector<uint8_t> FirmwareData(char letter, int number, size_t size = 96) {
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = uint8_t(i * 7 + 1);
    data[8] = uint8_t(letter);
    data[9] = uint8_t(number);
    return data;
}

// A firmware file of S2 records (32 data bytes each) from 0x20000, with a header and an end
// record.
void WriteFirmwareFile(const std::string& path, const std::vector<uint8_t>& data) {
    std::ofstream out(path, std::ios::binary);
    out << SRecordLine('0', 0, 2, {'F', 'W'});
    for (size_t at = 0; at < data.size(); at += 32) {
        const size_t n = std::min<size_t>(32, data.size() - at);
        out << SRecordLine(
            '2', uint32_t(0x20000 + at), 3,
            std::vector<uint8_t>(data.begin() + long(at), data.begin() + long(at + n)));
    }
    out << SRecordLine('8', 0x20000, 3, {});
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The settings the firmware dialogs read, restored afterwards.
class FirmwareTest : public CommFixture {
protected:
    void SetUp() override {
        CommFixture::SetUp();
        m_savedType = g_byDeviceType;
        m_savedInfo = g_MarqueeInfo;
        m_folder = PrivateTempFolder() + "firmware-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override {
        SetFirmwareFileChooser({});
        g_byDeviceType = m_savedType;
        g_MarqueeInfo = m_savedInfo;
    }

    // The marquee and the program both of `type`.
    void UseDeviceType(uint8_t type) {
        g_byDeviceType = type;
        sim.WithState([type](MarqueeState& s) { s.info[marqueesim::INFO_DEVICE_TYPE] = type; });
    }

    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (const auto& r : sim.Received())
            if (codes.empty() || codes.back() != r.header.code)
                codes.push_back(r.header.code);
        return codes;
    }

    // What the upgrade dialog showed after Continue.
    struct Outcome {
        std::string status;
        std::string button;
        bool succeeded = false;
        bool continueEnabled = true;
    };
    Outcome Continue(const std::string& path) {
        FirmwareUpgradeProgress dlg(linkSettings);
        dlg.m_nFinishStepMs = 1;
        dlg.m_strPath = path;
        dlg.show();
        Click(&dlg, "m_btnContinue");
        Outcome o{dlg.m_status->text().toStdString(), dlg.m_btnCancel->text().toStdString(),
                  dlg.m_bSucceeded != 0, dlg.m_btnContinue->isEnabled()};
        return o;
    }

    std::string m_folder;

private:
    uint8_t m_savedType = 0;
    MARQUEE_INFO m_savedInfo{};
};

} // namespace

TEST(FirmwareRevisionFiles, DriverRevisionReadsPlcFilesToTheirEnd) {
    const std::string folder = PrivateTempFolder() + "driver-revisions/";
    std::filesystem::create_directories(folder);
    std::string early = SRecordLine('0', 0, 2, {1});
    std::string late;
    for (int i = 0; i < 12; ++i)
        late += SRecordLine('0', 0, 2, {1});
    const std::vector<uint8_t> data{0, 1, 2, 3, 4, 5, 6, 7, 'K', 9, 9};
    const std::string s2 = SRecordLine('2', 0x10000, 3, data);
    const std::string s3 = SRecordLine('3', 0x10000, 4, data);
    const struct {
        const char* name;
        std::string text;
        int expected;
    } cases[] = {
        {"early.plc", early + s2, 'K'}, {"early_s3.plc_1", early + s3, 'K'},
        {"late.plc", late + s3, 'K'}, // past line 10, still read
        {"late.hex", late + s3, 0},   // other files: only the first 10 lines
        {"early.hex", early + s2, 'K'}, {"none.plc", early + SRecordLine('1', 0, 2, data), 0},
        {"empty.plc", "", 0},
    };
    for (const auto& c : cases) {
        WriteText(folder + c.name, c.text);
        EXPECT_EQ(courier::GetDriverFileRevision((folder + c.name).c_str()), c.expected) << c.name;
    }
    EXPECT_EQ(courier::GetDriverFileRevision((folder + "missing.plc").c_str()), 0);
    EXPECT_EQ(courier::GetDriverFileRevision(nullptr), 0);
}

TEST_F(FirmwareTest, FileRevisionComesFromTheNameOnlyOnType208) {
    const std::string path = m_folder + "Fw_C.7.hex";
    WriteFirmwareFile(path, FirmwareData('E', 3));
    for (const auto& [type, text] :
         std::vector<std::pair<uint8_t, std::string>>{{208, "C.7"}, {209, "E.3"}, {14, "E.3"}}) {
        g_byDeviceType = type;
        FirmwareUpgradeProgress dlg(linkSettings);
        std::string out;
        dlg.GetFirmwareRevisionText(out, path.c_str());
        EXPECT_EQ(out, text) << int(type);
        EXPECT_EQ(dlg.m_fileRevision->text().toStdString(), text) << int(type);
    }
}

TEST_F(FirmwareTest, TheCheckNeedsAFileAndAMarqueeOfTheCurrentType) {
    const std::string path = m_folder + "Lumi_D.2.hex";
    WriteFirmwareFile(path, FirmwareData('D', 2));
    const struct {
        const char* what;
        bool chooseFile;
        uint8_t marqueeType;
        std::vector<std::string> prompts;
        bool passed;
        size_t exchanges;
    } cases[] = {
        {"no file", false, 209, {"The firmware file was not specfied!"}, false, 0},
        {"another model",
         true,
         15,
         {"Device connected is not a Lumicade.\nAborting transmission."},
         false,
         1},
        {"the right model", true, 209, {}, true, 1},
    };
    g_byDeviceType = 209;
    SetFirmwareFileChooser([&](QWidget*) { return path; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.WithState(
            [&](MarqueeState& s) { s.info[marqueesim::INFO_DEVICE_TYPE] = c.marqueeType; });
        prompter.Clear();
        const size_t before = sim.ReceivedCount();
        FirmwareUpgradeDialog dlg(linkSettings);
        dlg.show();
        EXPECT_TRUE(dlg.m_strPath.empty());
        if (c.chooseFile)
            Click(&dlg, "m_btnBrowse");
        Click(&dlg, "1");
        EXPECT_EQ(prompter.Texts(), c.prompts);
        EXPECT_EQ(dlg.m_bCheckPassed != 0, c.passed);
        EXPECT_EQ(dlg.isVisible(), !c.passed);
        EXPECT_EQ(dlg.m_btnOk->isEnabled(), true);
        EXPECT_EQ(sim.ReceivedCount() - before, c.exchanges);
        if (c.chooseFile) {
            EXPECT_EQ(dlg.m_pathEdit->text().toStdString(), path);
        }
    }
}

TEST_F(FirmwareTest, BootLoaderRoadBootsLoadsAndFinishes) {
    UseDeviceType(209);
    const std::string path = m_folder + "Lumi_F.1.hex";
    const std::vector<uint8_t> data = FirmwareData('F', 1, 200);
    WriteFirmwareFile(path, data);
    const Outcome o = Continue(path);
    EXPECT_EQ(o.status, kSucceeded);
    EXPECT_EQ(o.button, "OK");
    EXPECT_TRUE(o.succeeded);
    EXPECT_FALSE(o.continueEnabled);
    EXPECT_EQ(Codes(), (std::vector<int>{MSG_EXECUTE_BOOT, LINK_CMD_LOAD_BEGIN, LINK_CMD_LOAD_BLOCK,
                                         LINK_CMD_LOAD_END, MSG_FINISH_FIRMWARE}));
    const MarqueeState s = sim.State();
    EXPECT_EQ(s.images.at("firmware"), data);
    EXPECT_EQ(s.executeBoots, 1u);
    EXPECT_EQ(s.firmwareFinishes, 1u);
    EXPECT_TRUE(prompter.Texts().empty());
}

TEST_F(FirmwareTest, AFailedStepNeverShowsSuccess) {
    UseDeviceType(209);
    const std::string path = m_folder + "Lumi_F.1.hex";
    WriteFirmwareFile(path, FirmwareData('F', 1));
    const struct {
        const char* what;
        int refusedCode;
        const char* status;
        std::vector<int> codes;
    } cases[] = {
        {"boot refused", MSG_EXECUTE_BOOT, kBootFailed, {MSG_EXECUTE_BOOT}},
        {"load refused",
         LINK_CMD_LOAD_BLOCK,
         kWriteFailed,
         {MSG_EXECUTE_BOOT, LINK_CMD_LOAD_BEGIN, LINK_CMD_LOAD_BLOCK}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = sim.ReceivedCount();
        sim.InjectFault(
            1, {marqueesim::SimFault::Refuse, marqueesim::SIM_BAD_FORMAT, 0, c.refusedCode});
        prompter.Clear();
        const Outcome o = Continue(path);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.button, "Abort");
        EXPECT_FALSE(o.succeeded);
        EXPECT_FALSE(o.continueEnabled);
        std::vector<int> codes;
        for (size_t i = before; i < sim.Received().size(); ++i) {
            const int code = sim.Received()[i].header.code;
            if (codes.empty() || codes.back() != code)
                codes.push_back(code);
        }
        EXPECT_EQ(codes, c.codes);
        // The link object reports the refusal itself.
        EXPECT_EQ(prompter.Count(), 1u);
    }
}

// The file is written once the transfer succeeded: a refused finish is shown by the link
// object, and the upgrade still ends as written.
TEST_F(FirmwareTest, ARefusedFinishStillEndsAsWritten) {
    UseDeviceType(209);
    const std::string path = m_folder + "Lumi_F.1.hex";
    const std::vector<uint8_t> data = FirmwareData('F', 1);
    WriteFirmwareFile(path, data);
    sim.InjectFault(
        1, {marqueesim::SimFault::Refuse, marqueesim::SIM_BAD_FORMAT, 0, MSG_FINISH_FIRMWARE});
    const Outcome o = Continue(path);
    EXPECT_EQ(o.status, kSucceeded);
    EXPECT_EQ(o.button, "OK");
    EXPECT_TRUE(o.succeeded);
    EXPECT_EQ(Codes(), (std::vector<int>{MSG_EXECUTE_BOOT, LINK_CMD_LOAD_BEGIN, LINK_CMD_LOAD_BLOCK,
                                         LINK_CMD_LOAD_END, MSG_FINISH_FIRMWARE}));
    EXPECT_EQ(sim.State().images.at("firmware"), data);
    EXPECT_EQ(prompter.Count(), 1u) << "the refusal itself";
}

TEST_F(FirmwareTest, FrameRoadOfType208) {
    UseDeviceType(208);
    const std::string path = m_folder + "Storm_B.4.hex";
    WriteFirmwareFile(path, FirmwareData('B', 4, 500));
    for (bool serial : {false, true}) {
        SCOPED_TRACE(serial ? "serial" : "ethernet");
        if (serial)
            UseSerial();
        prompter.Clear();
        const size_t before = sim.ReceivedCount();
        const Outcome o = Continue(path);
        EXPECT_EQ(o.status, kSucceeded);
        EXPECT_TRUE(o.succeeded);
        for (size_t i = before; i < sim.Received().size(); ++i)
            EXPECT_EQ(sim.Received()[i].header.code, MSG_FIRMWARE_CHUNK);
        EXPECT_GT(sim.ReceivedCount(), before);
        EXPECT_EQ(sim.State().images.at("firmware file"), ReadBytes(path));
        const std::vector<std::string> expected =
            serial ? std::vector<std::string>{kSetupMode, kPowerCycle}
                   : std::vector<std::string>{kPowerCycle};
        EXPECT_EQ(prompter.Texts(), expected);
    }
    EXPECT_EQ(sim.State().executeBoots, 0u);
    EXPECT_EQ(sim.State().firmwareFinishes, 0u);
}

TEST_F(FirmwareTest, AbortDuringTheTransferClosesTheDialog) {
    UseDeviceType(209);
    const std::string path = m_folder + "Lumi_F.1.hex";
    WriteFirmwareFile(path, FirmwareData('F', 1));
    // The first load block is never answered; Abort is pressed once the marquee has it, while
    // the dialog waits for its answer.
    sim.InjectFault(1, {marqueesim::SimFault::Silent, 0, 0, LINK_CMD_LOAD_BLOCK});
    FirmwareUpgradeProgress dlg(linkSettings);
    dlg.m_strPath = path;
    std::vector<std::string> seen;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, &dlg, [&] {
        const std::vector<int> codes = Codes();
        if (std::find(codes.begin(), codes.end(), LINK_CMD_LOAD_BLOCK) == codes.end())
            return;
        watch.stop();
        seen.push_back(dlg.m_btnCancel->text().toStdString());
        Click(&dlg, "m_btnCancel");
    });
    QTimer::singleShot(0, &dlg, [&] {
        watch.start();
        Click(&dlg, "m_btnContinue");
    });
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    EXPECT_EQ(seen, std::vector<std::string>{"Abort"});
    EXPECT_FALSE(dlg.m_bSucceeded);
    EXPECT_EQ(sim.State().firmwareFinishes, 0u);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"User aborted communication."});
}

// An Abort asked for at any moment of the sending, also where the exchange under way has just
// ended (before the first block goes, between two blocks), stops it there and says so: never
// a failure of the marquee or of the packet, and no further block goes out.
TEST_F(FirmwareTest, AbortAtAnyMomentOfTheSendingIsTheUsersAbort) {
    UseDeviceType(209);
    const std::string path = m_folder + "Lumi_G.2.hex";
    WriteFirmwareFile(path, FirmwareData('G', 2, 10000)); // three blocks
    const struct {
        const char* moment;
        int blocksBeforeAbort; // -1: before the sending starts
        size_t blocksSent;
    } cases[] = {
        {"before the sending", -1, 0},
        {"as the first block's answer came", 1, 1},
        {"as the second block's answer came", 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment);
        prompter.Clear();
        const size_t before = sim.ReceivedCount();
        CommInterface comm(linkSettings);
        ASSERT_TRUE(comm.ReadMarqueeInfo()); // the link is open, as after the boot command
        TextProgressCtrl bar;
        comm.m_pProgress = &bar;
        int blocks = 0;
        // The bar moves once a block has been answered: the exchange has ended there.
        QObject::connect(&bar, &QProgressBar::valueChanged, [&](int value) {
            if (value > 0 && ++blocks == c.blocksBeforeAbort)
                comm.Abort();
        });
        if (c.blocksBeforeAbort < 0)
            comm.Abort();
        EXPECT_FALSE(comm.UploadFirmwareFile(path));
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"User aborted communication."});
        size_t sent = 0;
        for (size_t i = before; i < sim.Received().size(); ++i) {
            EXPECT_NE(sim.Received()[i].header.code, LINK_CMD_LOAD_END);
            sent += sim.Received()[i].header.code == LINK_CMD_LOAD_BLOCK;
        }
        EXPECT_EQ(sent, c.blocksSent);
        EXPECT_EQ(sim.State().images.count("firmware"), 0u);
    }
}
