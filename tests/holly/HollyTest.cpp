#include "FileUtil.h"
#include "HollyFiles.h"
#include "PlcListTestSupport.h"
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

const char* const kBadPlcId = "Invalid PLC ID or PLC ID does not exist!";
const char* const kBadArea = "Invalid Address Type!";
const char* const kBadAddress = "Invalid Address!";
const char* const kMismatch =
    "Address type does not match Tag data type, or the address is invalid!";
const char* const kBoundary = "Invalid Address (Address is on the boundary.  32 bit addresses "
                              "cannot be defined for this address value).";
const char* const kBadBit = "Invalid Bit Number.";

class HollyTest : public PlcListFixture<HollyTest> {
public:
    static constexpr const char* kPluginName = "Holly";
    static constexpr size_t kAddressSize = 5;

protected:
    void SetUp() override {
        PlcListFixture::SetUp();
        m_setPip = s_plugin->Bind<FN_SetPipPanel>("SetPipPanel");
        ASSERT_NE(m_setPip, nullptr);
        m_setPip(0);
        // PLCs 1, 2, 3 and 64 are listed.
        UseAtrFile("holly.atr",
                   HollyFile({{1, {192, 168, 1, 10}, 49999},
                              {2, {10, 0, 0, 2}, 502},
                              {3, {10, 0, 0, 3}, 49999},
                              {64, {10, 0, 0, 64}, 49999}}),
                   4);
    }

    PFN_SetPipPanel m_setPip = nullptr;
};

TEST_F(HollyTest, IdentityDetailsAndExports) {
    ExpectDetails(*s_plugin, {.plcName = "Ethernet Drivers Corbit TCP/IP  - Rev e",
                              .driverName = "Holly",
                              .mfgCode = 20,
                              .modelCode = 11,
                              .protocolCode = 0,
                              .manufacturer = "Ethernet Drivers",
                              .model = "Corbit TCP/IP",
                              .nameSuffix = "",
                              .helpFile = "Grebe.hlp",
                              .helpContextId = 348277,
                              .helpContextId2 = 348272,
                              .addressSize = 5,
                              .reserved1 = 4,
                              .reserved2 = 2,
                              .discreteValueSize = 2,
                              .reserved3 = 0,
                              .flag1 = 1,
                              .flag2 = 0,
                              .flag3 = 1});

    const std::set<std::string> expected = {PLC_COMMON_EXPORT_NAMES, "SetPipPanel",
                                            "IsPipPLCFileAvailable", "GetNoOfPlcsMapped",
                                            "GetPlcUnitIDs"};
    EXPECT_EQ(ExportedSymbols(s_plugin->Path()), expected);
    EXPECT_TRUE(s_plugin->Bind<FN_LoadResourceDll>("LoadResourceDll")(2));
    EXPECT_TRUE(s_plugin->Bind<FN_IsPipPLCFileAvailable>("IsPipPLCFileAvailable")());
    EXPECT_EQ(m_setPip(7), 7);
    m_setPip(0);
}

TEST_F(HollyTest, AcceptedAddressesGiveTheirBytesAndRebuild) {
    struct Case {
        const char* text;
        int dataType;
        Bytes bytes;
        int ioKind;
        int bitFlag;
        const char* rebuilt;
    };
    const Case cases[] = {
        {"R100", UNSIGNED_INT_16, {1, 5, 0, 99, 255}, 0, 0, "1-R100"},
        {"3-R20/7", DISCRETE, {3, 5, 0, 19, 7}, 0, 1, "3-R20/7"},
        {"r12", SIGNED_INT_16, {1, 5, 0, 11, 255}, 0, 0, "1-R12"},
        {"R8192", UNSIGNED_INT_16, {1, 5, 0x1F, 0xFF, 255}, 0, 0, "1-R8192"},
        {"R8191", FLOATING_PT_32, {1, 5, 0x1F, 0xFE, 255}, 0, 0, "1-R8191"},
        {"R5/15", DISCRETE, {1, 5, 0, 4, 15}, 0, 1, "1-R5/15"},
        {"2-R5/0", DISCRETE, {2, 5, 0, 4, 0}, 0, 1, "2-R5/0"},
        {"I5", DISCRETE, {1, 0, 0, 4, 255}, 1, 0, "1-I5"},
        {"O5", DISCRETE, {1, 1, 0, 4, 255}, 0, 0, "1-O5"},
        {"sd5", DISCRETE, {1, 6, 0, 4, 255}, 0, 0, "1-SD5"},
        {"64-S1024", DISCRETE, {64, 2, 3, 0xFF, 255}, 0, 0, "64-S1024"},
        {"IR1", SIGNED_INT_32, {1, 3, 0, 0, 255}, 1, 0, "1-IR1"},
        {"OR64", UNSIGNED_INT_16, {1, 4, 0, 63, 255}, 0, 0, "1-OR64"},
        {"SR2", BCD_INT_16, {1, 7, 0, 1, 255}, 0, 0, "1-SR2"},
        {"XR2", UNSIGNED_INT_16, {1, 17, 0, 1, 255}, 0, 0, "1-XR2"},
        {"#R1", UNSIGNED_INT_16, {1, 18, 0, 0, 255}, 0, 0, "1-#R1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompter prompter;
        const ValidateResult r = Validate(c.text, c.dataType);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.bytes, c.bytes);
        EXPECT_EQ(r.ioKind, c.ioKind);
        EXPECT_EQ(r.bitFlag, c.bitFlag);
        EXPECT_EQ(r.text, c.text); // the text stays as entered
        EXPECT_EQ(RebuildAsHost(m_rebuild, r.bytes, c.dataType == DISCRETE), c.rebuilt);
        // The rebuilt text names the same address.
        EXPECT_EQ(Validate(c.rebuilt, c.dataType).bytes, c.bytes);
        EXPECT_EQ(prompter.Count(), 0u);
    }
}

