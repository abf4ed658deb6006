#include "MessageList.h"

#include "AppServices.h"
#include "FileUtil.h"
#include "FormattedStrings.h"
#include "LineExchangeText.h"
#include "MemoryHints.h"
#include "MessageTagLinks.h"
#include "ModelStrings.h"

#include <algorithm>
#include <cerrno>

namespace {

// The text a message is compared by under a sort key (key 0 compares numbers).
std::string SortText(const TagPtrList& tags, const Message& m, int key, ModelResult* report)
{
    switch (key) {
    case SORT_TRIGGER_TAG: return m.GetTriggerTagName(tags);
    case SORT_ACTIVE_TEXT: return m.activeLine.GetDisplayText(tags);
    case SORT_INACTIVE_TEXT: return m.inactiveLine.GetDisplayText(tags);
    case SORT_TYPE: return FormatString("%d", m.type);
    case SORT_TRIGGER_TYPE: return m.GetTriggerTagTypeName(tags);
    case SORT_CONDITION: return m.GetConditionText(report);
    case SORT_SLAVE_GROUP: return m.GetSlaveGroupText();
    case SORT_SCROLLING: return YesNoText(m.activeLine.enableScrolling);
    case SORT_CLEAR_DISPLAY: return YesNoText(m.activeLine.clearDisplay);
    case SORT_CENTER: return YesNoText(m.activeLine.centerMessage);
    case SORT_BLINKS: return YesNoText(m.activeLine.blinks);
    default: return {};
    }
}

} // namespace

MessageList::MessageList() : m_present(65536, false) {}

MessageList::MessageList(const MessageList& other) : MessageList() { *this = other; }

MessageList::~MessageList() = default;

MessageList& MessageList::operator=(const MessageList& other)
{
    if (this == &other)
        return *this;
    RemoveAll();
    m_messages.reserve(other.m_messages.size());
    for (const Entry& e : other.m_messages) {
        m_messages.push_back(Entry{e.message ? std::make_unique<Message>(*e.message) : nullptr,
                                   e.record, e.number, e.plainLines, e.savedTrigger,
                                   e.saved});
        m_present[e.number] = true;
    }
    // Records are never changed in place, so the copy shares the bytes they are in.
    m_records = other.m_records;
    m_saved = other.m_saved;
    sortKey = other.sortKey;
    RecheckOrder();
    return *this;
}

int MessageList::IndexOf(uint16_t number) const
{
    if (!m_present[number])
        return -1;
    // The message asked for last is often asked for again (a find, then a copy of it).
    if (m_cachedIndex >= 0 && static_cast<size_t>(m_cachedIndex) < m_messages.size() &&
        m_messages[static_cast<size_t>(m_cachedIndex)].number == number)
        return m_cachedIndex;
    if (m_ordered) {
        const auto it = std::lower_bound(
            m_messages.begin(), m_messages.end(), number,
            [this](const Entry& entry, uint16_t n) { return Precedes(entry.number, n); });
        if (it != m_messages.end() && it->number == number)
            return static_cast<int>(it - m_messages.begin());
    }
    for (size_t i = 0; i < m_messages.size(); ++i)
        if (m_messages[i].number == number)
            return static_cast<int>(i);
    return -1;
}

void MessageList::RecordTagReferences(const Entry& entry, Message& scratch,
                                      MessageTagReferences* references) const
{
    const std::string_view record = std::string_view(*m_records).substr(entry.record);
    if (entry.plainLines) {
        // The load checked the record and found no ESC in its lines: only the trigger is
        // left to read.
        references->triggerTag = Message::RecordTriggerTag(record);
        references->lines[0].count = 0;
        references->lines[1].count = 0;
        return;
    }
    if (scratch.ReadTagReferences(record, references) == 0) {
        View(entry, scratch);
        *references = scratch.TagReferences();
    }
}

const Message& MessageList::View(const Entry& entry, Message& scratch) const
{
    if (entry.message)
        return *entry.message;
    // The record read whole when the file was read, into a message as a fresh one is.
    scratch.Reset();
    scratch.ReadRecord(std::string_view(*m_records).substr(entry.record));
    return scratch;
}

