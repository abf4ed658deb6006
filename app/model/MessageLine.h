#pragma once

#include "ModelResult.h"
#include "TagList.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct PANELDETAILSMARQUEE;

// One row of the tag cross-reference: a tag index and the text naming its use.
struct TagUseRow {
    uint32_t tagIndex = 0;
    std::string text;
};

// Bytes of the internal line text.
inline constexpr uint8_t kLineEnd = 0xFF;
inline constexpr uint8_t kNarrowBlank = 0x93;
inline constexpr uint8_t kPilcrow = 0xB6;

// The most bytes of a line's text, items and sequences included: the message editor stores no
// longer line, and an import takes none.
inline constexpr size_t kMaxLineTextBytes = 200;
// The most bytes of a line's encoding in a message record: its count byte holds it.
inline constexpr size_t kMaxLineEncodingBytes = 255;

// Character size codes: 1 = 2-inch ... 5 = 8-inch narrow.
enum CHAR_SIZE : int { CHAR_SIZE_2IN = 1, CHAR_SIZE_4IN, CHAR_SIZE_6IN, CHAR_SIZE_8IN, CHAR_SIZE_8IN_NARROW };
// LED colours as colour references (0x00BBGGRR).
enum LED_COLOR : uint32_t { LED_RED = 0x0000FF, LED_GREEN = 0x00FF00, LED_YELLOW = 0x00FFFF };

// A size digit '0'-'4' to its CHAR_SIZE ('1' gives 2 ... '4' gives 5, others 1).
int SizeCodeFromDigit(uint8_t digit);
// A colour digit to its LED_COLOR ('3' yellow, '2' green, every other red).
uint32_t ColourFromDigit(uint8_t digit);

// Receives the pieces of a line text in order (the one walk behind display, printing, the
// editor content and the exchange text).
class LineTextVisitor {
public:
    virtual ~LineTextVisitor() = default;
    virtual void OnColour(uint8_t digit) = 0;
    virtual void OnBlink(uint8_t value) = 0;
    virtual void OnSize(uint8_t digit) = 0;
    virtual void OnLineEnd() = 0;
    // A character; `raw` is the byte as stored (0x80 and above blink, except 0x93).
    virtual void OnChar(uint8_t raw) = 0;
    // An embedded item (its whole record), `ordinal` counting from 0.
    virtual void OnItem(std::string_view item, int ordinal) = 0;
};

// Walks a line text; a final line end produces nothing (unless `finalLineEnd` asks for it, as
// the LED layout does), and an item cut short by the end of the text ends the walk.
void WalkLineText(std::string_view text, LineTextVisitor& visitor, bool finalLineEnd = false);

// One piece of a line as the message editor shows it.
struct LineRenderPiece {
    std::string text;  // characters, CR LF, or an item token
    int size = 1;      // CHAR_SIZE
    uint32_t colour = LED_RED;
    bool blink = false;
    bool isItem = false;
};

// What the message editor is filled with: the pieces in order and copies of the first four
// item records.
struct LineRenderData {
    std::vector<LineRenderPiece> pieces;
    std::vector<std::string> items;
};

// One laid-out character of the LED preview.
struct CHAR_PROP {
    int size = CHAR_SIZE_2IN;  // CHAR_SIZE in force at the character
    uint8_t character = ' ';
    uint32_t colour = LED_RED; // LED_COLOR
    uint8_t blink = 0;         // blink in force at the character
};

// The characters of one display line.
using LINE1_PROP = std::vector<CHAR_PROP>;

// A frame of the LED preview, one entry per LED dot, row by row: 0 for a dark dot, else the
// dot's LED_COLOR. A panel column is 6 dots wide and a panel row 8 dots high.
struct LedDotImage {
    int width = 0;   // dots
    int height = 0;  // dots
    std::vector<uint32_t> dots;

    void Reset(int w, int h);
    uint32_t At(int x, int y) const { return dots[size_t(y) * size_t(width) + size_t(x)]; }
};

inline constexpr int kDotsPerColumn = 6;
inline constexpr int kDotsPerRow = 8;

// The panel the preview draws on when its caller names none: the generic tricolour slave's
// record, 4 rows of 20 columns.
void GetDefaultPanelDetails(PANELDETAILSMARQUEE* panel);

// The embedded tags of a line (DISCRETE, numeric and STRING items) in text order, at most 4.
struct EmbeddedTagList {
    int count = 0;
    uint32_t indices[4] = {};
    uint32_t addressTypes[4] = {};

    // Equal when the first `count` tags are (what lies beyond them does not matter).
    bool operator==(const EmbeddedTagList& other) const;
};

// Sets *tags to the embedded tags of a line text.
void EmbeddedTagsOf(std::string_view text, EmbeddedTagList* tags);

