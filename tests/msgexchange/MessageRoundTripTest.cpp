// The message export comes back whole: generated message and power-up lists (every message
// type, triggers of every data type with values across each type's whole range, every line
// setting over its range, line texts with items of every kind, ON and Off texts up to the
// item's bound) of both marquee models are exported as a comma-delimited file and as a
// workbook, and each file imported and pasted into an empty list gives back every message's
// record, byte for byte.
#include "EmbeddedRecord.h"
#include "GeneratedValues.h"
#include "MessageExchangeFixture.h"
#include "MessageTagLinks.h"

#include <map>
#include <set>
#include <sstream>

namespace {

class MessageRoundTrip : public MessageExchangeTest {
protected:
    void SetUp() override {
        MessageExchangeTest::SetUp();
        // A trigger tag of each numeric data type.
        for (uint32_t type = SIGNED_INT_8; type <= FLOATING_PT_32; ++type)
            AddTag(100 + type, "T" + std::to_string(type), uint8_t(type));
    }

    std::map<std::string, std::string> m_dumps;
    static std::string DumpLine(const MessageLine& l) {
        std::ostringstream o;
        o << " f" << int(l.includesFrameInfo) << " " << l.frameUpperRow << "/" << l.frameLowerRow
          << " c" << int(l.clearDisplay) << int(l.centerMessage) << int(l.blinks) << " s"
          << int(l.enableScrolling) << int(l.scrollLeft) << " " << l.scrollTopLine << "/"
          << l.scrollBottomLine << " " << l.scrollLine << " " << l.scrollRate << " r"
          << int(l.scrollRepeats) << " len" << l.text.size();
        return o.str();
    }
    static std::string Dump(MessageList& original, int kind, size_t i) {
        const Message& m = theApp.Project().MessagesOfKind(kind).GetAt(int(i));
        const Message& o = original.GetAt(int(i));
        const auto hex = [](const std::string& t) {
            std::ostringstream x;
            for (unsigned char c : t)
                x << (c >= 0x20 && c < 0x7F ? std::string(1, char(c))
                                            : "\\" + std::to_string(int(c)));
            return x.str();
        };
        return "\nnow:" + DumpLine(m.activeLine) + " |" + DumpLine(m.inactiveLine) +
               "\nwas:" + DumpLine(o.activeLine) + " |" + DumpLine(o.inactiveLine) + "\nnow text " +
               hex(m.activeLine.text) + "\nwas text " + hex(o.activeLine.text) + "\nnow in " +
               hex(m.inactiveLine.text) + "\nwas in " + hex(o.inactiveLine.text);
    }
    // A line of random settings over their ranges and a text of characters and items.
    static MessageLine Line(generated::Values& values, bool high) {
        MessageLine line;
        line.includesFrameInfo = uint8_t(values.Chance(50));
        line.frameUpperRow = uint16_t(values.Between(1, 8));
        line.frameLowerRow = uint16_t(values.Between(1, 8));
        line.clearDisplay = uint8_t(values.Chance(50));
        line.centerMessage = uint8_t(values.Chance(50));
        line.blinks = uint8_t(values.Chance(50));
        line.enableScrolling = uint8_t(values.Chance(50));
        line.scrollLeft = uint8_t(values.Chance(50));
        line.scrollTopLine = uint16_t(values.Between(1, 8));
        line.scrollBottomLine = uint16_t(values.Between(1, 8));
        line.scrollLine = uint16_t(values.Between(1, 8));
        line.scrollRate = uint16_t(values.Between(1, 99));
        line.scrollRepeats = uint8_t(values.Chance(50));
        // The exchange text's own codes ("~" for a comma, "^" codes, "<EOL>") stay out of the
        // characters: they are the codes' to write.
        const std::string alphabet = generated::Alphabet("~^<", high);
        const long long items = values.Between(0, 4);
        line.text = values.Text(0, 30, alphabet);
        // A line's bytes fit the message editor's 200, items and all.
        constexpr size_t kLineBytes = 200;
        for (long long k = 0; k < items && line.text.size() + 12 <= kLineBytes; ++k) {
            const size_t room = kLineBytes - line.text.size() - 6;
            EmbeddedItem item;
            switch (values.Between(0, 2)) {
            case 0: { // a discrete item, its ON and Off texts up to their bound together
                item.kind = EMBED_DISCRETE;
                item.tagIndex = uint16_t(values.Chance(50) ? kPump : kRun);
                const size_t most = std::min(room, kMaxOnOffTextsTogether);
                const size_t together =
                    size_t(values.Chance(30) ? static_cast<long long>(most)
                                             : values.Between(0, static_cast<long long>(most)));
                const size_t on = size_t(values.Between(0, static_cast<long long>(together)));
                item.onText = values.Text(on, on, alphabet);
                item.offText = values.Text(together - on, together - on, alphabet);
                if (item.onText.empty() && item.offText.empty())
                    item.onText = "ON";
                break;
            }
            case 1: { // a numeric item of a trigger tag of any numeric type
                const uint32_t type = uint32_t(values.Between(SIGNED_INT_8, FLOATING_PT_32));
                item.kind = EMBED_NUMERIC;
                item.tagIndex = uint16_t(100 + type);
                item.displayFormat = uint8_t(ValueTypeUtilities(type).GetNaturalFormat());
                if (values.Chance(70)) {
                    item.digits = uint8_t(values.Between(1, 11));
                    item.fractionalDigits = uint8_t(values.Between(0, 11));
                }
                item.fill = uint8_t(values.Between(0, 2));
                break;
            }
            default:
                item.kind = EMBED_STRING;
                item.tagIndex = uint16_t(kLabel);
                break;
            }
            line.text += BuildEmbeddedItem(item);
            if (line.text.size() + 6 <= kLineBytes)
                line.text += values.Text(0, 6, alphabet);
        }
        return line;
    }

