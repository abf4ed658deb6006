#pragma once

// Tags on two PLCs of our own for the tag exchange tests: what each address check gives is
// set by the address's first letter, so every branch of the row check can be reached.
#include "FakePlcServices.h"
#include "ScriptedPrompter.h"
#include "TagDatabase.h"
#include "TagImportJob.h"
#include "Tag.h"

#include <gtest/gtest.h>

// 'A' is an address of PLC 1, 'B' of PLC 2, 'R' a read-only address of PLC 1, 'W' an
// address of PLC 1 that does not suit the data type; anything else is refused.
class TwoPlcFake : public FakePlcServices {
public:
    int selected = 2; // PLCs selected: 0, 1 or 2

    int GetAddressSize(int plc) const override { return IsPlcSelected(plc) ? 2 : -1; }
    bool IsPlcSelected(int plc) const override { return plc >= 1 && plc <= selected; }
    bool IsThinkNDoPlc(int) const override { return false; }
    bool HasPlcModule(int plc) const override { return IsPlcSelected(plc); }
    int ValidateAddressPass(int plc, bool, const std::string& text, uint32_t, int pass,
                            PLC_ADDRESS_CHECK* out) override {
        const char c = text.empty() ? 0 : text[0];
        const bool ok = (plc == 1 && (c == 'A' || c == 'R' || (c == 'W' && pass == 0))) ||
                        (plc == 2 && c == 'B');
        if (!ok)
            return PLUGIN_CALL_REFUSED;
        out->ioKind = c == 'R' ? 1 : 0;
        out->bytes = {uint8_t(plc), uint8_t(text.size() > 1 ? text[1] : 0)};
        out->text = text;
        return PLUGIN_CALL_DONE;
    }
};

class TagExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetTagServiceGlobals();
        SetTagPlcInfo(&m_plcs);
        SetTagAddressService(&m_plcs);
    }
    void TearDown() override {
        ResetTagServiceGlobals();
        SetTagPlcInfo(nullptr);
        SetTagAddressService(nullptr);
    }

    // Imports every column of worksheet 1 of the workbook at `path` into the project's tags, as
    // Import Tags does: the log.
    static std::string ImportWorkbook(const std::string& path) {
        TagImportJob job(ProjectTags());
        const TAG_WORKBOOK opened = job.OpenWorkbook(path, {});
        EXPECT_TRUE(opened.report.Ok()) << path;
        TAG_SHEET_IMPORT options;
        options.kind = "Tag";
        options.columns = {1, 2, 3, 4, 5, 6, 7, 8};
        return job.ImportSheet(opened, options, {}).log;
    }

    static Tag* Add(uint32_t kind, uint32_t index, const std::string& name,
                         uint8_t dataType = UNSIGNED_INT_16, const std::string& address = "") {
        auto tag = std::make_unique<Tag>();
        tag->kind = kind;
        tag->index = index;
        tag->name = name;
        tag->dataType = dataType;
        tag->address = address;
        if (!address.empty())
            tag->SetAddressBytes(2, reinterpret_cast<const uint8_t*>("\x01\x05"));
        ProjectTags().push_back(std::move(tag));
        return ProjectTags().back().get();
    }

    static Tag* Find(const std::string& name) {
        for (auto& tag : ProjectTags())
            if (tag->name == name)
                return tag.get();
        return nullptr;
    }

    TwoPlcFake m_plcs;
    ScriptedPrompter m_prompter;
};