std::string_view MessageList::SavedRecord(const Entry& entry) const
{
    if (entry.saved == kNotSaved || !m_saved || entry.saved >= m_saved->size())
        return {};
    const std::string_view rest = std::string_view(*m_saved).substr(entry.saved);
    // The record's length (its first three bytes) counts the whole record.
    const size_t length = rest.size() < 3 ? 0
                          : static_cast<uint8_t>(rest[0]) | (static_cast<uint8_t>(rest[1]) << 8) |
                                (static_cast<size_t>(static_cast<uint8_t>(rest[2])) << 16);
    return length >= 3 && length <= rest.size() ? rest.substr(0, length) : std::string_view();
}

Message MessageList::CopyOf(const Entry& entry) const
{
    if (entry.message)
        return *entry.message;
    Message m;
    m.ReadRecord(std::string_view(*m_records).substr(entry.record));
    return m;
}

Message MessageList::GetAt(int index)
{
    const uint16_t i = static_cast<uint16_t>(index);
    if (i >= m_messages.size())
        return Message();
    Cache(i);
    return CopyOf(m_messages[i]);
}

bool MessageList::Find(uint16_t number)
{
    const int i = IndexOf(number);
    if (i < 0)
        return false;
    Cache(i);
    return true;
}

Message MessageList::GetByNumber(uint16_t number)
{
    return Find(number) ? CopyOf(m_messages[m_cachedIndex]) : Message();
}

uint16_t MessageList::GetHighestNumber() const
{
    uint16_t high = 1;
    for (const Entry& e : m_messages)
        high = std::max(high, e.number);
    return high;
}

bool MessageList::AnyOf(const std::function<bool(const Message&)>& test) const
{
    Message scratch;
    return std::any_of(m_messages.begin(), m_messages.end(),
                       [&](const Entry& e) { return test(View(e, scratch)); });
}

bool MessageList::AnyTriggerTag(const std::function<bool(uint32_t)>& test) const
{
    return std::any_of(m_messages.begin(), m_messages.end(), [&](const Entry& e) {
        return test(e.message ? e.message->triggerTag
                              : Message::RecordTriggerTag(std::string_view(*m_records).substr(e.record)));
    });
}

void MessageList::RecheckOrder()
{
    m_ordered = true;
    for (size_t i = 1; i < m_messages.size() && m_ordered; ++i)
        m_ordered = Precedes(m_messages[i - 1].number, m_messages[i].number);
}

inline void MessageList::Insert(Entry&& entry)
{
    const uint16_t n = entry.number;
    m_present[n] = true;
    if (m_ordered && (m_messages.empty() || Precedes(m_messages.back().number, n))) {
        // Beyond the tail of a list in order (the usual case while a file loads): the list
        // stays in order under any sort key.
        m_messages.push_back(std::move(entry));
        Cache(static_cast<int>(m_messages.size() - 1));
        return;
    }
    size_t pos = m_messages.size();
    if (sortKey == 0) {
        // Before the first message that the new one precedes; in a list known to be in order
        // that message is found by halving.
        if (m_ordered) {
            auto it = std::upper_bound(
                m_messages.begin(), m_messages.end(), n,
                [this](uint16_t v, const Entry& e) { return Precedes(v, e.number); });
            pos = static_cast<size_t>(it - m_messages.begin());
        } else {
            for (size_t i = 0; i < m_messages.size(); ++i) {
                if (Precedes(n, m_messages[i].number)) {
                    pos = i;
                    break;
                }
            }
        }
    } else {
        m_ordered = false;
    }
    m_messages.insert(m_messages.begin() + static_cast<std::ptrdiff_t>(pos), std::move(entry));
    Cache(static_cast<int>(pos));
}

inline void MessageList::Append(Entry&& entry)
{
    const uint16_t n = entry.number;
    m_present[n] = true;
    if (!m_messages.empty() && !Precedes(m_messages.back().number, n))
        m_ordered = false;
    m_messages.push_back(std::move(entry));
    Cache(static_cast<int>(m_messages.size() - 1));
}

bool MessageList::Add(const Message& message)
{
    if (GetCount() >= kCapacity || m_present[message.number])
        return false;
    Insert(Entry{std::make_unique<Message>(message), 0, message.number});
    return true;
}

bool MessageList::Add(Message&& message)
{
    if (GetCount() >= kCapacity || m_present[message.number])
        return false;
    const uint16_t number = message.number;
    Insert(Entry{std::make_unique<Message>(std::move(message)), 0, number});
    return true;
}

