// Where tags live: blocks of sizeof(Tag) bytes cut from chunks of two megabytes.
#include "TagStore.h"

#include "MemoryHints.h"
#include "Tag.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

// AddressSanitizer sees a freed block as freed: gcc tells it by __SANITIZE_ADDRESS__, clang by
// __has_feature(address_sanitizer).
#if defined(__SANITIZE_ADDRESS__)
#define TAG_STORE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAG_STORE_ASAN 1
#endif
#endif

#ifdef TAG_STORE_ASAN
#include <sanitizer/asan_interface.h>
#define TAG_STORE_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define TAG_STORE_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define TAG_STORE_POISON(block, size) ((void)(block), (void)(size))
#define TAG_STORE_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

// Under valgrind each block is a heap block of its own: a tag read after it was freed, or
// never freed, is reported as for any other heap object.
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#else
#define VALGRIND_MALLOCLIKE_BLOCK(block, size, redzone, zeroed) ((void)0)
#define VALGRIND_FREELIKE_BLOCK(block, redzone) ((void)0)
#define VALGRIND_MAKE_MEM_NOACCESS(block, size) ((void)0)
#define VALGRIND_MAKE_MEM_UNDEFINED(block, size) ((void)0)
#endif

namespace {

constexpr size_t kBlockBytes = sizeof(Tag);
// Chunks lie on a boundary of their own size, so that a block's chunk is its address with the
// low bits cleared. Two megabytes: the size of a huge page, so that a chunk's memory can be
// backed by one (a database of 30,000 tags is some 8 MB, first touched as it loads).
constexpr size_t kChunkBytes = size_t(2) << 20;
// A chunk opens with which of its blocks are free, then holds the blocks.
constexpr size_t kWordBits = 64;
constexpr size_t kBlocksGuess = kChunkBytes / kBlockBytes;
constexpr size_t kWords = (kBlocksGuess + kWordBits - 1) / kWordBits;
constexpr size_t kHeadBytes = (kWords * 8 + 16 + 63) / 64 * 64;
constexpr size_t kBlocks = (kChunkBytes - kHeadBytes) / kBlockBytes;
static_assert(kBlocks <= kWords * kWordBits && kBlocks > 1000);
// Every block is aligned for a tag; a tag that needed more than the heap's alignment would
// be made through an aligned operator new, which the store does not offer.
static_assert(alignof(Tag) <= alignof(std::max_align_t) && kHeadBytes % alignof(std::max_align_t) == 0 &&
              kBlockBytes % alignof(Tag) == 0);

struct ChunkHead {
    uint64_t freeBits[kWords];  // a bit for each block, set while the block is free
    uint32_t freeCount;
    uint32_t firstWord;  // no free block lies in a word before this one
    size_t position;     // in the store's list of chunks
};
static_assert(sizeof(ChunkHead) <= kHeadBytes);

ChunkHead* ChunkOf(const void* block)
{
    return reinterpret_cast<ChunkHead*>(reinterpret_cast<uintptr_t>(block) & ~(kChunkBytes - 1));
}
std::byte* BlocksOf(ChunkHead* chunk)
{
    return reinterpret_cast<std::byte*>(chunk) + kHeadBytes;
}

// The blocks of the tags. A tag is made in the free block of the lowest address, so that a list
// made after another was freed lies in memory in the order it is made, as a fresh one would;
// a chunk whose blocks are all free goes back to the heap once the empty chunks could hold more
// tags than are alive (at least one is kept), unless a TagStoreKeep is alive: then the empty
// chunks stay until the last keep ends. Any thread may make and free tags.
class TagBlocks {
public:
    // The store is locked by this thread's TagStoreBatch: a tag needs no lock of its own.
    static thread_local bool t_batch;

    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }

    void* Take()
    {
        const std::unique_lock<std::mutex> lock = Hold();
        ChunkHead* chunk = nullptr;
        while (m_lowest < m_chunks.size() && m_chunks[m_lowest]->freeCount == 0)
            ++m_lowest;
        if (m_lowest < m_chunks.size())
            chunk = m_chunks[m_lowest];
        else
            chunk = AddChunk();
        uint32_t word = chunk->firstWord;
        while (chunk->freeBits[word] == 0)
            ++word;
        chunk->firstWord = word;
        const unsigned bit = unsigned(std::countr_zero(chunk->freeBits[word]));
        chunk->freeBits[word] &= chunk->freeBits[word] - 1;
        if (chunk->freeCount-- == kBlocks)
            --m_empty;
        ++m_taken;
        std::byte* block = BlocksOf(chunk) + (word * kWordBits + bit) * kBlockBytes;
        TAG_STORE_UNPOISON(block, kBlockBytes);
        VALGRIND_MALLOCLIKE_BLOCK(block, kBlockBytes, 0, 0);
        return block;
    }

