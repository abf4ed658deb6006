// The store that tags are made in: blocks shared by threads, a derived class left to the heap,
// memory used again and given back, copies that keep every field.
#include "TagFixtures.h"
#include "TagStore.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace {

using TagStoreTest = TagTest;

// A tag whose fields all say which thread made it and when.
void Stamp(Tag& tag, uint32_t stamp)
{
    tag.index = stamp;
    tag.useCount = ~stamp;
    tag.name = "T" + std::to_string(stamp);
    tag.address = std::to_string(stamp) + " holds a text longer than the inline room";
}
bool HasStamp(const Tag& tag, uint32_t stamp)
{
    return tag.index == stamp && tag.useCount == ~stamp && tag.name == "T" + std::to_string(stamp) &&
           tag.address == std::to_string(stamp) + " holds a text longer than the inline room";
}

// Threads that make and free tags while this one makes, copies and frees whole lists: no block
// is handed out twice, so every tag keeps what its thread wrote.
TEST_F(TagStoreTest, ThreadsMakeAndFreeTagsWhileListsAreCopied)
{
    constexpr int kThreads = 3;
    constexpr uint32_t kRounds = 300;
    constexpr uint32_t kTagsPerRound = 50;
    std::atomic<int> damaged{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &damaged] {
            for (uint32_t round = 0; round < kRounds; ++round) {
                TagPtrList mine;
                for (uint32_t n = 0; n < kTagsPerRound; ++n) {
                    mine.push_back(std::make_unique<Tag>());
                    Stamp(*mine.back(), (uint32_t(t + 1) << 24) | (round << 8) | n);
                }
                for (uint32_t n = 0; n < kTagsPerRound; ++n)
                    if (!HasStamp(*mine[n], (uint32_t(t + 1) << 24) | (round << 8) | n))
                        ++damaged;
                // Half freed one by one, the rest with the list.
                for (uint32_t n = 0; n < kTagsPerRound; n += 2)
                    mine[n].reset();
            }
        });
    }
    TagPtrList source;
    for (uint32_t n = 0; n < 2000; ++n) {
        source.push_back(std::make_unique<Tag>());
        Stamp(*source.back(), n);
    }
    for (int round = 0; round < 20; ++round) {
        TagPtrList copy;
        CopyTagList(source, copy);
        for (uint32_t n = 0; n < copy.size(); ++n)
            if (!HasStamp(*copy[n], n))
                ++damaged;
        DeleteAllTags(copy);
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(damaged.load(), 0);
    for (uint32_t n = 0; n < source.size(); ++n)
        EXPECT_TRUE(HasStamp(*source[n], n)) << n;
}

// A class derived from Tag is larger than a tag's block: it must not reach into the tags made
// after it.
TEST_F(TagStoreTest, DerivedTagIsMadeWholeAndFreedThroughATagPointer)
{
    struct Larger : Tag {
        std::array<uint64_t, 32> extra{};
    };
    std::unique_ptr<Tag> larger = std::make_unique<Larger>();
    TagPtrList after;
    for (uint32_t n = 0; n < 8; ++n) {
        after.push_back(std::make_unique<Tag>());
        Stamp(*after.back(), n);
    }
    static_cast<Larger&>(*larger).extra.fill(0xA5A5A5A5A5A5A5A5ULL);
    for (uint32_t n = 0; n < after.size(); ++n)
        EXPECT_TRUE(HasStamp(*after[n], n)) << n;
    for (uint64_t word : static_cast<Larger&>(*larger).extra)
        EXPECT_EQ(word, 0xA5A5A5A5A5A5A5A5ULL);
    larger.reset();  // the heap's block goes back to the heap, through the virtual destructor
}

// Loading a database again and again holds no more memory than the first load; freeing it
// gives memory back.
TEST_F(TagStoreTest, MemoryIsUsedAgainAndGivenBack)
{
    constexpr uint32_t kTags = 20000;  // several chunks' worth
    size_t heldFull = 0;
    size_t heldFreed = 0;
    for (int round = 0; round < 3; ++round) {
        TagPtrList list;
        for (uint32_t n = 0; n < kTags; ++n) {
            list.push_back(std::make_unique<Tag>());
            list.back()->index = n;
        }
        const size_t full = TagStoreBytesHeld();
        DeleteAllTags(list);
        const size_t freed = TagStoreBytesHeld();
        if (round == 0) {
            heldFull = full;
            heldFreed = freed;
            EXPECT_LT(freed, full);
        } else {
            EXPECT_EQ(full, heldFull) << round;
            EXPECT_EQ(freed, heldFreed) << round;
        }
    }
}

TagPtrList MakeStamped(uint32_t count)
{
    TagPtrList list;
    for (uint32_t n = 0; n < count; ++n) {
        list.push_back(std::make_unique<Tag>());
        Stamp(*list.back(), n);
    }
    return list;
}

// The chunks that hold the tags of `list`: two megabytes each, on a boundary of their size.
std::set<uintptr_t> ChunksOf(const TagPtrList& list)
{
    std::set<uintptr_t> chunks;
    for (const auto& tag : list)
        chunks.insert(reinterpret_cast<uintptr_t>(tag.get()) & ~((uintptr_t(2) << 20) - 1));
    return chunks;
}

