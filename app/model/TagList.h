#pragma once

#include <memory>
#include <vector>

class Tag;

// A list of tags that owns them (the tag database, a working copy, an import list).
using TagPtrList = std::vector<std::unique_ptr<Tag>>;
