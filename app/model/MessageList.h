#pragma once

#include "Message.h"
#include "ModelResult.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Keys of the message-list sort (the list control's columns map onto them).
enum MESSAGE_SORT_KEY : int {
    SORT_NUMBER = 0,
    SORT_TRIGGER_TAG = 1,
    SORT_ACTIVE_TEXT = 2,
    SORT_INACTIVE_TEXT = 3,
    SORT_TYPE = 4,
    SORT_TRIGGER_TYPE = 5,
    SORT_CONDITION = 6,
    SORT_SLAVE_GROUP = 9,
    SORT_SCROLLING = 10,
    SORT_CLEAR_DISPLAY = 11,
    SORT_CENTER = 12,
    SORT_BLINKS = 13,
};

// An ordered list of messages with unique numbers. It owns its messages; messages go in and
// come out as copies, and nobody keeps a pointer into it.
class MessageList {
public:
    // The list never holds more messages than there are message numbers.
    static constexpr int kCapacity = 65000;

    MessageList();
    MessageList(const MessageList& other);
    MessageList& operator=(const MessageList& other);
    virtual ~MessageList();

    int GetCount() const { return static_cast<int>(m_messages.size()); }
    Message GetAt(int index);
    // The number of the message at `index`, without making the message.
    uint16_t NumberAt(int index) const { return m_messages[static_cast<size_t>(index)].number; }
    bool Find(uint16_t number);
    // Whether a message carries the number (the cached index is left alone).
    bool Contains(uint16_t number) const { return m_present[number]; }
    Message GetByNumber(uint16_t number);
    uint16_t GetHighestNumber() const;
    // Whether any message passes `test`, which sees each message in place for the call only.
    bool AnyOf(const std::function<bool(const Message&)>& test) const;
    // Whether `test` holds for the trigger tag of any message; a message kept as its record is
    // not made for it.
    bool AnyTriggerTag(const std::function<bool(uint32_t)>& test) const;
    // Calls `use` with the tag references of every message in list order; a message kept as
    // its record gives those the record holds without being made.
    template <class Use>
    void ForEachTagReferences(const Use& use) const
    {
        Message scratch;
        MessageTagReferences references;
        for (const Entry& e : m_messages) {
            if (e.message)
                references = e.message->TagReferences();
            else
                RecordTagReferences(e, scratch, &references);
            use(references);
        }
    }
    bool Add(const Message& message);
    // The same, taking the message's texts over (the message keeps empty texts when added).
    bool Add(Message&& message);
    // The same, taking the message itself over when it is added.
    bool Add(std::unique_ptr<Message> message);
    bool Replace(const Message& message);
    bool RemoveByNumber(uint16_t number);
    bool RemoveAt(int index);
    void RemoveAll();
    // Sorts by the key (the same key again turns the order round); the trigger tag's name and
    // type and the items' pictures are those of `tags`. A message whose condition
    // code is beyond the last condition sorts by "" under the condition key and adds
    // "Invalid argument type." to *report (when given), once per such message in list order.
    void Sort(const TagPtrList& tags, int key, ModelResult* report = nullptr);
    // Sorts again by the list's key, keeping its direction, as after a load (the file's order).
    void Resort(const TagPtrList& tags, ModelResult* report = nullptr);
    // A use of every tag the messages refer to in `tags`; the result tells of tags that had to
    // be made.
    ModelResult AddAllTagUses(TagPtrList& tags);

    int GetCachedIndex() const { return m_cachedIndex; }
    int GetSortKey() const { return sortKey; }
    bool IsAscending() const { return ascending; }

