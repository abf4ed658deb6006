#pragma once

#include <cstddef>

// Tags made with new live in a store of their own (Tag::operator new): blocks of one tag each,
// cut from chunks of two megabytes, so that a database of thousands of tags is made and freed
// without a heap block per tag.
#ifdef LUMICADE_TEST_SEAMS
// Test seam: the bytes of the chunks the store holds now.
size_t TagStoreBytesHeld();
#endif

// Holds the store for this thread while it makes or frees a whole list of tags, so that the
// tags do not each lock it; other threads wait for the store meanwhile. Only for work that
// waits on no other thread. Batches nest.
class TagStoreBatch {
public:
    TagStoreBatch();
    ~TagStoreBatch();
    TagStoreBatch(const TagStoreBatch&) = delete;
    TagStoreBatch& operator=(const TagStoreBatch&) = delete;

private:
    bool m_holds;
};

// While any of these is alive (on any thread), the store keeps the chunks that become empty,
// so that tags freed and then made again, as a project's open does when it loads its tags a
// second time, go into memory already in use rather than fresh pages. When the last one ends,
// the empty chunks beyond what the tags alive need go back to the heap, as they do on every
// free outside such a scope. These nest.
class TagStoreKeep {
public:
    TagStoreKeep();
    ~TagStoreKeep();
    TagStoreKeep(const TagStoreKeep&) = delete;
    TagStoreKeep& operator=(const TagStoreKeep&) = delete;
};