TEST_F(HollyTest, RefusedAddressesShowTheirMessageOnce) {
    struct Case {
        const char* text;
        int dataType;
        const char* message;
    };
    const Case cases[] = {
        {"", UNSIGNED_INT_16, kBadAddress},
        {"R8193", UNSIGNED_INT_16, kBadAddress},
        {"R0", UNSIGNED_INT_16, kBadAddress},
        {"R8192", FLOATING_PT_32, kBoundary},
        {"R8192", SIGNED_INT_32, kBoundary},
        {"R5/16", DISCRETE, kBadBit},
        {"OR5/1", DISCRETE, kBadBit},
        {"R5/3", UNSIGNED_INT_16, kMismatch},
        {"I5", UNSIGNED_INT_16, kMismatch},
        {"R5", DISCRETE, kMismatch},
        {"XR2", SIGNED_INT_16, kMismatch},
        {"#R1", DISCRETE, kMismatch},
        {"XR5", UNSIGNED_INT_16, kBadAddress},
        {"R", UNSIGNED_INT_16, kBadAddress},
        {"R12x", UNSIGNED_INT_16, kBadAddress},
        {"12", UNSIGNED_INT_16, kBadArea},
        {"RX5", UNSIGNED_INT_16, kBadArea},
        {"#5", UNSIGNED_INT_16, kBadArea},
        {"R#5", UNSIGNED_INT_16, kBadAddress},
        {"65-R1", UNSIGNED_INT_16, kBadPlcId},
        {"0-R1", UNSIGNED_INT_16, kBadPlcId},
        {"x-R1", UNSIGNED_INT_16, kBadPlcId},
        {"-R1", UNSIGNED_INT_16, kBadPlcId},
        {"5-R1", UNSIGNED_INT_16, kBadPlcId}, // PLC 5 is not listed
        // A bit that does not fit the area is refused: 255 is no "word without a bit", and
        // 256 is no bit 0.
        {"R5/255", DISCRETE, kBadBit},
        {"R5/256", DISCRETE, kBadBit},
        {"R5/", DISCRETE, kBadBit},
        {"R5/1/2", DISCRETE, kBadBit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompter prompter;
        EXPECT_FALSE(Validate(c.text, c.dataType).ok);
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{c.message});
        prompter.Clear();
        EXPECT_FALSE(Validate(c.text, c.dataType, true).ok);
        EXPECT_EQ(prompter.Count(), 0u);
    }
}

TEST_F(HollyTest, PlcIdsAreLookedUpInTheNamedFile) {
    ScriptedPrompter prompter;
    const std::string other = PrivateTempFolder() + "holly2.ats";
    ASSERT_TRUE(WriteFileAtomic(other, HollyFile({{2, {10, 0, 0, 2}, 49999}})));
    // Only PLC 2 in the second file: R5 (PLC 1) fails there, 2-R5 passes.
    EXPECT_FALSE(ValidateAsHost(m_validateQuiet, "R5", UNSIGNED_INT_16, other.c_str(), 5).ok);
    EXPECT_TRUE(ValidateAsHost(m_validate, "2-R5", UNSIGNED_INT_16, other.c_str(), 5).ok);
    // Back to the first file: it is read again.
    EXPECT_TRUE(Validate("R5", UNSIGNED_INT_16).ok);
    // A missing file leaves no PLC at all.
    const std::string missing = PrivateTempFolder() + "none.atr";
    EXPECT_FALSE(ValidateAsHost(m_validate, "R5", UNSIGNED_INT_16, missing.c_str(), 5).ok);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{kBadPlcId});
    // The failed read did not leave the first file's name on an empty list: its PLCs are
    // found again.
    EXPECT_TRUE(Validate("R5", UNSIGNED_INT_16).ok);

    // The small panel allows PLC ids up to 4 only, even when the file lists PLC 64.
    EXPECT_TRUE(Validate("64-R1", UNSIGNED_INT_16).ok);
    m_setPip(1);
    EXPECT_FALSE(Validate("64-R1", UNSIGNED_INT_16, true).ok);
    EXPECT_TRUE(Validate("3-R1", UNSIGNED_INT_16).ok);
    m_setPip(0);
}

