#pragma once

#include "Tag.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class ByteFile;

// The two long jobs of the tag model, as plain functions: the long-job dialog runs them and
// shows what they report through the progress callback.

// What a long job shows: a title, a status line, a detail line and a bar.
struct LONG_JOB_STATUS {
    std::string title;
    std::string status;
    std::string detail;
    size_t position = 0;
    size_t range = 100;
    bool percentText = false; // the bar shows "%d%%" of its position
};
using LongJobProgress = std::function<void(const LONG_JOB_STATUS&)>;

// Job 1: the records of a tag database file or read-back image.
struct TAG_LOAD_JOB {
    ByteFile* file = nullptr; // positioned at the first record
    bool marqueeImage = false;
    int version = 2; // file format version (ignored for an image)
    uint32_t internalTags = 0;
    uint32_t plc1Tags = 0;
    uint32_t plc2Tags = 0;
    uint32_t expressionTags = 0;
    // When set, handed each record read: the tag it gave and the record's bytes.
    std::function<void(const Tag&, const uint8_t* record, size_t length)> seeRecord;
};
// Reads the records in the order internal, PLC 1, PLC 2, expression tags, each taking its
// kind from that position, after letting a register-map plug-in reset its rebuilding.
// `tags` (the project's tags) are replaced by the tags read, with every expression tag
// refreshed: all that the counts promise, or those before the end of the file or before a
// record that is cut short or damaged. True when every promised record was read. What the records
// have to tell the user (address rebuilds, an image's expressions) goes to `report`, in record
// order.
bool BuildTagDatabase(TagPtrList& tags, const TAG_LOAD_JOB& job, const LongJobProgress& progress,
                      ModelResult& report);
// The progress that the tag database file load reports to (none by default); the shell
// shows it in its progress window.
void SetTagDatabaseLoadProgress(LongJobProgress progress);

// Job 2: the tag lines of a Think-n-Do map file.
struct MAP_IMPORT_JOB {
    const std::string* text = nullptr; // the whole file
    size_t position = 0;               // the start of the first tag line
    int separators = 4;                // commas per tag line
    int plcIndex = 1;
    std::string* log = nullptr;    // receives the entries of refused lines
    TagPtrList* target = nullptr; // receives the tags
    // Receives what the address checks tell the user (the option card's failure); the
    // window that runs the job shows it.
    ModelResult* report = nullptr;
};
// Turns each line into a tag of PLC `plcIndex` (an address the plug-in refuses makes an
// internal tag); lines that cannot be used are logged and skipped.
void ImportMapLines(const MAP_IMPORT_JOB& job, const LongJobProgress& progress);

// How a map import reaches the user: `runJob` runs job 2 in the long-job window (and shows
// what the job's report then holds), `showLog`
// shows the import's log in the log viewer. The exchange installs both; without them the
// job runs without a window and the log is only handed back to the caller.
using MapImportJobRunner = std::function<void(const MAP_IMPORT_JOB&)>;
using MapImportLogViewer = std::function<void(const std::string&)>;
void SetMapImportWindows(MapImportJobRunner runJob, MapImportLogViewer showLog);
