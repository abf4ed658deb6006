#pragma once

#include "TestSupport.h"
#include "AppGlobals.h"
#include "AppServices.h"
#include "ByteFile.h"
#include "FileUtil.h"
#include "ModelMessages.h"
#include "PluginRegistry.h"
#include "PlcSelection.h"
#include "PlcTagServices.h"
#include "ScriptedPrompter.h"
#include "TagAddressCheck.h"
#include "TagDatabase.h"
#include "TagFile.h"
#include "Tag.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>


// The tag file and address calls as a window makes them: what the call has to tell the user
// is shown through the prompter right after it.
inline bool LoadTagsShown(const std::string& path, bool marqueeImage = false,
                          const uint8_t* imagePlcCodes = nullptr) {
    ModelResult report;
    const bool loaded = TagFile(ProjectTags()).LoadTagDatabase(path, marqueeImage, imagePlcCodes, report);
    ShowModelMessages(report);
    return loaded;
}
inline bool LoadProjectTagsShown() {
    ModelResult report;
    const bool loaded = TagFile(ProjectTags()).LoadProjectTagDatabase(report);
    ShowModelMessages(report);
    return loaded;
}
inline int ValidateAddressShown(std::string& address, uint32_t dataType,
                                std::vector<uint8_t>* addressBytes,
                         uint32_t* ioType, uint32_t addressType, int ioCheck, int plcIndex,
                         bool showMessages) {
    ModelResult report;
    const int result = TagAddressCheck().ValidateAddress(address, dataType, addressBytes, ioType,
                                                         addressType, ioCheck, plcIndex,
                                                         showMessages, report);
    ShowModelMessages(report);
    return result;
}
inline std::string RebuildAddressTextShown(int plcIndex, const std::vector<uint8_t>& bytes,
                                           bool discrete) {
    ModelResult report;
    std::string text = TagAddressCheck().RebuildAddressText(plcIndex, bytes, discrete, report);
    ShowModelMessages(report);
    return text;
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
    ASSERT_TRUE(WriteFileAtomic(path, bytes));
}

// A Dogwood attributes file that lists PLC ids 1 and 2.
inline Bytes DogwoodAtr() {
    Bytes b = {20, 8, 0};
    b.resize(32, 0);
    const Bytes body = {30,   0,    30,   0,    2,    1,    192,  168,  1,    10,
                        0x01, 0xF6, 0xFF, 0x00, 0x00, 0x03, 0x03, 2,    192,  168,
                        1,    11,   0x01, 0xF6, 0xFF, 0x00, 0x00, 0x03, 0x03, 0};
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// A project in a folder of its own with the real plug-ins (and fixture plug-ins) in a
// plug-in folder of its own; the tag model talks to a selected-PLC set of the test through
// the PLC host's services.
class RealPlcTest : public ::testing::Test {
protected:
    RealPlcTest() : m_plcs(NewPlcSet()), m_services(m_plcs) {}
    ~RealPlcTest() override { DeletePlcSet(m_plcs); }

    void SetUp() override {
        ResetTagServiceGlobals();
        namespace fs = std::filesystem;
        m_root = PrivateTempFolder() +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        std::error_code ec;
        fs::remove_all(m_root, ec);
        fs::create_directories(m_root + "PLC_DLLs");
        for (const char* name :
             {"Dogwood", "Willow", "Cypress", "Maple", "Pine", "Quince", "Alder", "Birch"})
            fs::copy_file(std::string(LUMICADE_PLUGIN_DIR) + "/" + name + ".so",
                          m_root + "PLC_DLLs/" + name + ".so", ec);
        fs::copy_file(std::string(TAGFILE_FIXTURE_DIR) + "FixRevB.so",
                      m_root + "PLC_DLLs/FixRevB.so", ec);
        m_oldDllFolder = g_strPlcDllFolder;
        m_oldProject = g_strProjectPath;
        g_strPlcDllFolder = m_root + "PLC_DLLs/";
        g_PluginRegistry.ResetForTests();
        m_project = m_root + "Proj.grq";
        g_strProjectPath = m_project;
        SetTagPlcInfo(&m_services);
        SetTagAddressService(&m_services);
    }

    void TearDown() override {
        ResetTagServiceGlobals();
        SetTagPlcInfo(nullptr);
        SetTagAddressService(nullptr);
        LoadPlcSet(m_plcs, 0, 0, 0, 0); // frees the plug-ins
        g_PluginRegistry.ResetForTests();
        g_strPlcDllFolder = m_oldDllFolder;
        g_strProjectPath = m_oldProject;
        g_TagFileVersion = 2;
    }

    // Selects the PLCs by codes (model 0: none) and gives a Dogwood PLC its PLC list.
    bool Select(uint8_t mfg1, uint8_t model1, uint8_t mfg2 = 0, uint8_t model2 = 0) {
        if (!LoadPlcSet(m_plcs, mfg1, model1, mfg2, model2))
            return false;
        if (mfg1 == 20 && model1 == 8)
            WriteBytes(Path(PFK_ATR), DogwoodAtr());
        if (mfg2 == 20 && model2 == 8)
            WriteBytes(Path(PFK_ATS), DogwoodAtr());
        return true;
    }

    std::string Path(int kind) const { return GetProjectFilePath(m_project, kind); }

    static Tag* Add(uint32_t kind, uint32_t index, const std::string& name,
                         uint8_t dataType = UNSIGNED_INT_16) {
        auto tag = std::make_unique<Tag>();
        tag->kind = kind;
        tag->index = index;
        tag->name = name;
        tag->dataType = dataType;
        ProjectTags().push_back(std::move(tag));
        return ProjectTags().back().get();
    }

    // A PLC tag whose address the plug-in has checked.
    Tag* AddPlc(uint32_t kind, uint32_t index, const std::string& name, uint8_t dataType,
                     const std::string& address) {
        Tag* tag = Add(kind, index, name, dataType);
        std::string text = address;
        uint32_t io = 0;
        ModelResult report;
        EXPECT_EQ(TagAddressCheck().ValidateAddress(text, dataType, &tag->addressBytes, &io, 1, 2,
                                       static_cast<int>(kind), false, report),
                  ADDRESS_VALID)
            << address;
        ShowModelMessages(report);
        tag->addressLength = static_cast<int32_t>(tag->addressBytes.size());
        tag->address = text;
        tag->ioType = static_cast<uint8_t>(io);
        return tag;
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& tag : ProjectTags())
            names.push_back(tag->name);
        return names;
    }

    ScriptedPrompter m_prompter;
    PlcDetailsList* m_plcs;
    PlcTagServices m_services;
    std::string m_root;
    std::string m_project;
    std::string m_oldDllFolder;
    std::string m_oldProject;
};