// What of a line's exchange text the import does not give back as the line holds it.
struct ExchangeTextLosses {
    // The codes that stand where a character '~', '^' or '<' of the text was written and that
    // the import reads as something else: "~" (which stands for a comma there), or a code that
    // a '^' or '<' of the text begins ("^C2", "<EOL>", "^<LEVEL>"); each once, in text order.
    std::vector<std::string> codes;
    // An item without an exchange form (a printer or slave string, a time or date item of a
    // format without a token), written as a bare "^": its kind, and the code that its "^"
    // begins with the characters after it as the import reads them ("^" when it begins none).
    struct Item {
        uint8_t kind = 0;
        std::string code;
    };
    std::vector<Item> items;
    // An item of a tag whose data type is not the item's kind any more: the import builds it
    // as the tag is now, which may be longer.
    bool itemOfAnotherType = false;

    bool Empty() const { return codes.empty() && items.empty(); }
};

// One text line of a message: display settings, record-only attribute flags and the text in
// the internal 8-bit encoding.
class MessageLine {
public:
    MessageLine();
    MessageLine(const MessageLine& other);
    MessageLine& operator=(const MessageLine& other);
    virtual ~MessageLine();

    void Reset();

    const std::string& GetText() const { return text; }
    void SetText(std::string_view bytes) { text.assign(bytes); }

    // Validated settings; a refused value leaves its message in g_LineSettingError.
    bool SetScrollBottomLine(uint16_t value);
    bool SetScrollTopLine(uint16_t value);
    bool SetScrollLine(uint16_t value);
    bool SetScrollRate(uint16_t value);
    bool SetBottomLineFromText(std::string_view t);
    bool SetTopLineFromText(std::string_view t);
    bool SetScrollLineFromText(std::string_view t);
    bool SetScrollRateFromText(std::string_view t);
    std::string GetScrollBottomLineText() const;
    std::string GetScrollTopLineText() const;
    std::string GetScrollLineText() const;
    std::string GetScrollRateText() const;

    // YES/NO setters of the exchange files (a text that is neither leaves 0).
    void SetIncludesFrameInfoFromText(std::string_view t);
    void SetEnableScrollingFromText(std::string_view t);
    void SetScrollLeftFromText(std::string_view t);
    void SetScrollRepeatsFromText(std::string_view t);
    void SetClearDisplayFromText(std::string_view t);
    void SetCenterMessageFromText(std::string_view t);
    void SetBlinksFromText(std::string_view t);
    void SetFrameUpperRowFromText(std::string_view t);
    void SetFrameLowerRowFromText(std::string_view t);

    // Scanners of the text at byte index i; neither reads past the end. `out` receives the
    // colour digit or the size digit.
    bool IsColourAt(size_t i, uint8_t* out = nullptr) const;
    bool IsSizeAt(size_t i, uint8_t* out = nullptr) const;

    // Embedded tags (DISCRETE, numeric, STRING items): indices and their address types, at
    // most 4; returns how many.
    int GetEmbeddedTags(uint32_t indices[4], uint32_t addressTypes[4] = nullptr) const;
    // Tag uses of the embedded tags in `tags`.
    ModelResult AddTagUsesChecked(TagPtrList& tags) const;
    ModelResult AddTagUses(TagPtrList& tags) const;
    void ReleaseTagUses(TagPtrList& tags) const;
    void AddCrossReferenceRows(std::vector<TagUseRow>* rows, int kind, uint16_t number) const;

    // Display forms; a numeric item's picture follows its tag's data type in `tags`.
    std::string GetDisplayText(const TagPtrList& tags) const;
    void GetDisplayLines(std::vector<std::string>* lines, const TagPtrList& tags) const;
    LineRenderData RenderToPage(const TagPtrList& tags) const;

    // Record form (message record line block).
    std::string EncodeLine(bool wireForm, int* total = nullptr) const;
    // Appends the bytes of EncodeLine to `out`; returns how many attribute bytes lead them.
    size_t AppendLine(std::string* out, bool wireForm) const;
    int GetAttributeLength() const;
    std::string GetWireText() const;
    // The wire form of `text`: each run of narrow blanks as an escape sequence.
    static std::string WireTextOf(const std::string& text);
    static std::string ExpandNarrowBlankRuns(std::string_view wire);
    // Reads a line encoding; returns the bytes read (closing 0 included), or 0 when the bytes
    // end before the encoding does (the line is then left as it was).
    size_t ParseLine(std::string_view bytes);
    // What ParseLine would return for `bytes` with the line's includesFrameInfo, without
    // reading the line.
    static size_t MeasureLine(std::string_view bytes, bool includesFrameInfo);
    // MeasureLine that also gives the embedded tags of the text ParseLine would read (the
    // text is not made unless the bytes hold runs of narrow blanks); *tags is left empty
    // when the bytes end before the encoding does.
    static size_t ReadEmbeddedTags(std::string_view bytes, bool includesFrameInfo,
                                   EmbeddedTagList* tags);
    // Sets the fields carried by the attribute bytes; returns the count used (0 when the
    // bytes end before the attributes do).
    int DecodeAttributes(std::string_view bytes);

