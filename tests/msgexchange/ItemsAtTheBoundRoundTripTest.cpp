// Every kind of item the message editor puts in a line goes out and comes back: generated lists
// (messages and power-up messages) hold each kind (discrete items with and without texts,
// numeric items with digits and of automatic size, string items, time and date items of every
// format, printer and slave strings, empty and with texts) at the line's end, before a display
// line end and before a narrow blank, behind another item and characters of every size, colour
// and blink, in lines of every stored length from 190 to 200 bytes: as the editor keeps them
// (its own encoding, a final line end included) and as an import leaves them (no final line
// end). Exported as a comma-delimited file and as a workbook and imported again, each message
// comes back as the editor shows it, or the question before the export named it with what
// comes back otherwise (the "^" of an item that the file has no form for), and no message stops
// the export.
#include "EmbeddedRecord.h"
#include "LineTextEncoder.h"
#include "MessageExchangeFixture.h"

#include <sstream>

namespace {

class ItemsAtTheBound : public MessageExchangeTest {
protected:
    // The kinds of item, as the item dialog builds them.
    static std::vector<std::pair<std::string, std::string>> ItemKinds(int variant) {
        const auto item = [](uint8_t kind, auto&& set) {
            EmbeddedItem it;
            it.kind = kind;
            set(it);
            return BuildEmbeddedItem(it);
        };
        const uint8_t format = uint8_t(variant % 4);
        return {
            {"discrete item with texts", item(EMBED_DISCRETE,
                                              [](EmbeddedItem& it) {
                                                  it.tagIndex = kPump;
                                                  it.onText = "Running, fast";
                                                  it.offText = "Off";
                                              })},
            {"discrete item without texts",
             item(EMBED_DISCRETE, [](EmbeddedItem& it) { it.tagIndex = kPump; })},
            {"numeric item", item(EMBED_NUMERIC,
                                  [](EmbeddedItem& it) {
                                      it.tagIndex = kLevel;
                                      it.digits = 5;
                                      it.fractionalDigits = 1;
                                      it.fill = FILL_LEADING_SPACES;
                                  })},
            {"numeric item of automatic size",
             item(EMBED_NUMERIC,
                  [](EmbeddedItem& it) {
                      it.tagIndex = kTemp;
                      it.displayFormat =
                          uint8_t(ValueTypeUtilities(SIGNED_INT_16).GetNaturalFormat());
                  })},
            {"string item", item(EMBED_STRING, [](EmbeddedItem& it) { it.tagIndex = kLabel; })},
            {"time item", item(EMBED_TIME, [&](EmbeddedItem& it) { it.format = format; })},
            {"date item", item(EMBED_DATE, [&](EmbeddedItem& it) { it.format = format; })},
            {"printer string", item(EMBED_PRINT,
                                    [&](EmbeddedItem& it) {
                                        if (variant % 2)
                                            it.text = "Tank high";
                                    })},
            {"slave string", item(EMBED_SLAVE,
                                  [&](EmbeddedItem& it) {
                                      if (variant % 2 == 0)
                                          it.text = "to all";
                                  })},
        };
    }
    enum Place { AtTheEnd, BeforeALineEnd, BeforeANarrowBlank };

    static LineTextPiece Char(uint8_t c, int size, uint32_t colour, bool blink) {
        LineTextPiece p;
        p.ch = c;
        p.size = size;
        p.colour = colour;
        p.blink = blink;
        return p;
    }
    // A line as the editor encodes it: another item and characters of several sizes, colours
    // and blink first, then the item of the case at its place, `length` bytes in all; with
    // `editorForm` the text ends with the editor's final line end, else not.
    static std::string Line(const std::string& item, const std::string& leading, Place place,
                            size_t length, bool editorForm) {
        const auto encode = [&](size_t filler) {
            std::vector<LineTextPiece> pieces;
            LineTextPiece lead = Char(0, CHAR_SIZE_6IN, LED_GREEN, false);
            lead.kind = LineTextPiece::Item;
            lead.record = leading;
            pieces.push_back(lead);
            // Characters that begin no code after a "^", whatever stands before them.
            const std::string word = " tank 7 level ";
            for (size_t k = 0; k < filler; ++k)
                pieces.push_back(Char(uint8_t(word[k % word.size()]),
                                      k < 20 ? CHAR_SIZE_8IN_NARROW : CHAR_SIZE_2IN,
                                      k < 10 ? LED_YELLOW : LED_RED, k >= 5 && k < 15));
            LineTextPiece main = Char(0, CHAR_SIZE_4IN, LED_RED, true);
            main.kind = LineTextPiece::Item;
            main.record = item;
            pieces.push_back(main);
            if (place == BeforeALineEnd) {
                LineTextPiece end;
                end.kind = LineTextPiece::LineEnd;
                pieces.push_back(end);
                pieces.push_back(Char('z', CHAR_SIZE_4IN, LED_RED, true));
            } else if (place == BeforeANarrowBlank) {
                pieces.push_back(Char(kNarrowBlank, CHAR_SIZE_4IN, LED_RED, true));
                pieces.push_back(Char('z', CHAR_SIZE_4IN, LED_RED, true));
            }
            std::string text = EncodeLineText(pieces);
            if (!editorForm)
                text.pop_back();
            return text;
        };
        const std::string least = encode(0);
        // The filler starts with its sequences: a line too short for them gets some more.
        size_t filler = length > least.size() ? length - least.size() : 0;
        std::string text = encode(filler);
        while (text.size() > length && filler > 0)
            text = encode(--filler);
        while (text.size() < length)
            text = encode(++filler);
        return text;
    }