bool MessageList::Add(std::unique_ptr<Message> message)
{
    if (!message || GetCount() >= kCapacity || m_present[message->number])
        return false;
    const uint16_t number = message->number;
    Insert(Entry{std::move(message), 0, number});
    return true;
}

bool MessageList::Replace(const Message& message)
{
    if (!Find(message.number))
        return false;
    Entry& e = m_messages[m_cachedIndex];
    if (e.message)
        *e.message = message;
    else
        e.message = std::make_unique<Message>(message);
    e.saved = kNotSaved;
    return true;
}

bool MessageList::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount())
        return false;
    m_present[m_messages[index].number] = false;
    m_messages.erase(m_messages.begin() + index);
    m_cachedIndex = -1;
    return true;
}

bool MessageList::RemoveByNumber(uint16_t number)
{
    const int i = IndexOf(number);
    return i >= 0 && RemoveAt(i);
}

void MessageList::RemoveAll()
{
    std::fill(m_present.begin(), m_present.end(), false);
    m_messages.clear();
    m_records.reset();
    m_saved.reset();
    m_cachedIndex = -1;
    m_ordered = true;
}

void MessageList::Sort(const TagPtrList& tags, int key, ModelResult* report)
{
    if (m_messages.size() < 2)
        return;
    ascending = key != sortKey ? true : !ascending;
    sortKey = key;
    struct Keyed {
        std::string text;
        size_t index;
    };
    std::vector<Keyed> entries(m_messages.size());
    Message scratch;
    for (size_t i = 0; i < m_messages.size(); ++i) {
        entries[i] = Keyed{
            key == SORT_NUMBER ? std::string()
                               : SortText(tags, View(m_messages[i], scratch), key, report),
            i};
    }
    const bool up = ascending;
    auto less = [&](const Keyed& a, const Keyed& b) {
        const Keyed& x = up ? a : b;
        const Keyed& y = up ? b : a;
        if (key == SORT_NUMBER)
            return m_messages[x.index].number < m_messages[y.index].number;
        return x.text < y.text;
    };
    std::sort(entries.begin(), entries.end(), less);
    std::vector<Entry> sorted;
    sorted.reserve(m_messages.size());
    for (const Keyed& e : entries)
        sorted.push_back(std::move(m_messages[e.index]));
    m_messages = std::move(sorted);
    m_cachedIndex = -1;
    RecheckOrder();
}

void MessageList::Resort(const TagPtrList& tags, ModelResult* report)
{
    if (m_messages.size() < 2)
        return;
    // Numbers are unique: when they already run in the list's direction, the list is in the
    // order a sort by number gives. Files are saved in that order, so a load finds it so.
    if (sortKey == SORT_NUMBER && m_ordered)
        return;
    // The same key twice turns the order round and back: the direction is kept.
    const int key = sortKey;
    Sort(tags, key, report);
    Sort(tags, key, report);
}

ModelResult MessageList::AddAllTagUses(TagPtrList& tags)
{
    ModelResult report;
    Message scratch;
    MessageTagReferences references;
    for (Entry& e : m_messages) {
        if (e.message) {
            // The message may take the index of a tag made for it.
            report.Add(e.message->AddTagUsesChecked(tags));
            e.saved = kNotSaved;
            continue;
        }
        // A record's uses are taken from its tag references, in the order a message adds
        // them (its trigger, then the items of its active and inactive line).
        RecordTagReferences(e, scratch, &references);
        uint32_t trigger = references.triggerTag;
        report.Add(AddMessageTagUseChecked(tags, trigger, ADDR_TYPE_MESSAGE_TRIGGER));
        for (const EmbeddedTagList& line : references.lines)
            for (int k = 0; k < line.count; ++k) {
                uint32_t index = line.indices[k];
                report.Add(
                    AddMessageTagUseChecked(tags, index, static_cast<int>(line.addressTypes[k])));
            }
        // A trigger tag that is not there is made, and the message takes the new tag's index
        // (the lines' items are never changed): the message is then no longer its record.
        if (trigger != references.triggerTag) {
            View(e, scratch);
            scratch.triggerTag = trigger;
            e.message = std::make_unique<Message>(scratch);
            e.saved = kNotSaved;
        }
    }
    return report;
}

bool MessageList::WriteAll(std::string* out, const MessageRecordContext& context,
                          MessageWriteProgress* progress) const
{
    return out && Encode(out, context, progress, nullptr);
}

