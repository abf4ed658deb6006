#pragma once

#include <cstddef>

// Tags made with new live in a store of their own (Tag::operator new): blocks of one tag each,
// cut from chunks of a megabyte, so that a database of thousands of tags is made and freed
// without a heap block per tag. The bytes of the chunks the store holds now.
size_t TagStoreBytesHeld();
