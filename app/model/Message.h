#pragma once

#include "MessageLine.h"
#include "ModelResult.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Message types; the power-up list holds type 3 only.
enum MSG_TYPE : uint32_t {
    MSG_TYPE_EVENT = 0,
    MSG_TYPE_TIMED = 1,
    MSG_TYPE_PRIORITY = 2,
    MSG_TYPE_POWER_UP = 3,
};

// Conditions on a numeric trigger tag.
enum DISPLAY_CONDITION : uint32_t {
    COND_IN_RANGE = 0,
    COND_OUT_OF_RANGE = 1,
    COND_EQUAL = 2,
    COND_NOT_EQUAL = 3,
    COND_GREATER_THAN = 4,
    COND_LESS_THAN = 5,
};

// Highest message number of each list kind (0 messages, 1 power-up messages).
inline constexpr int kMaxMessageNumber = 65000;
inline constexpr int kMaxPowerUpMessageNumber = 500;
// On the marquee and in its record a power-up message is numbered after the messages: its
// number plus this offset (65001 to 65500).
inline constexpr uint16_t kPowerUpOffset = 65000;

// What a message record depends on besides the message: the marquee model (the newer models
// get revision 1 and the marquee group id) and the data type of the trigger tag.
struct MessageRecordContext {
    bool newModel = false;
    // The data type of the trigger tag, or the default for a message trigger when no tag has
    // the index. Empty: the default for every index (no tags).
    std::function<int(uint32_t tagIndex)> triggerDataType;
};
// The context of the program's current device type and of the tags `tags` (which must
// outlive it).
MessageRecordContext CurrentMessageRecordContext(const TagPtrList& tags);

// The tag references of a message: its trigger tag and the embedded tags of its two lines.
struct MessageTagReferences {
    uint32_t triggerTag = 0;
    EmbeddedTagList lines[2];  // the active line, the inactive line

    bool operator==(const MessageTagReferences&) const = default;
};

// One message: number, type, trigger, log/print/slave settings, marquee group and its two
// text lines.
class Message {
public:
    Message();
    Message(const Message& other);
    // Takes the texts of `other` over without copying them (`other` keeps empty texts).
    Message(Message&& other) noexcept;
    Message& operator=(const Message& other);
    virtual ~Message();

    void Reset();

    // Text forms for lists, exchange files and printing.
    std::string GetNumberText() const;
    std::string GetSlaveGroupText() const;
    std::string GetUnitNumberText() const;
    std::string GetUnitNumberPaddedText() const;
    std::string GetTypeName() const;
    // "" for a code beyond the last condition, which adds "Invalid argument type." to *report
    // (when given).
    std::string GetConditionText(ModelResult* report = nullptr) const;
    std::string GetDiscreteValueText() const;
    // The trigger tag's name, data type name and data type as `tags` hold it (empty or 0
    // when they have no tag of the index).
    std::string GetTriggerTagName(const TagPtrList& tags) const;
    std::string GetTriggerTagTypeName(const TagPtrList& tags) const;
    int GetTriggerTagDataType(const TagPtrList& tags) const;

    // Setters from text (message import). A refused value leaves its message in
    // g_MessageSettingError. `context` is the list kind: 0 messages (1-65000), 1 power-up
    // messages (1-500).
    bool SetNumber(uint16_t value, int context);
    bool SetNumberFromText(std::string_view t, int context);
    bool SetTypeFromText(std::string_view t);
    void SetLogFromText(std::string_view t);
    void SetPrintFromText(std::string_view t);
    void SetMatchFrameLineFromText(std::string_view t);
    void SetAllowInactiveFromText(std::string_view t);
    bool SetUnitNumberText(std::string_view t);
    // The trigger from a tag name found in `tags`; false when they have no tag of the name.
    bool SetTriggerFromText(const TagPtrList& tags, std::string_view tagName,
                            std::string_view condition, std::string_view low,
                            std::string_view high);

