#pragma once

#include "ModelResult.h"
#include "Tag.h"

#include <cstdint>
#include <string>
#include <vector>

// The project's tag database file (".mtd"), the read-back image of a marquee (".$ap") and
// the Think-n-Do map files: reading them into the project's tags and writing those tags. The
// project's tags are the list it is handed.
class TagFile {
public:
    explicit TagFile(TagPtrList& tags) : m_tags(tags) {}
    TagFile(const TagFile&) = delete;
    TagFile& operator=(const TagFile&) = delete;

    // Writes the project's tags (sorted by address first) to `path` as a whole; on any
    // failure the old file stays as it was and the result says why. The result also holds
    // what the sort had to tell (an option card without its library) on a success. With
    // `keepSameFile` a file that holds the very bytes of the save already is left as it is.
    ModelResult SaveTagDatabase(const std::string& path, bool keepSameFile = false);
    // The project's tag file. One that is there but failed to load is held as it is: the
    // tags in memory are not its tags, so it is written again only once the user made tags
    // (`tagsModified`, with tags in the project's list) or a later load of it worked.
    // `unchangedSinceRead`: the caller changed no tag since they were read, and knows of no
    // other change; inside a TagsAsReadScope, a file that still holds what this save would
    // write for them is then left as it is without being written again in memory.
    ModelResult SaveProjectTagDatabase(bool tagsModified, bool keepSameFile = false,
                                       bool unchangedSinceRead = false);
    // Replaces the project's tags with the tags of a tag database file or, with
    // `marqueeImage`, of a read-back image, whose PLCs are given by `imagePlcCodes` (PLC 1
    // maker, model, PLC 2 maker, model). A file that cannot be opened, or whose head cannot
    // be read, leaves the tags unchanged (false, with the message in `report`); a file that
    // ends early or holds a damaged record gives the tags read before it (true, with the
    // message). The records' own messages (addresses, an image's expressions) come first.
    bool LoadTagDatabase(const std::string& path, bool marqueeImage,
                         const uint8_t* imagePlcCodes, ModelResult& report);
    bool LoadProjectTagDatabase(ModelResult& report);
    // Whether `path` is, unchanged, the file the last load read these tags from, in their
    // order now, and holds every byte that a save of them to it writes under the PLCs now
    // selected: a save whose sort leaves the order and whose tags are unchanged since the
    // load would write the file as it is.
    bool HoldsTagsAsRead(const std::string& path) const;
    // Lets go of a held tag file when its project is released.
    static void ReleaseHeldProjectTagFile();

    // ---- Think-n-Do map import (MapImport.cpp) ----
    // Imports the map file's tags of PLC `plcIndex` into the project's tags; *report receives
    // the text for the log viewer ("" when there is nothing to show). A file that cannot be
    // read, has no map header or no line after it fails with its message ("Error T10", the
    // invalid and the empty map file); an empty path fails without one.
    ModelResult ImportMapFile(const std::string& path, int plcIndex, std::string* report);
    // Reads the map file's tags into the list of read map tags.
    ModelResult ReadMapFile(const std::string& path, std::string* readLog, int plcIndex);
    // Adds the read map tags that the project lacks to the project's tags.
    void AddMapTagsToDatabase(std::string* log);

private:
    // SaveTagDatabase; with `tagsAsRead` (the tags are unchanged since the last load read them)
    // a file that holds what the save writes already is found so without encoding the tags.
    ModelResult Save(const std::string& path, bool keepSameFile, bool tagsAsRead);

    TagPtrList& m_tags;
    TagPtrList m_mapTags;
};

// While one lives, the project's tags change only where their changer says so: the opening
// of a project holds one from the load of its tags to the conversion of their addresses, so
// that a conversion that changed no tag leaves a tag file that holds them as they are.
class TagsAsReadScope {
public:
    TagsAsReadScope();
    ~TagsAsReadScope();
    TagsAsReadScope(const TagsAsReadScope&) = delete;
    TagsAsReadScope& operator=(const TagsAsReadScope&) = delete;
};

// True when `image` is a whole tag database image as a marquee returns it: the 12-byte head
// (highest index, internal count, PLC 1 count and address size, PLC 2 count and address size,
// expression count) and exactly the records it counts, each address of the head's size, each
// expression ending in its end code and each name in a 0 byte. Shows nothing.
bool IsWholeMarqueeTagImage(const std::vector<uint8_t>& image);

// True when `line` (without its line end) is the first line of a Think-n-Do map file.
bool IsMapFileHeader(const std::string& line);
