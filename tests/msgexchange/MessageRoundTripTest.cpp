// The message export comes back whole: generated message and power-up lists (every message
// type, triggers of every data type with values across each type's whole range, every line
// setting over its range, line texts with items of every kind, ON and Off texts up to the
// item's bound, texts of every byte 0x01 to 0xFF) of both marquee models are exported as a
// comma-delimited file and as a workbook, and each file imported and pasted into an empty list
// gives back every message's record, byte for byte. A message with a text that the file would
// not give back as it is is taken out first, once the export's question before the file is
// written (answered Cancel here) names it: one with a character that the exchange text reads as
// a code, or with a byte in an ON or Off text that the line text keeps as one, whose row the
// import refuses; the list goes round without them.
#include "EmbeddedRecord.h"
#include "GeneratedValues.h"
#include "MessageExchangeFixture.h"
#include "MessageTagLinks.h"

#include <array>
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
    // What a generated line holds besides its items' records: its characters, and its items'
    // ON and Off texts.
    struct Texts {
        std::string characters;
        std::string itemTexts;
    };
    // Every byte but ESC, which starts an item or a code and is no character of its own; 0xFF
    // stands in a line text as the end of a display line.
    static std::string EveryByte(bool withEsc) {
        std::string bytes;
        for (int b = 0x01; b <= 0xFF; ++b)
            if (withEsc || b != 0x1B)
                bytes.push_back(char(b));
        return bytes;
    }
    // A text of `least` to `most` bytes: of every byte where `every`, else of the characters
    // that the exchange text writes as they stand. A line text's last byte is no line end (the
    // exchange text leaves a final one out, as the message editor's display does).
    static std::string Text(generated::Values& values, size_t least, size_t most, bool every,
                            bool high, bool line) {
        static const std::string all = EveryByte(false);
        static const std::string allOnOff = EveryByte(true);
        // The exchange text's own codes ("~" for a comma, "^" codes, "<EOL>") stay out of the
        // characters of the plain texts: they are the codes' to write.
        const std::string plain = generated::Alphabet("~^<", high);
        std::string text = values.Text(least, most, every ? (line ? all : allOnOff) : plain);
        if (line && !text.empty() && uint8_t(text.back()) == 0xFF)
            text.back() = 'Z';
        return text;
    }
    // A line of random settings over their ranges and a text of characters and items.
    static MessageLine Line(generated::Values& values, bool high, Texts* texts) {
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
        // Half the lines draw their characters from every byte, half from those the exchange
        // text writes as they stand.
        const bool every = values.Chance(50);
        const long long items = values.Between(0, 4);
        line.text = Text(values, 0, 30, every, high, true);
        texts->characters = line.text;
        // A line's bytes fit the message editor's 200, items and all.
        constexpr size_t kLineBytes = 200;
        for (long long k = 0; k < items && line.text.size() + 12 <= kLineBytes; ++k) {
            const size_t room = kLineBytes - line.text.size() - 7; // a discrete item's 7 bytes
            EmbeddedItem item;
            switch (values.Between(0, 2)) {
            case 0: { // a discrete item, its ON and Off texts up to their bound together (both
                      // empty too: the item dialog then keeps it without them)
                item.kind = EMBED_DISCRETE;
                item.tagIndex = uint16_t(values.Chance(50) ? kPump : kRun);
                const size_t most = std::min(room, kMaxOnOffTextsTogether);
                const size_t together =
                    size_t(values.Chance(30) ? static_cast<long long>(most)
                                             : values.Between(0, static_cast<long long>(most)));
                const size_t on = size_t(values.Between(0, static_cast<long long>(together)));
                const bool everyByte = values.Chance(30);
                item.onText = Text(values, on, on, everyByte, high, false);
                item.offText = Text(values, together - on, together - on, everyByte, high, false);
                texts->itemTexts += item.onText + item.offText;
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
            if (line.text.size() + 6 <= kLineBytes) {
                const std::string more = Text(values, 0, 6, every, high, true);
                line.text += more;
                texts->characters += more;
            }
        }
        return line;
    }

    // A list of `count` messages of `kind` (numbers drawn without repeats); *texts gets the
    // texts of each message's lines by number.
    static void Generate(generated::Values& values, int kind, bool newModel, int count, bool high,
                         std::map<int, std::array<Texts, 2>>* texts) {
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
            m.activeLine = Line(values, high, &(*texts)[number][0]);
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
                m.inactiveLine = Line(values, high, &(*texts)[number][1]);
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

    // Exports list `kind` as a comma-delimited file until the export asks nothing: each message
    // its question names is taken out of the list, once the question is shown to name a text
    // of the message and a character that text holds. No message stops the export. How many
    // were taken out.
    size_t TakeOutRefused(int kind, const std::map<int, std::array<Texts, 2>>& texts) {
        const std::string word = kind == 1 ? "Power-up Message " : "Message ";
        size_t refused = 0;
        for (;;) {
            m_prompter.Clear();
            m_prompter.Answer(IDCANCEL); // to the question, when the export asks one
            Export(false, kind, Path("refusals.csv"));
            const std::string said = m_prompter.Texts().empty() ? "" : m_prompter.Texts()[0];
            EXPECT_EQ(said.find(" cannot be exported: "), std::string::npos) << said;
            if (said.find(" do not come back as they are ") == std::string::npos)
                return refused;
            refused += TakeOutNamed(kind, texts, said, word);
        }
    }
    // Takes the messages that the export's question names ("Message 12: its active text holds
    // "~" (comes back as ",")...") out of list `kind`, once each is shown to hold the code's
    // first character in the text named. How many.
    size_t TakeOutNamed(int kind, const std::map<int, std::array<Texts, 2>>& texts,
                        const std::string& question, const std::string& word) {
        MessageList& list = theApp.Project().MessagesOfKind(kind);
        size_t named = 0;
        std::istringstream lines(question);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind(word, 0) != 0)
                continue;
            const int number = std::atoi(line.c_str() + word.size());
            if (!list.Contains(uint16_t(number)) || !texts.count(number)) {
                ADD_FAILURE() << "no message " << number << ": " << line;
                continue;
            }
            for (const int which : {0, 1}) {
                const Texts& lineTexts = texts.at(number)[size_t(which)];
                const std::string text = which == 0 ? "its active text" : "its inactive text";
                const std::string holds = text + " holds \"";
                const size_t at = line.find(holds);
                if (at != std::string::npos) {
                    EXPECT_NE(lineTexts.characters.find(line[at + holds.size()]), std::string::npos)
                        << line;
                }
                // A row the import would refuse: a line that comes back longer than a line
                // takes (codes its characters begin), or an ON or Off text with a byte the
                // line keeps as a code.
                if (line.find(text + " takes ") != std::string::npos) {
                    EXPECT_NE(at, std::string::npos) << line;
                }
                if (const size_t item = line.find("an embedded item of " + text + " ");
                    item != std::string::npos) {
                    const std::string part = line.substr(item, line.find(';', item) - item);
                    const char byte =
                        part.find("0x1B (ESC)") != std::string::npos ? '\x1B' : '\xFF';
                    EXPECT_NE(lineTexts.itemTexts.find(byte), std::string::npos) << line;
                }
            }
            list.RemoveByNumber(uint16_t(number));
            ++named;
        }
        EXPECT_GT(named, 0u) << question;
        return named;
    }
};