    void Give(void* block)
    {
        const std::unique_lock<std::mutex> lock = Hold();
        ChunkHead* chunk = ChunkOf(block);
        const size_t n = size_t(static_cast<std::byte*>(block) - BlocksOf(chunk)) / kBlockBytes;
        const uint32_t word = uint32_t(n / kWordBits);
        const uint64_t mask = uint64_t(1) << (n % kWordBits);
        if (chunk->freeBits[word] & mask)
            std::abort();  // freed twice: the heap stops the program too
        VALGRIND_FREELIKE_BLOCK(block, 0);
        TAG_STORE_POISON(block, kBlockBytes);
        chunk->freeBits[word] |= mask;
        chunk->firstWord = std::min(chunk->firstWord, word);
        m_lowest = std::min(m_lowest, chunk->position);
        --m_taken;
        if (++chunk->freeCount == kBlocks) {
            ++m_empty;
            if (m_keeps == 0)
                ReleaseSpareChunks();
        }
    }

    void Keep()
    {
        const std::unique_lock<std::mutex> lock = Hold();
        ++m_keeps;
    }

    void EndKeep()
    {
        const std::unique_lock<std::mutex> lock = Hold();
        if (--m_keeps == 0)
            ReleaseSpareChunks();
    }

    size_t BytesHeld()
    {
        const std::unique_lock<std::mutex> lock = Hold();
        return m_chunks.size() * kChunkBytes;
    }

private:
    // The store's lock, unless this thread's batch holds it already.
    std::unique_lock<std::mutex> Hold()
    {
        std::unique_lock<std::mutex> lock(m_lock, std::defer_lock);
        if (!t_batch)
            lock.lock();
        return lock;
    }

    ChunkHead* AddChunk()
    {
        void* memory = ::operator new(kChunkBytes, std::align_val_t(kChunkBytes));
        AdviseHugePages(memory, kChunkBytes);
        auto* chunk = new (memory) ChunkHead{};
        chunk->freeCount = uint32_t(kBlocks);
        for (size_t n = 0; n < kBlocks; ++n)
            chunk->freeBits[n / kWordBits] |= uint64_t(1) << (n % kWordBits);
        TAG_STORE_POISON(BlocksOf(chunk), kChunkBytes - kHeadBytes);
        VALGRIND_MAKE_MEM_NOACCESS(BlocksOf(chunk), kChunkBytes - kHeadBytes);
        // The chunks stay in the order of their addresses.
        m_chunks.insert(std::upper_bound(m_chunks.begin(), m_chunks.end(), chunk), chunk);
        Renumber();
        ++m_empty;
        return chunk;
    }

    // Empty chunks beyond those that could hold the tags alive once more go back to the heap.
    void ReleaseSpareChunks()
    {
        const size_t keep = std::max<size_t>(1, (m_taken + kBlocks - 1) / kBlocks);
        if (m_empty <= keep)
            return;
        // From the highest address down, so that the low chunks, made first, stay.
        for (size_t i = m_chunks.size(); i-- > 0 && m_empty > keep;) {
            ChunkHead* chunk = m_chunks[i];
            if (chunk->freeCount != kBlocks)
                continue;
            m_chunks.erase(m_chunks.begin() + std::ptrdiff_t(i));
            --m_empty;
            TAG_STORE_UNPOISON(BlocksOf(chunk), kChunkBytes - kHeadBytes);
            VALGRIND_MAKE_MEM_UNDEFINED(BlocksOf(chunk), kChunkBytes - kHeadBytes);
            chunk->~ChunkHead();
            ::operator delete(chunk, kChunkBytes, std::align_val_t(kChunkBytes));
        }
        Renumber();
        m_lowest = 0;
    }

    void Renumber()
    {
        for (size_t i = 0; i < m_chunks.size(); ++i)
            m_chunks[i]->position = i;
        m_lowest = 0;
    }

    std::mutex m_lock;
    std::vector<ChunkHead*> m_chunks;  // by address
    size_t m_lowest = 0;  // no free block lies in a chunk before this one
    size_t m_taken = 0;   // blocks in use
    size_t m_empty = 0;   // chunks with every block free
    size_t m_keeps = 0;   // TagStoreKeep scopes alive: empty chunks are not given back
};

thread_local bool TagBlocks::t_batch = false;

// Never destroyed: tags owned by static objects are freed after every other static is gone.
TagBlocks& Blocks()
{
    static TagBlocks* blocks = new TagBlocks;
    return *blocks;
}

}  // namespace

void* Tag::operator new(std::size_t size)
{
    // A class derived from Tag has a size of its own: the heap makes it.
    if (size != kBlockBytes)
        return ::operator new(size);
    return Blocks().Take();
}

void Tag::operator delete(void* tag, std::size_t size) noexcept
{
    if (!tag)
        return;
    if (size != kBlockBytes) {
        ::operator delete(tag, size);
        return;
    }
    Blocks().Give(tag);
}

TagStoreBatch::TagStoreBatch() : m_holds(!TagBlocks::t_batch)
{
    if (m_holds) {
        Blocks().Lock();
        TagBlocks::t_batch = true;
    }
}

TagStoreBatch::~TagStoreBatch()
{
    if (m_holds) {
        TagBlocks::t_batch = false;
        Blocks().Unlock();
    }
}

TagStoreKeep::TagStoreKeep()
{
    Blocks().Keep();
}

TagStoreKeep::~TagStoreKeep()
{
    Blocks().EndKeep();
}

#ifdef LUMICADE_TEST_SEAMS
size_t TagStoreBytesHeld()
{
    return Blocks().BytesHeld();
}
#endif
