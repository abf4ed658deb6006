#pragma once

#include "AddressBytes.h"
#include "ModelResult.h"
#include "ExpressionToken.h"
#include "TagList.h"
#include "TagPlcServices.h"
#include "TagTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class ByteFile;


// The compiled form of an expression tag, kept apart from the tag: only the tags whose
// expression is compiled need its room, so every other tag stays small and quick to make.
// Reads of a form never written give 0, as a fresh form holds zeros.
class CompiledCode {
public:
    CompiledCode() = default;
    CompiledCode(const CompiledCode& other)
        : m_words(other.m_words ? std::make_unique<Words>(*other.m_words) : nullptr) {}
    CompiledCode& operator=(const CompiledCode& other)
    {
        if (this != &other)
            m_words = other.m_words ? std::make_unique<Words>(*other.m_words) : nullptr;
        return *this;
    }
    CompiledCode(CompiledCode&&) noexcept = default;
    CompiledCode& operator=(CompiledCode&&) noexcept = default;

    static constexpr size_t size() { return kCompiledCodeWords; }
    uint16_t& operator[](size_t i)
    {
        if (!m_words)
            m_words = std::make_unique<Words>();
        return (*m_words)[i];
    }
    uint16_t operator[](size_t i) const { return m_words ? (*m_words)[i] : uint16_t(0); }

private:
    using Words = std::array<uint16_t, kCompiledCodeWords>;
    std::unique_ptr<Words> m_words;
};

// One tag (not a list): a named value that the marquee reads from or writes to a PLC, keeps
// internally, or computes from an expression. Other objects refer to it by index only.
class Tag {
public:
    Tag();
    Tag(const Tag& other);
    Tag& operator=(const Tag& other);
    virtual ~Tag();

    // A tag made with new lives in the tag store (TagStore.h), which cuts tags from large
    // chunks; a class derived from Tag, of another size, is made by the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* tag, std::size_t size) noexcept;

    // Equal in index, character count, address, name, data type, kind and expression fields
    // (texts case-sensitive); IO type, initial value, uses and address bytes are ignored.
    bool operator==(const Tag& other) const;

    // Every field to its default; an address buffer is forgotten (fresh objects only).
    void Reset();
    void ClearInitialValue();
    void FreeAddressBytes();
    // Takes `length` bytes (zeros when `bytes` is null); 0 leaves no buffer.
    void SetAddressBytes(uint32_t length, const uint8_t* bytes);
    // The same for bytes the caller hands over whole, without copying them.
    void TakeAddressBytes(std::vector<uint8_t>&& bytes);

    uint32_t GetValueSize() const;
    std::string GetDataTypeName() const;
    // Bytes of this tag's entry in the initial-value image; 0 without an initial value.
    uint32_t GetInitialValueImageSize() const;
    // Appends this tag's initial-value entry (index low/high, retentive, value) to `image`;
    // returns the bytes appended, exactly GetInitialValueImageSize().
    uint16_t BuildInitialValueImage(std::vector<uint8_t>& image) const;

    std::string GetExpressionText() const { return expressionText; }

    // One record of the tag database file, in the current layout (version 2). Fails with the
    // encoding's message, with nothing written, when the expression cannot be encoded.
    ModelResult WriteRecord(ByteFile& file) const;
    // Reads one record of a file of format `version` (0, 1 or 2) or of a read-back image
    // into this tag, which takes `kind`. False when the record is cut short or damaged.
    // A PLC tag's address text is rebuilt through `boundRebuild` when the caller has bound
    // the rebuild of the tag's PLC there (ITagAddressService::BindAddressRebuild), else
    // through TagAddressCheck::RebuildAddressText. What the rebuild or an image's expression
    // has to tell the user goes to `report`.
    bool ReadRecord(ByteFile& file, uint32_t kind, bool marqueeImage, int version,
                    ModelResult& report, ITagAddressService* boundRebuild = nullptr);

    // Expression members, completed by the expression module.
    // Fails with the encoding's message when the tokens cannot be compiled.
    ModelResult CompileExpression();
    // The expression text and destination name rebuilt from the tokens, the tags they name
    // looked up by index in `tags` (the tag's own list).
    void RefreshExpression(const TagPtrList& tags);
    std::string ResolveExpressionNames(const TagPtrList& listA, const TagPtrList& listB);

    // What the sorts and a saved record read of most tags lies together at the front, so
    // that a pass over a whole database touches few cache lines of each tag.
    uint32_t kind = TAG_KIND_PLC1;
    uint32_t usageCategory = 0;
    uint32_t useCount = 0;
    uint32_t index = 0;
    std::string name;
    uint8_t dataType = DISCRETE;
    uint8_t ioType = TAG_IO_READ_WRITE;
    uint8_t retentive = 0;
    uint8_t hasInitialValue = 0;
    std::array<uint8_t, 4> initialValue = {0, 0, 0, 0};
    uint32_t charCount = 0;
    int32_t addressLength = -1;
    AddressBytes addressBytes;  // addressLength bytes when addressLength > 0
    std::string address;
    std::string initialText;
    std::string destinationName;
    uint8_t noDestination = 1;
    uint32_t destinationIndex = 0;
    std::string expressionText;
    TokenList tokens;
    CompiledCode compiledCode;
    uint16_t compiledLength = 0;

private:
    // The address length and bytes of `other`, as a copy takes them.
    void CopyAddressOf(const Tag& other);
};