bool MessageList::Encode(std::string* out, const MessageRecordContext& context,
                         MessageWriteProgress* progress, std::vector<SavedAt>* at) const
{
    if (m_messages.empty())
        return true;
    const int count = GetCount();
    if (progress)
        progress->Begin(LoadResString(IDS_WRITING_MESSAGES), count);
    // Room for records of a usual size (two lines of some forty characters) up front, so that
    // the image seldom moves as it grows.
    // Fresh memory of a large image is backed by huge pages: a fault per 4 KB page at its first
    // touch would cost more than the encoding on a virtual machine.
    const size_t before = out->capacity();
    out->reserve(out->size() + 128 * m_messages.size());
    if (out->capacity() != before && out->capacity() >= (size_t(4) << 20))
        AdviseHugePages(out->data(), out->capacity());
    int position = 0;
    Message scratch;
    // The messages lie scattered over the heap, each line's text in a block of its own: the
    // fields a record takes are asked for some messages ahead, and the texts once their
    // message is there, so that encoding does not wait on memory.
    constexpr size_t kMessageAhead = 8, kTextAhead = 4;
    const auto fieldsAhead = [](const Message& m) {
        __builtin_prefetch(&m.number);
        __builtin_prefetch(&m.lowValue);
        for (const MessageLine* line : {&m.activeLine, &m.inactiveLine}) {
            __builtin_prefetch(&line->lowFlags);
            __builtin_prefetch(&line->text);
        }
    };
    const size_t entries = m_messages.size();
    // Only a message that is written anew is looked at.
    const auto written = [this](size_t i) {
        return m_messages[i].message && m_messages[i].saved == kNotSaved;
    };
    // Records taken from the last save's image that lie one after another there go out in one
    // piece: [runStart, runEnd) of *m_saved, not yet appended.
    size_t runStart = 0, runEnd = 0;
    const auto appendRun = [&] {
        out->append(*m_saved, runStart, runEnd - runStart);
        runStart = runEnd = 0;
    };
    for (size_t i = 0; i < entries; ++i) {
        if (i + kMessageAhead < entries && written(i + kMessageAhead))
            fieldsAhead(*m_messages[i + kMessageAhead].message);
        if (i + kTextAhead < entries && written(i + kTextAhead)) {
            const Message& m = *m_messages[i + kTextAhead].message;
            __builtin_prefetch(m.activeLine.text.data());
            __builtin_prefetch(m.inactiveLine.text.data());
        }
        const Entry& e = m_messages[i];
        // A message unchanged since the last save whose record the context writes alike
        // takes the record as that save wrote it.
        const std::string_view saved = SavedRecord(e);
        if (!saved.empty() && Message::RecordWrittenAlike(saved, e.savedTrigger, context)) {
            if (e.saved != runEnd || runEnd == runStart) {
                if (runEnd != runStart)
                    appendRun();
                runStart = e.saved;
            }
            if (at)
                at->push_back({out->size() + (e.saved - runStart), e.savedTrigger});
            runEnd = e.saved + saved.size();
        } else {
            if (runEnd != runStart)
                appendRun();
            const size_t start = out->size();
            const Message& m = View(e, scratch);
            m.WriteRecord(out, context);
            if (at)
                at->push_back({start, m.triggerTag});
        }
        ++position;
        if (progress)
            progress->Step(progress->ShowsNextStep()
                               ? LoadFormattedString(IDS_WRITING_MESSAGES_STEP, position, count)
                               : std::string());
    }
    if (runEnd != runStart)
        appendRun();
    if (progress)
        progress->End();
    return true;
}

bool MessageList::ReadAll(std::string_view bytes, MessageWriteProgress* progress)
{
    return ReadRecords(bytes, false, progress);
}