// While a keep is alive, a list freed (on any thread) leaves its chunks with the store and the
// next list is made in them; keeps nest, and the end of the last one gives the spare chunks
// back, as a free does when no keep is alive.
TEST_F(TagStoreTest, KeptChunksAreUsedAgainAndGivenBackWhenTheLastKeepEnds)
{
    constexpr uint32_t kTags = 20000;  // several chunks' worth
    size_t heldFreed = 0;
    {
        TagPtrList list = MakeStamped(kTags);
        DeleteAllTags(list);
        heldFreed = TagStoreBytesHeld();
    }

    std::optional<TagStoreKeep> outer(std::in_place);
    TagPtrList first = MakeStamped(kTags);
    const size_t full = TagStoreBytesHeld();
    const std::set<uintptr_t> chunks = ChunksOf(first);
    ASSERT_GT(chunks.size(), 2u);
    ASSERT_LT(heldFreed, full);
    std::thread([&first] { DeleteAllTags(first); }).join();
    EXPECT_EQ(TagStoreBytesHeld(), full);
    {
        TagStoreKeep inner;
        TagPtrList second = MakeStamped(kTags);
        EXPECT_EQ(TagStoreBytesHeld(), full);
        const std::set<uintptr_t> again = ChunksOf(second);
        EXPECT_TRUE(std::includes(chunks.begin(), chunks.end(), again.begin(), again.end()));
        DeleteAllTags(second);
    }
    EXPECT_EQ(TagStoreBytesHeld(), full) << "the outer keep still keeps the chunks";
    outer.reset();
    EXPECT_EQ(TagStoreBytesHeld(), heldFreed);

    // A keep that ends with tags alive gives back only the chunks they do not need.
    std::optional<TagStoreKeep> keep(std::in_place);
    TagPtrList big = MakeStamped(kTags);
    DeleteAllTags(big);
    TagPtrList small = MakeStamped(100);
    keep.reset();
    EXPECT_LT(TagStoreBytesHeld(), full);
    for (uint32_t n = 0; n < small.size(); ++n)
        EXPECT_TRUE(HasStamp(*small[n], n)) << n;
    DeleteAllTags(small);
    EXPECT_EQ(TagStoreBytesHeld(), heldFreed);
}

// A copy of a list holds every field of every tag, the texts and tokens its own.
TEST_F(TagStoreTest, CopiedListKeepsEveryField)
{
    TagPtrList source;
    Tag* internal = Add(source, 3, "A_NAME_LONGER_THAN_THE_INLINE_ROOM", TAG_KIND_INTERNAL,
                        ASCII_STRING, TAG_IO_READ_ONLY);
    internal->charCount = 24;
    internal->hasInitialValue = 1;
    internal->retentive = 1;
    internal->initialText = "an initial text of some length";
    internal->useCount = 7;
    internal->usageCategory = 2;
    Tag* plc = Add(source, 9, "PUMP", TAG_KIND_PLC1, SIGNED_INT_32, TAG_IO_WRITE_ONLY);
    plc->address = "1-400017";
    const std::vector<uint8_t> longAddress(24, 0x5A);  // beyond the inline room
    plc->SetAddressBytes(uint32_t(longAddress.size()), longAddress.data());
    plc->initialValue = {1, 2, 3, 4};
    Tag* expression = Add(source, 12, "SUM", TAG_KIND_EXPRESSION, SIGNED_INT_32);
    expression->expressionText = "A_NAME_LONGER_THAN_THE_INLINE_ROOM+PUMP";
    expression->tokens.resize(3);
    expression->tokens[0].code = TOK_TAG;
    expression->tokens[0].value = 3;
    expression->tokens[0].name = "A_NAME_LONGER_THAN_THE_INLINE_ROOM";
    expression->tokens[1].code = TOK_ADD;
    expression->tokens[2].code = TOK_TAG;
    expression->tokens[2].value = 9;
    expression->tokens[2].name = "PUMP";
    expression->noDestination = 0;
    expression->destinationIndex = 9;
    expression->destinationName = "PUMP";

    TagPtrList copy;
    CopyTagList(source, copy);
    ASSERT_EQ(copy.size(), source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        const Tag& a = *source[i];
        const Tag& b = *copy[i];
        EXPECT_NE(&a, &b);
        EXPECT_TRUE(a == b) << i;  // index, name, address, types, kind, expression fields
        EXPECT_EQ(b.ioType, a.ioType) << i;
        EXPECT_EQ(b.charCount, a.charCount) << i;
        EXPECT_EQ(b.useCount, a.useCount) << i;
        EXPECT_EQ(b.usageCategory, a.usageCategory) << i;
        EXPECT_EQ(b.hasInitialValue, a.hasInitialValue) << i;
        EXPECT_EQ(b.retentive, a.retentive) << i;
        EXPECT_EQ(b.initialValue, a.initialValue) << i;
        EXPECT_EQ(b.initialText, a.initialText) << i;
        EXPECT_EQ(b.addressLength, a.addressLength) << i;
        EXPECT_EQ(b.addressBytes, a.addressBytes) << i;
        ASSERT_EQ(b.tokens.size(), a.tokens.size()) << i;
        for (size_t t = 0; t < a.tokens.size(); ++t) {
            EXPECT_EQ(b.tokens[t].code, a.tokens[t].code);
            EXPECT_EQ(b.tokens[t].value, a.tokens[t].value);
            EXPECT_EQ(b.tokens[t].name, a.tokens[t].name);
        }
    }
    // The copy's own texts and bytes: changing the source leaves it as it was.
    DeleteAllTags(source);
    EXPECT_EQ(copy[0]->name, "A_NAME_LONGER_THAN_THE_INLINE_ROOM");
    EXPECT_EQ(copy[1]->addressBytes, longAddress);
    EXPECT_EQ(copy[2]->tokens[0].name, "A_NAME_LONGER_THAN_THE_INLINE_ROOM");
}

}  // namespace