// Asks for the memory of a tag ahead of its use: a walk over a whole database, whose tags lie
// scattered over the heap, calls it some tags ahead of the one it is at.
inline void PrefetchTag(const Tag* tag)
{
    const char* bytes = reinterpret_cast<const char*>(tag);
    for (size_t offset = 0; offset < sizeof(Tag); offset += 64)
        __builtin_prefetch(bytes + offset);
}

// Operations on lists of tags.
void DeleteAllTags(TagPtrList& list);
void ClearTagUsage(TagPtrList& list);
void CopyTagList(const TagPtrList& source, TagPtrList& destination);
// Index of the tag of that name (without regard to case), list B first; -1 when absent.
int FindTagIndexInLists(const std::string& name, const TagPtrList& listA, const TagPtrList& listB);
// Renames the tag references of every expression tag; counts and records changed rows.
void RenameTagInExpressions(int* rows, int* count, TagPtrList& list, const std::string& oldName,
                            const std::string& newName);
// Every expression tag of `list` refreshed, the tags they name looked up in `list` itself.
void RefreshAllExpressionTags(TagPtrList& list);

// The tags of a list by index, the first tag of each index as a search of the list finds it:
// for the jobs that look thousands of tags up at once. Indexes are 16-bit in every file, so a
// table holds them; a larger one, should a list hold it, goes into a map beside the table.
// Built from the list as it stands; a change to the list afterwards is not seen.
class TagIndexTable {
public:
    TagIndexTable() = default;
    explicit TagIndexTable(const TagPtrList& list);
    // The table of `count` tags from `tags` on whose indexes the caller has at hand
    // (`indexes[i]` is that of `tags[i]`), as the table of a list of them: the tags themselves
    // are not read.
    TagIndexTable(const std::unique_ptr<Tag>* tags, const uint32_t* indexes, size_t count);
    // Room for indexes up to about `count` at once, for a table filled by Add.
    void Reserve(size_t count);
    // A later tag of an index already added is not taken.
    void Add(Tag* tag);
    // The tag of that index, or null.
    Tag* Find(uint32_t index) const
    {
        if (index < m_table.size())
            return m_table[index];
        return m_beyond.empty() ? nullptr : FindBeyond(index);
    }

private:
    Tag* FindBeyond(uint32_t index) const;
    void Fill(const std::unique_ptr<Tag>* tags, const uint32_t* indexes, size_t count);

    std::vector<Tag*> m_table;
    std::unordered_map<uint32_t, Tag*> m_beyond;
};

// RefreshAllExpressionTags with the tags named looked up in a table by index made by the
// caller.
void RefreshAllExpressionTags(TagPtrList& list, const TagIndexTable& byIndex);
// The same for `count` tags from `tags` on.
void RefreshExpressionTags(const std::unique_ptr<Tag>* tags, size_t count,
                           const TagIndexTable& byIndex);

// Tags by name for the jobs that look up thousands of names at once; the caller gives every
// name in one form (upper case for a lookup without regard to case). The first tag of a name
// stays. The names sit in one array in the order they came and an open-addressing table of
// their hashes leads to them, so a name that is not there is mostly told by the table alone.
class TagNameTable {
public:
    // Room for `count` names without growing.
    void Reserve(size_t count);
    // Adds the name with its tag unless the name is there; true when added.
    bool Add(std::string name, Tag* tag)
    {
        const size_t hash = Hash(name);
        return Add(std::move(name), hash, tag);
    }
    // The tag of the name; null when the name is absent or forgotten.
    Tag* Find(std::string_view name) const { return Find(name, Hash(name)); }
    bool Contains(std::string_view name) const { return Contains(name, Hash(name)); }
    // The same with the name's Hash computed once by the caller, for a name looked up in more
    // than one table or looked up and then added.
    static size_t Hash(std::string_view name) { return std::hash<std::string_view>()(name); }
    bool Add(std::string name, size_t hash, Tag* tag);
    Tag* Find(std::string_view name, size_t hash) const
    {
        const Entry* entry = FindEntry(name, hash);
        return entry ? entry->tag : nullptr;
    }
    bool Contains(std::string_view name, size_t hash) const
    {
        return FindEntry(name, hash) != nullptr;
    }
    // The name stops finding anything when it belongs to `tag`; it still counts as present.
    void Forget(std::string_view name, const Tag* tag);
    size_t Size() const { return m_entries.size(); }

private:
    struct Entry {
        std::string name;
        Tag* tag;
        size_t hash;
    };
    // The entry of the name, or null.
    const Entry* FindEntry(std::string_view name, size_t hash) const;
    void Place(uint32_t entry);

    std::vector<Entry> m_entries;
    // 0 for a free slot, else the high half of the hash over the entry's position plus one.
    std::vector<uint64_t> m_slots;
};
