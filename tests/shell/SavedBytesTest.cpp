// A full-size project (65,000 messages, 500 power-up messages, 30,000 tags of every kind
// through the Dogwood plug-in) saves to exactly the bytes that the writers have always made:
// each working file against its SHA-256 taken from the writers before they were made faster,
// and again after the project was closed and opened, so the readers give back every byte.
#include "ShellFixture.h"

#include "AppServices.h"
#include "EmbeddedRecord.h"
#include "ExpressionConstants.h"
#include "ExpressionToken.h"

#include <QCryptographicHash>

#include <map>

namespace fs = std::filesystem;

namespace {

std::string Bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

// 10,000 internal tags, 15,000 PLC tags (coils and registers), 5,000 expression tags; initial
// values of every kind on some of them.
void FillTags() {
    DeleteAllTags(ProjectTags());
    uint32_t index = 1;
    for (int i = 0; i < 10000; ++i) {
        auto tag = std::make_unique<Tag>();
        tag->kind = TAG_KIND_INTERNAL;
        tag->index = index++;
        tag->name = "Internal_" + std::to_string((i * 7907) % 10000);
        tag->dataType = static_cast<uint8_t>(i % 11);
        tag->ioType = static_cast<uint8_t>(i % 3);
        tag->usageCategory = static_cast<uint32_t>(i % 5);
        tag->useCount = static_cast<uint32_t>(i % 7);
        if (i % 3 == 0) {
            tag->hasInitialValue = 1;
            tag->retentive = i % 2;
            if (tag->dataType == ASCII_STRING) {
                tag->charCount = static_cast<uint32_t>(4 + i % 20);
                tag->initialText = "Text " + std::to_string(i);
            } else {
                tag->initialValue = {uint8_t(i), uint8_t(i >> 8), 0, 0};
            }
        }
        ProjectTags().push_back(std::move(tag));
    }
    for (int i = 0; i < 15000; ++i) {
        auto tag = std::make_unique<Tag>();
        tag->kind = TAG_KIND_PLC1;
        tag->index = index++;
        tag->name = "PLC_" + std::to_string(i);
        const bool coil = i % 3 == 0;
        tag->dataType = coil ? DISCRETE : UNSIGNED_INT_16;
        const uint32_t offset = static_cast<uint32_t>((i * 7919) % 65535);
        tag->SetAddressBytes(5, nullptr);
        tag->addressBytes = {uint8_t(i % 2 ? 1 : 2), uint8_t(coil ? 0 : 3), uint8_t(offset >> 8),
                             uint8_t(offset & 0xFF), 255};
        tag->hasInitialValue = i % 4 == 0;
        tag->initialValue = {uint8_t(i & 1), 0, 0, 0};
        ProjectTags().push_back(std::move(tag));
    }
    for (int i = 0; i < 5000; ++i) {
        auto tag = std::make_unique<Tag>();
        tag->kind = TAG_KIND_EXPRESSION;
        tag->index = index++;
        tag->name = "Expr_" + std::to_string(4999 - i);
        tag->dataType = SIGNED_INT_32;
        tag->expressionText = "Internal_1 + PLC_" + std::to_string(i);
        tag->tokens.resize(5);
        tag->tokens[0].code = TOK_TAG;
        tag->tokens[0].value = 1 + i;
        tag->tokens[1].code = TOK_ADD;
        tag->tokens[2].code = TOK_TAG;
        tag->tokens[2].value = 10001 + i;
        tag->tokens[3].code = TOK_MUL;
        tag->tokens[4].code = TOK_DEC16;
        SetConstantValue(tag->tokens[4], 3);
        tag->noDestination = i % 2;
        tag->destinationIndex = i % 2 ? 0 : 2 + i;
        ProjectTags().push_back(std::move(tag));
    }
}

// A line with colour, size and blink sequences, narrow blanks, embedded items of each kind
// and, now and then, settings that give every form of the attribute bytes.
void FillLine(MessageLine& line, int n, bool active) {
    EmbeddedItem numeric;
    numeric.kind = EMBED_NUMERIC;
    numeric.tagIndex = static_cast<uint16_t>(1 + n % 300);
    numeric.displayFormat = static_cast<uint8_t>(n % 3);
    numeric.digits = static_cast<uint8_t>(n % 6);
    numeric.fill = static_cast<uint8_t>(n % 3);
    EmbeddedItem discrete;
    discrete.kind = EMBED_DISCRETE;
    discrete.tagIndex = static_cast<uint16_t>(10001 + n % 900);
    discrete.onText = "ON";
    discrete.offText = "off " + std::to_string(n % 9);
    EmbeddedItem time;
    time.kind = n % 2 ? EMBED_TIME : EMBED_DATE;
    time.format = static_cast<uint8_t>(n % 4);
    std::string text = (active ? "Tank " : "Normal ") + std::to_string(n);
    if (n % 2)
        text += Bytes({0x93, 0x93, 0x93});
    if (n % 3 == 0)
        text += Bytes({0x1B, 5, 0x0B, 0x1B, 'C', '2'}) + "green";
    if (n % 5 == 0)
        text += BuildEmbeddedItem(numeric);
    if (n % 7 == 0)
        text += BuildEmbeddedItem(discrete) + Bytes({0xFF}) + "second row";
    if (n % 11 == 0)
        text += BuildEmbeddedItem(time);
    if (n % 13 == 0)
        text += Bytes({0xC4, 0xE9}) + " level";
    line.SetText(text);
    line.enableScrolling = n % 4 == 0;
    line.blinks = n % 6 == 0;
    line.centerMessage = n % 8 == 0;
    line.clearDisplay = n % 9 == 0;
    line.scrollLeft = n % 16 == 0;
    line.scrollRepeats = n % 12 == 0;
    line.scrollRate = static_cast<uint16_t>(n % 10);
    line.lineSendToSlave = n % 17 == 0;
    line.lineSlaveGroup = static_cast<uint16_t>(n % 16);
    line.lineSlaveUnit = static_cast<uint16_t>(n % 4096);
    line.includesFrameInfo = n % 19 == 0;
    line.frameUpperRow = static_cast<uint16_t>(1 + n % 4);
    line.frameLowerRow = static_cast<uint16_t>(1 + n % 3);
    line.lowFlags[n % 4] = n % 10 == 0;
}

void FillMessages() {
    for (int n = 1; n <= 65000; ++n) {
        Message m;
        m.number = static_cast<uint16_t>(n);
        m.type = static_cast<uint32_t>(n % 3);
        m.triggerTag = static_cast<uint32_t>(1 + (n * 13) % 25000);
        m.condition = static_cast<uint32_t>(n % 6);
        m.discreteValue = n % 2;
        m.lowValue[0] = static_cast<uint8_t>(n);
        m.highValue[1] = static_cast<uint8_t>(n >> 3);
        m.log = n % 3 == 0;
        m.print = n % 5 == 0;
        m.sendToSlave = n % 7 == 0;
        m.slaveGroup = static_cast<uint16_t>(n % 16);
        m.slaveUnit = static_cast<uint16_t>(n % 4096);
        m.matchFrameLine = n % 2;
        m.allowInactive = n % 3 != 0;
        m.marqueeGroupId = 1;
        FillLine(m.activeLine, n, true);
        FillLine(m.inactiveLine, n, false);
        theApp.Project().Messages().Add(m);
    }
    for (int n = 1; n <= 500; ++n) {
        Message m;
        m.number = static_cast<uint16_t>(n);
        m.type = MSG_TYPE_POWER_UP;
        m.slaveGroup = static_cast<uint16_t>(n % 16);
        m.slaveUnit = static_cast<uint16_t>(n);
        FillLine(m.activeLine, n, true);
        theApp.Project().PowerUpMessages().Add(m);
    }
}

// SHA-256 of each working file, by extension.
std::map<std::string, std::string> WorkingFileHashes() {
    std::map<std::string, std::string> hashes;
    for (const auto& e : fs::directory_iterator(fs::path(g_strProjectPath).parent_path())) {
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(e.path().string(), bytes));
        hashes[e.path().extension().string()] =
            QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
                .toHex()
                .toStdString();
    }
    return hashes;
}

} // namespace