    // A line as the editor shows it and stores it again: its pieces read back (sizes of either
    // count, no final line end) and encoded by the editor.
    class EditorPieces : public LineTextVisitor {
    public:
        void OnColour(uint8_t d) override { m_colour = ColourFromDigit(d); }
        void OnBlink(uint8_t v) override { m_blink = v == 1; }
        void OnSize(uint8_t d) override { m_size = SizeCodeFromDigit(d); }
        void OnLineEnd() override {
            LineTextPiece end;
            end.kind = LineTextPiece::LineEnd;
            pieces.push_back(end);
        }
        void OnChar(uint8_t raw) override {
            pieces.push_back(Char(raw, m_size, m_colour, m_blink));
        }
        void OnItem(std::string_view item, int) override {
            LineTextPiece p = Char(0, m_size, m_colour, m_blink);
            p.kind = LineTextPiece::Item;
            p.record.assign(item);
            pieces.push_back(p);
        }
        std::vector<LineTextPiece> pieces;

    private:
        int m_size = CHAR_SIZE_2IN;
        uint32_t m_colour = LED_RED;
        bool m_blink = false;
    };
    static std::vector<LineTextPiece> PiecesOf(const std::string& text) {
        EditorPieces walk;
        WalkLineText(text, walk);
        return walk.pieces;
    }
    static std::string EditorForm(const std::string& text) {
        return EncodeLineText(PiecesOf(text));
    }
    // What the line comes back as where the file has no form for its printer and slave
    // strings: a "^" in the item's place, in its size, colour and blink.
    static std::string WithoutItemsOfNoForm(const std::string& text) {
        std::vector<LineTextPiece> pieces = PiecesOf(text);
        for (LineTextPiece& p : pieces) {
            if (p.kind == LineTextPiece::Item && p.record.size() > 2 &&
                (p.record[2] == EMBED_PRINT || p.record[2] == EMBED_SLAVE)) {
                p.kind = LineTextPiece::Char;
                p.ch = '^';
                p.record.clear();
            }
        }
        return EncodeLineText(pieces);
    }
    static bool HasItemOfNoForm(const std::string& text) {
        return WithoutItemsOfNoForm(text) != EditorForm(text);
    }
    // The message's record with its texts as the editor shows them.
    static std::string Shown(Message m, bool withoutItemsOfNoForm) {
        for (MessageLine* line : {&m.activeLine, &m.inactiveLine})
            line->text =
                withoutItemsOfNoForm ? WithoutItemsOfNoForm(line->text) : EditorForm(line->text);
        MessageRecordContext context = CurrentMessageRecordContext(ProjectTags());
        return m.BuildRecord(false, context);
    }
    static std::string Hex(const std::string& t) {
        std::ostringstream x;
        for (unsigned char c : t)
            x << (c >= 0x20 && c < 0x7F ? std::string(1, char(c)) : "\\" + std::to_string(int(c)));
        return x.str();
    }