    // A list of `count` messages of `kind` (numbers drawn without repeats).
    static void Generate(generated::Values& values, int kind, bool newModel, int count, bool high) {
        MessageList& list = theApp.Project().MessagesOfKind(kind);
        list.RemoveAll();
        std::set<int> numbers;
        while (int(numbers.size()) < count)
            numbers.insert(
                int(values.Between(1, kind == 1 ? kMaxPowerUpMessageNumber : kMaxMessageNumber)));
        for (const int number : numbers) {
            Message m;
            m.number = uint16_t(number);
            m.sendToSlave = 1; // the import does not read it: every message is sent to slaves
            if (newModel)
                m.marqueeGroupId = values.Chance(50) ? 5u : 0u;
            else {
                m.slaveGroup = uint16_t(values.Between(0, 15));
                m.slaveUnit = uint16_t(values.Between(0, 4095));
            }
            m.activeLine = Line(values, high);
            if (kind == 1) {
                m.type = MSG_TYPE_POWER_UP;
                list.Add(m);
                continue;
            }
            m.type = uint32_t(values.Between(MSG_TYPE_EVENT, MSG_TYPE_PRIORITY));
            m.log = uint8_t(values.Chance(50));
            m.print = uint8_t(values.Chance(50));
            m.matchFrameLine = uint8_t(values.Chance(50));
            m.allowInactive = uint8_t(values.Chance(50));
            if (m.allowInactive)
                m.inactiveLine = Line(values, high);
            const long long trigger = values.Between(DISCRETE, FLOATING_PT_32);
            if (trigger == DISCRETE) {
                m.triggerTag = kRun;
                m.discreteValue = uint8_t(values.Chance(50));
            } else {
                m.triggerTag = uint32_t(100 + trigger);
                m.condition = uint32_t(values.Between(COND_IN_RANGE, COND_LESS_THAN));
                values.Image(uint32_t(trigger), m.lowValue);
                // The high value is written for a range alone.
                if (m.condition == COND_IN_RANGE || m.condition == COND_OUT_OF_RANGE)
                    values.Image(uint32_t(trigger), m.highValue);
            }
            list.Add(m);
        }
    }
};

// Export, then import and paste into the emptied list, in both file kinds, for both lists and
// both marquee models: the records of the messages are those of the first, byte for byte, and
// the import refuses and changes nothing.
TEST_F(MessageRoundTrip, GeneratedListsComeBackByteForByte) {
    const uint64_t seed = generated::Seed(9302);
    size_t cases = 0;
    for (uint64_t run = 0; run < 12; ++run) {
        for (const bool newModel : {false, true}) {
            g_byDeviceType = newModel ? 208 : 14;
            for (const int kind : {0, 1}) {
                SCOPED_TRACE("seed " + std::to_string(seed + run) + " (LUMICADE_TEST_SEED), " +
                             (newModel ? "newer" : "older") + " models, kind " +
                             std::to_string(kind));
                generated::Values values(seed + run * 4 + (newModel ? 2 : 0) + uint64_t(kind));
                Generate(values, kind, newModel, 40, run % 2 == 0);
                const std::vector<std::string> before = Records(kind, newModel);
                MessageList original = theApp.Project().MessagesOfKind(kind);
                for (const bool excel : {false, true}) {
                    SCOPED_TRACE(excel ? ".xlsx" : "comma-delimited");
                    const std::string path = Path(excel ? "round.xlsx" : "round.csv");
                    Export(excel, kind, path);
                    theApp.CopiedList(kind).RemoveAll();
                    const std::string log = ImportAndPaste(excel, kind, path);
                    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
                    EXPECT_EQ(log.find("is empty"), std::string::npos) << log;
                    EXPECT_EQ(log.find("left out"), std::string::npos) << log;
                    const std::vector<std::string> after = Records(kind, newModel);
                    ASSERT_EQ(after.size(), before.size());
                    for (size_t i = 0; i < before.size(); ++i)
                        EXPECT_EQ(after[i], before[i])
                            << "message " << i << Dump(original, kind, i);
                    cases += before.size();
                }
            }
        }
    }
    RecordProperty("generated_cases", int(cases));
    std::printf("message round trip: %zu generated cases\n", cases);
}

} // namespace