TEST_F(ShellTest, FullSizeProjectSavesToTheWritersBytes) {
    const std::string lcm = m_root + "full.lcm";
    ASSERT_TRUE(Open(lcm));
    FillTags();
    FillMessages();
    theApp.Project().Changes().SetMessagesModified();
    theApp.Project().Changes().SetTagsModified();
    ASSERT_TRUE(theApp.SaveProject());
    // The message, power-up and tag files as saved from memory, then as saved again after the
    // project was opened from them (use counts are counted afresh and the readers normalise
    // what the fixture set freely, so the second bytes differ from the first).
    const std::map<std::string, std::string> first = {
        {".mad", "7a7f3b8de4d54a3ec82ba10ed24a2b4eb2b077d19ec84c6631a2b0b7aac3d105"},
        {".mmd", "1e597c8a95b22303aae35e1ea0d60d8d90150cde3d3918c7a30a782fbbeafad2"},
        {".mtd", "2c00caa1dc2e885c484e5dba06c5469fb75a614dac38c779f9de99af61c73c14"},
    };
    const std::map<std::string, std::string> again = {
        {".mad", "eaa6b1d1a4eed7908f2ada3df093f4f2517c73ec55039c3418b05e5c9ff5d5f2"},
        {".mmd", "fd68d1a2becd7096fb29421c31d1729f2dcab42367d1820963a1733f9097a717"},
        {".mtd", "1f09566d2ac7366f022ad3aea0202a6983a99a04d6873aa06eb3bf3f23a1905b"},
    };
    auto expectHashes = [](const std::map<std::string, std::string>& golden, const char* when) {
        const std::map<std::string, std::string> saved = WorkingFileHashes();
        for (const auto& [ext, hash] : golden) {
            ASSERT_TRUE(saved.count(ext)) << ext << " " << when;
            EXPECT_EQ(saved.at(ext), hash) << ext << " " << when;
        }
    };
    expectHashes(first, "saved");

    ScriptedPrompter quiet;
    quiet.Answer(IDNO);
    ASSERT_TRUE(theApp.CloseProject());
    ASSERT_TRUE(Open(lcm));
    EXPECT_EQ(theApp.Project().Messages().GetCount(), 65000);
    EXPECT_EQ(ProjectTags().size(), 30000u);
    theApp.Project().Changes().SetMessagesModified();
    theApp.Project().Changes().SetTagsModified();
    ASSERT_TRUE(theApp.SaveProject());
    expectHashes(again, "opened and saved again");
}