    // Tag uses of the trigger tag and the embedded tags in `tags`.
    ModelResult AddTagUsesChecked(TagPtrList& tags);
    ModelResult AddTagUses(TagPtrList& tags);
    void ReleaseTagUses(TagPtrList& tags) const;
    // The trigger tag and the embedded tags of both lines.
    MessageTagReferences TagReferences() const;
    // Cross-reference rows: kind 0 messages, 1 power-up messages.
    void AddCrossReferenceRows(std::vector<TagUseRow>* rows, int kind) const;

    // Message record: the file form (wireForm false) or the form sent to the marquee.
    std::string BuildRecord(bool wireForm, const TagPtrList& tags) const;
    std::string BuildRecord(bool wireForm, const MessageRecordContext& context) const;
    std::string BuildFullRecord(bool wireForm, const MessageRecordContext& context) const;
    std::string BuildPowerUpRecord(bool wireForm, const MessageRecordContext& context) const;
    // The first line of the record whose encoding its count byte cannot hold (more than
    // kMaxLineEncodingBytes): 0 the active line, 1 the inactive line (carried where the message
    // allows inactive text; a power-up record has none); -1 when every line fits. *bytes (when
    // given) receives that line's encoding length.
    int LineBeyondRecord(bool wireForm, size_t* bytes = nullptr) const;
    // Appends the file form to `out`; returns its length.
    size_t WriteRecord(std::string* out, const MessageRecordContext& context) const;
    // Whether `record`, which WriteRecord wrote for a message whose trigger tag is
    // `triggerTag`, is what it writes for that message under `context` too: the same kind of
    // device, and the same data type of the trigger tag (nothing else of a context counts).
    static bool RecordWrittenAlike(std::string_view record, uint32_t triggerTag,
                                   const MessageRecordContext& context);
    // Reads one record from the start of `bytes`: returns the record's length, or 0 when the
    // bytes do not hold a whole record of this format (the message is then unreliable).
    size_t ReadRecord(std::string_view bytes);
    // Checks a record as ReadRecord reads it, without reading it: gives its length (0 for a
    // record ReadRecord refuses) and sets only the number and the type. *linesEscape (when
    // given) tells whether the text of a line holds an ESC: when none does, the record's only
    // tag reference is its trigger (RecordTriggerTag).
    size_t MeasureRecord(std::string_view bytes, bool* linesEscape = nullptr);
    // MeasureRecord that also gives the tag references the record holds, as TagReferences
    // gives them for the message ReadRecord makes of it when read into a message fresh from
    // Reset (a power-up record has no trigger; a record without its inactive line gives none
    // for it). A record that ReadRecord refuses gives 0 and no references.
    size_t ReadTagReferences(std::string_view bytes, MessageTagReferences* references);
    // The trigger tag of a record that ReadRecord reads whole, as the message it makes when read
    // fresh from Reset gives it (a power-up record has none: 0). Read from its place in the
    // record, without reading the rest.
    static uint32_t RecordTriggerTag(std::string_view record);

    MessageLine activeLine;
    MessageLine inactiveLine;
    uint16_t number;
    uint32_t triggerTag;
    uint8_t discreteValue;
    uint32_t condition;
    uint8_t lowValue[4];
    uint8_t highValue[4];
    uint8_t log;
    uint8_t print;
    uint32_t type;
    uint16_t slaveGroup;
    uint16_t slaveUnit;
    uint8_t sendToSlave;
    uint8_t matchFrameLine;
    uint8_t allowInactive;
    uint32_t marqueeGroupId;

private:
    void ResetFields();  // everything but the lines
    // With `references` the lines are measured and their tags read (not the lines); with
    // `measureLines` alone they are only measured.
    size_t ReadWholeRecord(std::string_view bytes, bool measureLines,
                           MessageTagReferences* references = nullptr);
    size_t ReadBody(std::string_view body, bool measureLines, MessageTagReferences* references);
};

// Progress of a long message-file write (the shell shows it in its progress window).
class MessageWriteProgress {
public:
    virtual ~MessageWriteProgress() = default;
    virtual void Begin(const std::string& text, int count) = 0;
    virtual void Step(const std::string& text) = 0;
    virtual void End() = 0;
    // Whether the next Step shows its text: a writer makes the text only then (a window that
    // shows one step in hundreds need not have every step's text formatted).
    virtual bool ShowsNextStep() const { return true; }
};