    // Exchange text (caret codes) and exchange columns; see LineExchangeText.cpp.
    // Throws std::invalid_argument for an item without exchange columns; the messages of the
    // items' columns (see EmbeddedItemToColumns) go to *report (when given).
    // The items' tags are those of `tags`, found by index on the way out and by name on the
    // way in.
    // *losses (when given) receives what of the text the exchange text does not give back as
    // it is (see ExchangeTextLosses).
    void GetCodeString(const TagPtrList& tags, std::vector<std::string>* itemColumns,
                       std::string* code, ModelResult* report = nullptr,
                       ExchangeTextLosses* losses = nullptr) const;
    void SetFromCodeString(const TagPtrList& tags, std::string_view code,
                           std::vector<std::string> itemGroups[4]);
    // Throws std::invalid_argument for a row that lacks a column it needs.
    void SetFromRow(const TagPtrList& tags, std::span<const std::string> row,
                    std::vector<std::string> itemGroups[4]);
    void SetFromRow(const TagPtrList& tags, std::span<const std::string_view> row,
                    std::vector<std::string> itemGroups[4]);

    // Settings (defaults in Reset).
    uint8_t lowFlags[4];
    uint8_t specialLine;
    uint8_t specialClear;
    uint8_t enableScrolling;
    uint8_t scrollLeft;
    uint16_t scrollBottomLine;
    uint16_t scrollTopLine;
    uint16_t scrollLine;
    uint16_t visibleLines;  // computed by the preview; not copied
    uint8_t scrollRepeats;
    uint16_t scrollRate;
    uint8_t attr0Bit5, attr0Bit3, attr0Bit2;
    uint8_t clearDisplay;
    uint8_t centerMessage;
    uint8_t blinks;
    uint8_t attr1Bit7, attr1Bit3, attr1Bit2;
    uint8_t lineSendToSlave;
    uint16_t lineSlaveUnit;
    uint16_t lineSlaveGroup;
    uint8_t includesFrameInfo;
    uint16_t frameUpperRow;
    uint16_t frameLowerRow;
    std::string text;

    // ---- LED layout and preview (LineLayout.cpp) ----
    // One display line: six 32-bit values.
    struct LINE_PROP {
        int32_t largestSize = 1;  // CHAR_SIZE, 8-inch narrow counted as 4
        int32_t firstIndex = 0;   // index in the text of the line's first byte
        int32_t charCount = 0;    // plain characters (item tokens not counted)
        int32_t width = 0;        // width units of the plain characters
        int32_t startSize = 1;
        uint32_t startColour = LED_RED;
    };

    // Rebuilds `lines` and `lineChars` from the text (item tokens from `tags`).
    void BuildLayout(const TagPtrList& tags);
    // The largest size code among the characters, 8-inch narrow counted as 4, at least 1.
    static int GetLargestSize(const LINE1_PROP& chars);
    // Lays the line out and paints one frame of the panel (the default panel when none is
    // given) as LED dots at the present scroll step and blink phase. Painting never moves the
    // scroll: that is AdvanceScroll's, on the preview's scroll timer.
    void PaintPreview(const TagPtrList& tags, const PANELDETAILSMARQUEE* panel,
                      LedDotImage* frame);
    // How many scroll steps one pass of the line takes on the panel (0 when it does not
    // scroll).
    int GetScrollStepCount(const TagPtrList& tags, const PANELDETAILSMARQUEE* panel);
    // One tick of the scroll timer: with `stepFlag` set the scroll moves one step, restarting
    // once it has passed when the line repeats; the flag is then cleared.
    void AdvanceScroll(const TagPtrList& tags, const PANELDETAILSMARQUEE* panel);

    // Layout state: never stored or copied, cleared by Reset.
    uint8_t stepFlag;
    uint8_t blinkShown;  // 1 shows blinking characters, 0 draws them blank
    int scrollStep;
    int originX;
    int originY;
    std::vector<LINE_PROP> lines;
    std::vector<LINE1_PROP> lineChars;
    std::vector<LINE1_PROP> paintChars;

private:
    void AttributeBytes(std::string* out) const;
    // The same bytes into `bytes` (room for kMaxAttributeBytes); returns how many.
    static constexpr size_t kMaxAttributeBytes = 6;
    size_t AttributeBytesInto(char* bytes) const;

    // What the frame of the present layout measures, in panel rows and columns.
    struct FrameGeometry {
        int panelRows = 0;
        int panelColumns = 0;
        int contentRows = 0;
        int contentColumns = 0;
        bool scrollsLeft = false;
        bool scrollsUp = false;
    };
    FrameGeometry LayOutFrame(const TagPtrList& tags, const PANELDETAILSMARQUEE* panel);
};
