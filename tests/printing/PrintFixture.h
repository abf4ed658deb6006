#pragma once

// A small project in the application object for the report tests, and helpers to read the
// recorded pages.
#include "RecordingSurface.h"

#include "AppGlobals.h"
#include "Message.h"
#include "LumicadeApp.h"
#include "PrintLayout.h"
#include "ScriptedPrompter.h"
#include "TagDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// A4's printable width (8.27 inches) and 11.69 inches of height.
inline constexpr int kA4Width = 827;
inline constexpr int kA4Height = 1169;

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearProject();
        theApp.SetSingleFilePath("/home/user/Projects/Plant.lcm");
        g_byDeviceType = 14;
    }
    void TearDown() override { ClearProject(); }

    static void ClearProject() {
        theApp.Project().Messages().RemoveAll();
        theApp.Project().PowerUpMessages().RemoveAll();
        theApp.Project().MarqueeGroups().clear();
        DeleteAllTags(ProjectTags());
        theApp.SetSingleFilePath("");
    }

    // A message whose active text has the display lines `lines` (each ended by 0xFF).
    static Message TestMessage(uint16_t number, const std::vector<std::string>& lines = {"TEXT"},
                          int kind = 0) {
        Message m;
        m.number = number;
        if (kind == 1)
            m.type = MSG_TYPE_POWER_UP;
        std::string text;
        for (const std::string& line : lines)
            text += line + '\xFF';
        m.activeLine.SetText(text);
        return m;
    }

    static Tag* AddTag(uint32_t index, const std::string& name, uint32_t kind,
                            uint8_t dataType = UNSIGNED_INT_16) {
        auto tag = std::make_unique<Tag>();
        tag->index = index;
        tag->name = name;
        tag->kind = kind;
        tag->dataType = dataType;
        ProjectTags().push_back(std::move(tag));
        return ProjectTags().back().get();
    }

    // The engine on a recording device of the given printable size, with its first document
    // begun.
    std::unique_ptr<PrintLayout> Begin(int width = kA4Width, int height = kA4Height) {
        m_device = std::make_unique<RecordingDevice>(width, height);
        auto engine = std::make_unique<PrintLayout>(theApp.Project(), RecordOn(m_device.get()));
        EXPECT_TRUE(engine->BeginDocument());
        return engine;
    }

    const std::vector<RecordedPage>& Pages() const { return m_device->pages; }
    const RecordedPage& Page(size_t i) const { return m_device->pages.at(i); }

    // The page that holds `text` (-1 when none).
    int PageOf(const QString& text) const {
        for (size_t i = 0; i < Pages().size(); ++i)
            if (Pages()[i].Has(text))
                return static_cast<int>(i);
        return -1;
    }

    std::unique_ptr<RecordingDevice> m_device;
    ScriptedPrompter m_prompter;
};

inline int Round(double v) {
    return static_cast<int>(std::lround(v));
}
