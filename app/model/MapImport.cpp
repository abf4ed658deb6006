// Think-n-Do map files: the header check, the tags added to the tag database and the report
// of the import.
#include "FileUtil.h"
#include "FormatString.h"
#include "ModelStrings.h"
#include "TagDatabase.h"
#include "TagFile.h"
#include "TagLoadJobs.h"
#include "Text8.h"

namespace {

struct MapHeader {
    const char* text;
    int separators;
};

const MapHeader kMapHeaders[] = {
    {"RTID MAP V1.0", 4}, {"RTID MAP V6.0", 8}, {"RTID MAP V6.1", 8},
    {"RTID MAP V6.2", 8}, {"RTID MAP V6.3", 8},
};

const char* const kCrLf = "\r\n";

MapImportJobRunner& JobRunner() {
    static MapImportJobRunner runner;
    return runner;
}

MapImportLogViewer& LogViewer() {
    static MapImportLogViewer viewer;
    return viewer;
}

std::string RefusedEntry(int number, const std::string& lead, const std::string& address,
                         const char* reason) {
    return FormatString("%d ) ", number) + lead + "and Address " + address +
           "  -- Unable to add to TagData Base." + kCrLf + "Reason: " + reason + kCrLf +
           kCrLf;
}

} // namespace

bool IsMapFileHeader(const std::string& line) {
    for (const MapHeader& header : kMapHeaders)
        if (line == header.text)
            return true;
    return false;
}

ModelResult TagFile::ReadMapFile(const std::string& path, std::string* readLog, int plcIndex) {
    if (path.empty())
        return ModelResult::Failure();
    std::string text;
    if (!ReadWholeFile(path, text))
        return MakeModelMessage(IDS_TAG_FILE_OPEN_FAILED, MB_ICONERROR);
    size_t position = 0;
    std::string line;
    int separators = 0;
    if (NextTextLine(text, &position, &line))
        for (const MapHeader& header : kMapHeaders)
            if (line == header.text)
                separators = header.separators;
    if (separators == 0)
        return MakeModelMessage(IDS_MAP_FILE_INVALID, MB_ICONERROR);
    if (!NextTextLine(text, &position, &line))
        return MakeModelMessage(IDS_MAP_FILE_NO_DATA, MB_ICONERROR, PathToText(path));
    MAP_IMPORT_JOB job;
    job.text = &text;
    job.position = position;
    job.separators = separators;
    job.plcIndex = plcIndex;
    job.log = readLog;
    job.target = &m_mapTags;
    ModelResult told;
    if (JobRunner()) {
        JobRunner()(job);
    } else {
        ModelResult checks;
        job.report = &checks;
        ImportMapLines(job, nullptr);
        told.AddNotices(checks);
    }
    return told;
}

void TagFile::AddMapTagsToDatabase(std::string* log) {
    std::string scratch;
    std::string& out = log ? *log : scratch;
    uint32_t highest = 0;
    TagDatabase(m_tags).CountTags(false, nullptr, nullptr, nullptr, nullptr, &highest);
    int entry = 0;
    for (const auto& tag : m_mapTags) {
        bool present = false;
        for (const auto& existing : m_tags) {
            if (EqualsNoCase8(existing->name, tag->name)) {
                present = true;
                out += RefusedEntry(++entry, "Tag with TagName " + tag->name + " ", tag->address,
                                    "Tag is already there in existing TagData Base.");
            }
        }
        if (present)
            continue;
        if (highest < kMaxTagIndex) {
            auto copy = std::make_unique<Tag>(*tag);
            copy->index = ++highest;
            m_tags.push_back(std::move(copy));
        } else {
            out += RefusedEntry(++entry, tag->name + "  ", tag->address, "Maximum Limit reached.");
        }
    }
}

ModelResult TagFile::ImportMapFile(const std::string& path, int plcIndex, std::string* report) {
    if (report)
        report->clear();
    DeleteAllTags(m_mapTags);
    std::string readLog;
    std::string addLog;
    ModelResult read = ReadMapFile(path, &readLog, plcIndex);
    if (!read)
        return read;
    AddMapTagsToDatabase(&addLog);
    DeleteAllTags(m_mapTags);
    if (readLog.empty() && addLog.empty())
        return read;
    std::string scratch;
    std::string* out = report ? report : &scratch;
    {
        *out = std::string("Reading From MapFile...") + kCrLf + kCrLf + readLog +
                  "Reading done." + kCrLf + kCrLf + std::string(68, '=') + kCrLf +
                  kCrLf + "Adding Tags to TagDataBase..." + kCrLf + kCrLf + addLog +
                  "Adding Tags to TagDataBase Over." + kCrLf + kCrLf;
    }
    if (LogViewer())
        LogViewer()(*out);
    return read;
}

void SetMapImportWindows(MapImportJobRunner runJob, MapImportLogViewer showLog) {
    JobRunner() = std::move(runJob);
    LogViewer() = std::move(showLog);
}