bool MessageList::ReadRecords(std::string_view bytes, bool keepRecords,
                             MessageWriteProgress* progress)
{
    // Progress in per cent of the bytes read. An empty file is read at once: as for writing an
    // empty list, no progress is shown.
    if (bytes.empty())
        progress = nullptr;
    struct ProgressEnd {
        MessageWriteProgress* p;
        ~ProgressEnd() { if (p) p->End(); }
    } progressEnd{progress};
    if (progress)
        progress->Begin(std::string(), 100);
    // A record takes some 16 bytes at the least: room for them all at once.
    m_messages.reserve(m_messages.size() + std::min<size_t>(kCapacity, bytes.size() / 16));
    // Under the number key the records are appended as read and put in order once at the
    // end, the order that inserting each in its place gives (numbers are unique). A file saved
    // while the list was sorted another way (by a text, or from the highest number down) would
    // otherwise move the list's tail once for each record.
    const bool orderAtEnd = sortKey == 0 && m_ordered;
    struct OrderAtEnd {
        MessageList* list;
        ~OrderAtEnd() {
            if (list && !list->m_ordered) {
                std::sort(list->m_messages.begin(), list->m_messages.end(),
                          [l = list](const Entry& a, const Entry& b) {
                              return l->Precedes(a.number, b.number);
                          });
                list->m_ordered = true;
                list->m_cachedIndex = -1;
            }
        }
    } orderEnd{orderAtEnd ? this : nullptr};
    Message scratch;
    size_t pos = 0;
    size_t percentShown = 0;
    while (pos < bytes.size()) {
        if (progress && pos * 100 / bytes.size() > percentShown) {
            percentShown = pos * 100 / bytes.size();
            progress->Step(std::string());
        }
        // A record kept as bytes is only checked here and its number read, into a message
        // that serves them all.
        std::unique_ptr<Message> message;
        Message* into = &scratch;
        if (!keepRecords)
            into = (message = std::make_unique<Message>()).get();
        const std::string_view rest(bytes.data() + pos, bytes.size() - pos);
        bool linesEscape = true;
        const size_t used =
            keepRecords ? scratch.MeasureRecord(rest, &linesEscape) : into->ReadRecord(rest);
        if (used == 0)
            return false;
        if (GetCount() < kCapacity && !m_present[into->number]) {
            Entry entry{std::move(message), pos, into->number, keepRecords && !linesEscape};
            if (orderAtEnd)
                Append(std::move(entry));
            else
                Insert(std::move(entry));
        }
        pos += used;
    }
    return true;
}

ModelResult MessageList::Save(const std::string& projectPath, bool powerUp,
                             const TagPtrList& tags, MessageWriteProgress* progress) const
{
    return Save(projectPath, powerUp, CurrentMessageRecordContext(tags), progress);
}

ModelResult MessageList::Save(const std::string& projectPath, bool powerUp,
                             const MessageRecordContext& context,
                             MessageWriteProgress* progress) const
{
    const std::string path = GetProjectFilePath(projectPath, powerUp ? PFK_MMD : PFK_MAD);
    std::string bytes;
    std::vector<SavedAt> at;
    at.reserve(m_messages.size());
    // A list saved again without a change leaves its file as it is (no write, no flush).
    if (!Encode(&bytes, context, progress, &at) || !WriteFileAtomicUnlessSame(path, bytes)) {
        ModelResult failed(FileAccessMessage(path, errno));
        return failed.Add(MakeModelMessage(IDS_MSG_FILE_ERROR, MB_ICONERROR));
    }
    // The image is kept, and each message knows its record in it until it changes: the next
    // save writes again only the messages changed since.
    m_saved = std::make_shared<const std::string>(std::move(bytes));
    for (size_t i = 0; i < m_messages.size(); ++i) {
        m_messages[i].saved = at[i].at;
        m_messages[i].savedTrigger = at[i].trigger;
    }
    return {};
}

ModelResult MessageList::Load(const std::string& projectPath, bool powerUp,
                             MessageWriteProgress* progress)
{
    const std::string path = GetProjectFilePath(projectPath, powerUp ? PFK_MMD : PFK_MAD);
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return MakeModelMessage(IDS_MSG_FILE_ERROR, MB_ICONERROR);
    // The records go into a fresh list that then replaces this one as a whole: a damaged
    // file leaves the messages read before the damage, never mixed with those there were.
    MessageList read;
    read.sortKey = sortKey;
    read.ascending = ascending;
    read.m_records = std::make_shared<const std::string>(std::move(bytes));
    const bool whole = read.ReadRecords(*read.m_records, true, progress);
    m_messages.swap(read.m_messages);
    m_records.swap(read.m_records);
    m_saved.reset();
    m_present.swap(read.m_present);
    m_ordered = read.m_ordered;
    m_cachedIndex = -1;
    if (!whole)
        return MakeModelMessage(IDS_MSG_FILE_ERROR, MB_ICONERROR);
    return {};
}