    // The list of `kind`: for each length from 190 to 200, item kind and place, a message
    // whose line (the active one, and for messages the inactive one too, with other kinds)
    // holds the item there; numbered from 1.
    void Generate(int kind, bool editorForm, std::vector<std::string>* what) {
        MessageList& list = theApp.Project().MessagesOfKind(kind);
        list.RemoveAll();
        what->clear();
        uint16_t number = 0;
        for (size_t length = 190; length <= 200; ++length) {
            const auto kinds = ItemKinds(int(length));
            for (size_t k = 0; k < kinds.size(); ++k) {
                for (const Place place : {AtTheEnd, BeforeALineEnd, BeforeANarrowBlank}) {
                    Message m;
                    m.number = ++number;
                    m.triggerTag = kRun;
                    m.sendToSlave = 1;
                    const std::string& leading =
                        kinds[(k + 3 + size_t(place)) % kinds.size()].second;
                    m.activeLine.text = Line(kinds[k].second, leading, place, length, editorForm);
                    if (kind == 1) {
                        m.type = MSG_TYPE_POWER_UP;
                    } else {
                        m.allowInactive = 1;
                        const size_t other = (k + 1 + size_t(place)) % kinds.size();
                        m.inactiveLine.text =
                            Line(kinds[other].second, kinds[k].second, Place((place + 1) % 3),
                                 390 - length, editorForm);
                    }
                    EXPECT_EQ(m.activeLine.text.size(), length);
                    if (editorForm) {
                        EXPECT_EQ(EditorForm(m.activeLine.text), m.activeLine.text);
                    }
                    list.Add(m);
                    what->push_back(
                        kinds[k].first + ", " + std::to_string(length) + " bytes, " +
                        (place == AtTheEnd         ? "at the end"
                         : place == BeforeALineEnd ? "before a line end"
                                                   : "before a narrow blank") +
                        (editorForm ? ", editor's form" : ", without a final line end"));
                }
            }
        }
    }
};

TEST_F(ItemsAtTheBound, EveryItemKindComesBackAtEveryLengthOrIsNamed) {
    g_byDeviceType = 208;
    size_t messages = 0, named = 0;
    for (const int kind : {0, 1}) {
        // The power-up list takes 500 numbers: the two forms go round one after the other.
        for (const bool editorForm : {true, false}) {
            SCOPED_TRACE(std::string(kind == 1 ? "power-up messages" : "messages") +
                         (editorForm ? ", editor's form" : ", without a final line end"));
            std::vector<std::string> what;
            Generate(kind, editorForm, &what);
            MessageList original = theApp.Project().MessagesOfKind(kind);
            const std::string word = kind == 1 ? "Power-up Message " : "Message ";
            // What the question says of each message, and which messages it names.
            std::vector<std::string> told(size_t(original.GetCount()));
            size_t toldCount = 0;
            MessageExchange util(theApp.Project());
            util.SetNewModel(true);
            for (int i = 0; i < original.GetCount(); ++i) {
                const Message& m = original.GetAt(i);
                util.BuildRow(m);
                told[size_t(i)] = util.RowOtherwise();
                const bool noForm =
                    HasItemOfNoForm(m.activeLine.text) || HasItemOfNoForm(m.inactiveLine.text);
                SCOPED_TRACE(what[size_t(i)]);
                // Named exactly when a printer or slave string stands in a line, and only
                // for that: it comes back as "^".
                EXPECT_EQ(!told[size_t(i)].empty(), noForm) << told[size_t(i)];
                if (told[size_t(i)].empty())
                    continue;
                ++toldCount;
                std::string rest = told[size_t(i)];
                for (const char* item : {"a printer string", "a slave string"}) {
                    const std::string said = std::string(item) +
                                             ", which the file has no form for (comes back as "
                                             "\"^\")";
                    for (size_t at; (at = rest.find(said)) != std::string::npos;)
                        rest.erase(at, said.size());
                }
                for (const char* frame :
                     {"its active text holds ", "its inactive text holds ", "; ", ", "})
                    for (size_t at; (at = rest.find(frame)) != std::string::npos;)
                        rest.erase(at, std::string(frame).size());
                EXPECT_EQ(rest, "") << told[size_t(i)];
            }
            for (const bool excel : {false, true}) {
                SCOPED_TRACE(excel ? ".xlsx" : "comma-delimited");
                theApp.Project().MessagesOfKind(kind) = original;
                const std::string path = Path(excel ? "bound.xlsx" : "bound.csv");
                m_prompter.Clear();
                Export(excel, kind, path);
                // One question, which counts the messages named and names the first ten as
                // the rows say; then the file holds them all.
                ASSERT_EQ(m_prompter.Count(), 2u);
                const std::string question = m_prompter.Texts()[0];
                EXPECT_EQ(question.rfind(std::to_string(toldCount) + " " +
                                             word.substr(0, word.size() - 1) +
                                             "(s) do not come back as they are",
                                         0),
                          0u)
                    << question;
                size_t first = 0;
                for (size_t i = 0; i < told.size() && first < 10; ++i) {
                    if (told[i].empty())
                        continue;
                    ++first;
                    const std::string entry = word + std::to_string(original.GetAt(int(i)).number) +
                                              ": " + told[i] + ".\n";
                    EXPECT_NE(question.find(entry), std::string::npos) << entry << question;
                }
                EXPECT_EQ(m_prompter.Texts()[1].rfind(
                              "Successfully exported " + std::to_string(original.GetCount()), 0),
                          0u)
                    << m_prompter.Texts()[1];
                theApp.CopiedList(kind).RemoveAll();
                const std::string log = ImportAndPaste(excel, kind, path);
                EXPECT_EQ(log, "");
                MessageList& back = theApp.Project().MessagesOfKind(kind);
                ASSERT_EQ(back.GetCount(), original.GetCount());
                for (int i = 0; i < original.GetCount(); ++i) {
                    const Message& o = original.GetAt(i);
                    const Message& b = back.GetAt(i);
                    ASSERT_EQ(b.number, o.number);
                    const bool otherwise = !told[size_t(i)].empty();
                    EXPECT_EQ(Shown(b, false), Shown(o, otherwise))
                        << what[size_t(i)] << "\nnow " << Hex(b.activeLine.text) << "\nwas "
                        << Hex(o.activeLine.text) << "\nnow in " << Hex(b.inactiveLine.text)
                        << "\nwas in " << Hex(o.inactiveLine.text);
                }
            }
            messages += size_t(original.GetCount());
            named += toldCount;
        }
    }
    std::printf("items at the bound: %zu messages (9 item kinds, 3 places, 190-200 bytes), %zu "
                "named for a printer or slave string, each through both files\n",
                messages, named);
}

} // namespace