TEST_F(HollyTest, CompareOrdersByPlcAreaNumberAndBit) {
    auto compare = s_plugin->Bind<FN_CompareMapStringsBytes>("CompareMapStrings");
    ASSERT_NE(compare, nullptr);
    auto bytes = [&](const char* text, int dataType) {
        const ValidateResult r = Validate(text, dataType);
        EXPECT_TRUE(r.ok) << text;
        return r.bytes;
    };
    // Each pair in ascending order.
    const std::pair<Bytes, Bytes> ascending[] = {
        {bytes("1-R5/3", DISCRETE), bytes("1-R5", UNSIGNED_INT_16)},
        {bytes("1-S1", DISCRETE), bytes("1-R1", UNSIGNED_INT_16)},
        {bytes("1-R8192", UNSIGNED_INT_16), bytes("2-I1", DISCRETE)},
        {bytes("1-R255", UNSIGNED_INT_16), bytes("1-R256", UNSIGNED_INT_16)},
        {bytes("1-#R4", UNSIGNED_INT_16), bytes("2-I1", DISCRETE)},
    };
    for (const auto& [a, b] : ascending) {
        EXPECT_EQ(compare(a.data(), b.data()), -1);
        EXPECT_EQ(compare(b.data(), a.data()), 1);
        EXPECT_EQ(compare(a.data(), a.data()), 0);
    }
}

TEST_F(HollyTest, RebuildRefusesBytesOfNoArea) {
    ScriptedPrompter prompter;
    bool ok = true;
    EXPECT_EQ(RebuildAsHost(m_rebuild, {1, 9, 0, 0, 255}, false, &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(RebuildAsHost(m_rebuild, {1, 5, 0x20, 0x00, 255}, false, &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(RebuildAsHost(m_rebuild, {255, 18, 0, 3, 255}, false, &ok), "255-#R4");
    EXPECT_TRUE(ok);
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST_F(HollyTest, DefaultFileAndPlcQueries) {
    auto create =
        s_plugin->Bind<FN_CreateAtrFileWithDefaultAttributes>("CreateAtrFileWithDefaultAttributes");
    auto count = m_count;
    auto ids = s_plugin->Bind<FN_GetPlcUnitIDs>("GetPlcUnitIDs");
    ASSERT_TRUE(create && count && ids);

    const std::string path = PrivateTempFolder() + "default.atr";
    ASSERT_TRUE(create(path.c_str()));
    Bytes expected = {20, 11, 0};
    expected.resize(32, 0);
    expected.insert(expected.end(), {0x00, 0x25, 30, 0, 0});
    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_EQ(HollyFile({}), expected);
    EXPECT_FALSE(create(""));

    EXPECT_EQ(count(m_atr.c_str()), 4);
    EXPECT_EQ(count(path.c_str()), 0);
    const std::string missing = PrivateTempFolder() + "none.atr";
    EXPECT_EQ(count(missing.c_str()), 0);

    unsigned char buffer[64] = {};
    EXPECT_EQ(ids(buffer, m_atr.c_str()), 4);
    EXPECT_EQ(Bytes(buffer, buffer + 5), (Bytes{1, 2, 3, 64, 0}));
    // The path is loaded already (in other letter case too) and its file is unchanged: it is
    // not read again (the other spelling names no file here).
    std::string upper = m_atr;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(ids(buffer, upper.c_str()), 4);
    // Another file written at the path is read.
    ASSERT_TRUE(WriteFileAtomic(m_atr, HollyFile({{9, {1, 2, 3, 4}, 1}})));
    EXPECT_EQ(ids(buffer, m_atr.c_str()), 1);
    EXPECT_EQ(buffer[0], 9);
    EXPECT_EQ(count(m_atr.c_str()), 1);
}

TEST_F(HollyTest, DamagedFilesLeaveNoPlc) {
    auto count = m_count;
    const Bytes whole = HollyFile({{1, {1, 1, 1, 1}, 49999}, {2, {2, 2, 2, 2}, 49999}});
    struct Case {
        const char* name;
        Bytes bytes;
    };
    Bytes cut = whole;
    cut.resize(whole.size() - 1);
    Bytes overCount = whole;
    overCount[36] = 65;
    Bytes tooLong = whole;
    tooLong.resize(37 + 9 * 64 + 1, 0);
    const Case cases[] = {
        {"entry cut short", cut},
        {"count beyond 64", overCount},
        {"longer than 64 entries", tooLong},
        {"header only", Bytes(whole.begin(), whole.begin() + 36)},
        {"empty", {}},
    };
    const std::string path = PrivateTempFolder() + "damaged.atr";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFileAtomic(path, c.bytes));
        EXPECT_EQ(count(path.c_str()), 0);
        ScriptedPrompter prompter;
        EXPECT_FALSE(ValidateAsHost(m_validate, "R1", UNSIGNED_INT_16, path.c_str(), 5).ok);
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{kBadPlcId});
    }
    // More entries than the small panel allows still load whole.
    ASSERT_TRUE(WriteFileAtomic(path, whole));
    m_setPip(1);
    EXPECT_EQ(count(path.c_str()), 2);
    m_setPip(0);
}

} // namespace
