#pragma once

// The message list fixture with the tags, marquee groups and scripted file dialogs that the
// message export and import tests share.

#include "MessageListFixture.h"

#include "AppGlobals.h"
#include "GRDProExcelUtil.h"
#include "ValueTypes.h"

#include <QTemporaryDir>

#include <deque>

class MessageExchangeTest : public MessageListTest {
protected:
    static constexpr uint32_t kLevel = 2;  // UNSIGNED_INT_16
    static constexpr uint32_t kTemp = 3;   // SIGNED_INT_16
    static constexpr uint32_t kLabel = 4;  // ASCII_STRING
    static constexpr uint32_t kPump = 5;   // DISCRETE

    void SetUp() override {
        MessageListTest::SetUp();
        AddTag(kLevel, "LEVEL", UNSIGNED_INT_16);
        AddTag(kTemp, "TEMP", SIGNED_INT_16);
        AddTag(kLabel, "LABEL", ASCII_STRING);
        AddTag(kPump, "PUMP", DISCRETE);
        m_savedDevice = g_byDeviceType;
        g_byDeviceType = 14;
        CMarqueeComGroup lobby;
        lobby.id = 5;
        lobby.name = "Lobby";
        theApp.m_MarqueeGroups = {lobby};
        CGRDProExcelUtil::SetFileChooser(
            [this](QWidget*, const ExchangeFileRequest& request) {
                m_requests.push_back(request);
                if (m_paths.empty())
                    return std::string();
                std::string p = m_paths.front();
                m_paths.pop_front();
                return p;
            });
    }
    void TearDown() override {
        CGRDProExcelUtil::SetFileChooser(nullptr);
        theApp.m_MarqueeGroups.clear();
        g_byDeviceType = m_savedDevice;
        MessageListTest::TearDown();
    }

    std::string Path(const std::string& name) const {
        return m_dir.filePath(QString::fromStdString(name)).toStdString();
    }
    static void SetValue(uint8_t image[4], int dataType, const std::string& text) {
        CValueTypeUtilities(static_cast<uint32_t>(dataType)).TextToImage(text, image);
    }
    static std::string ReadText(const std::string& path) {
        std::string s;
        ReadWholeFile(path, s);
        return s;
    }

    QTemporaryDir m_dir;
    std::deque<std::string> m_paths;  // the answers of the next file dialogs
    std::vector<ExchangeFileRequest> m_requests;
    uint8_t m_savedDevice = 0;
};