// Export, then import and paste into the emptied list, in both file kinds, for both lists and
// both marquee models: the records of the messages are those of the first, byte for byte, and
// the import refuses and changes nothing. The messages the export refuses leave the list
// first.
TEST_F(MessageRoundTrip, GeneratedListsComeBackByteForByte) {
    const uint64_t seed = generated::Seed(9302);
    size_t cases = 0, refused = 0, bytes = 0;
    std::set<uint8_t> seen;
    for (uint64_t run = 0; run < 12; ++run) {
        for (const bool newModel : {false, true}) {
            g_byDeviceType = newModel ? 208 : 14;
            for (const int kind : {0, 1}) {
                SCOPED_TRACE("seed " + std::to_string(seed + run) + " (LUMICADE_TEST_SEED), " +
                             (newModel ? "newer" : "older") + " models, kind " +
                             std::to_string(kind));
                generated::Values values(seed + run * 4 + (newModel ? 2 : 0) + uint64_t(kind));
                std::map<int, std::array<Texts, 2>> texts;
                Generate(values, kind, newModel, 40, run % 2 == 0, &texts);
                refused += TakeOutRefused(kind, texts);
                MessageList& list = theApp.Project().MessagesOfKind(kind);
                for (int i = 0; i < list.GetCount(); ++i) {
                    const Message& m = list.GetAt(i);
                    for (const MessageLine* line : {&m.activeLine, &m.inactiveLine}) {
                        bytes += line->text.size();
                        seen.insert(line->text.begin(), line->text.end());
                    }
                }
                const std::vector<std::string> before = Records(kind, newModel);
                MessageList original = list;
                for (const bool excel : {false, true}) {
                    SCOPED_TRACE(excel ? ".xlsx" : "comma-delimited");
                    const std::string path = Path(excel ? "round.xlsx" : "round.csv");
                    m_prompter.Clear();
                    Export(excel, kind, path);
                    for (const std::string& said : m_prompter.Texts())
                        EXPECT_EQ(said.find(" cannot be exported: "), std::string::npos) << said;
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
    // Every byte stood in the texts that went round (0x00 and ESC only as the bytes of items).
    for (int b = 0x01; b <= 0xFF; ++b)
        EXPECT_TRUE(seen.count(uint8_t(b))) << b;
    RecordProperty("generated_cases", int(cases));
    std::printf("message round trip: %zu generated cases (%zu line bytes), %zu messages named "
                "by the export\n",
                cases, bytes, refused);
}

} // namespace