    // The file form of every message, back to back in list order.
    bool WriteAll(std::string* out, const MessageRecordContext& context,
                  MessageWriteProgress* progress = nullptr) const;
    // Adds the records of `bytes`; a number already in the list is dropped. False when the
    // bytes end in a damaged or cut record: the messages read before it are kept.
    bool ReadAll(std::string_view bytes, MessageWriteProgress* progress = nullptr);
    // The project's ".mmd" (power-up) or ".mad" file; a failed write gives the file error
    // and "Error M01_3". The trigger tags' data types are those of `tags`. The list keeps the
    // image it saved (its copies share it): the next save takes from it the records of the
    // messages unchanged since that the context writes alike, and writes the others anew.
    ModelResult Save(const std::string& projectPath, bool powerUp, const TagPtrList& tags,
                     MessageWriteProgress* progress = nullptr) const;
    ModelResult Save(const std::string& projectPath, bool powerUp,
                     const MessageRecordContext& context,
                     MessageWriteProgress* progress = nullptr) const;
    // Replaces the list with the messages of the project's ".mmd" or ".mad" file; a file
    // that is damaged part-way gives the messages before the damage (a failure with
    // "Error M01_3"); one that cannot be read leaves the list as it was (the same message).
    ModelResult Load(const std::string& projectPath, bool powerUp,
                     MessageWriteProgress* progress = nullptr);

private:
    // A message of the list. One read from a file stays its record in the file's bytes
    // (m_records) until it is replaced: a file of 65,000 messages then reads without an object
    // and two text buffers per message, and the record is parsed whenever the message is
    // asked for (every message goes out as a copy anyway).
    static constexpr size_t kNotSaved = size_t(-1);
    struct Entry {
        std::unique_ptr<Message> message;  // null while the message is its record
        size_t record = 0;                // where the record starts in *m_records
        uint16_t number = 0;
        // While the message is its record: no line of the record holds an ESC, so the record's
        // only tag reference is its trigger (found when the load checked the record).
        bool plainLines = false;
        // The trigger tag the record in *m_saved was written for (so that the message need
        // not be looked at to tell whether the record still holds).
        mutable uint32_t savedTrigger = 0;
        // Where the message's record starts in *m_saved, the image of the list's last save,
        // while the message is unchanged since; kNotSaved otherwise.
        mutable size_t saved = kNotSaved;
    };
    // Where a message's record went in a save's image, and the trigger tag it was written for.
    struct SavedAt {
        size_t at;
        uint32_t trigger;
    };

    void Cache(int index) { m_cachedIndex = index; }
    int IndexOf(uint16_t number) const;
    void Insert(Entry&& entry);
    // At the tail, whatever its number; the list is then in order only if it was and the
    // number follows the last.
    void Append(Entry&& entry);
    bool Precedes(uint16_t a, uint16_t b) const { return ascending ? a < b : a > b; }
    void RecheckOrder();
    // The tag references of `entry` while it is its record (`scratch` reads them).
    void RecordTagReferences(const Entry& entry, Message& scratch,
                             MessageTagReferences* references) const;
    // The message of `entry`: the entry's own, or its record parsed into `scratch`.
    const Message& View(const Entry& entry, Message& scratch) const;
    Message CopyOf(const Entry& entry) const;
    // The record of `entry` in the image of the last save; empty when it has none there.
    std::string_view SavedRecord(const Entry& entry) const;
    // WriteAll; `at` (when given) receives where each message's record starts in *out.
    bool Encode(std::string* out, const MessageRecordContext& context,
                MessageWriteProgress* progress, std::vector<SavedAt>* at) const;
    // ReadAll; with `keepRecords` the messages stay records in `bytes`, which are *m_records.
    bool ReadRecords(std::string_view bytes, bool keepRecords, MessageWriteProgress* progress);

    std::vector<Entry> m_messages;
    // The bytes of the file the list was loaded from (shared by copies of the list).
    std::shared_ptr<const std::string> m_records;
    // The file image of the list's last save (shared by copies of the list): a save takes
    // the record of a message unchanged since from it, where the context writes it alike,
    // rather than writing it again.
    mutable std::shared_ptr<const std::string> m_saved;
    std::vector<bool> m_present;  // by message number
    bool m_ordered = true;  // the numbers run in the direction of `ascending`
    int m_cachedIndex = -1;
    int sortKey = 0;
    bool ascending = true;
};
