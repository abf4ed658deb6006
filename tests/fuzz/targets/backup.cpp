// The project backup archive: the project's files (its name and their bytes from the input)
// kept in the archive, which holds each one under its name, with its bytes, in the project's
// order; a name in UTF-8 reads back as UTF-8 by the format's own rule.
#include "AppGlobals.h"
#include "FuzzSupport.h"
#include "ProjectBackup.h"

#include <zip.h>

#include <filesystem>
#include <utility>
#include <vector>

namespace {

// The files of a project, in the order the backup keeps them.
const char* const kExtensions[] = {".grq", ".mtd", ".mmd", ".mad", ".atr", ".mpo", ".ats", ".grp"};

// Each entry's name (as stored, and as the format's rule reads it, and as libzip guesses it)
// and bytes; false when the archive cannot be read whole.
struct Entry {
    std::string raw, strict, guessed, bytes;
};
bool ReadArchive(const std::string& path, std::vector<Entry>& entries)
{
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
    if (!zip)
        return false;
    bool whole = true;
    for (zip_uint64_t i = 0; whole && i < zip_uint64_t(zip_get_num_entries(zip, 0)); ++i) {
        Entry e;
        const char* raw = zip_get_name(zip, i, ZIP_FL_ENC_RAW);
        e.raw = raw ? raw : "";
        const char* strict = zip_get_name(zip, i, ZIP_FL_ENC_STRICT);
        e.strict = strict ? strict : "";
        const char* guessed = zip_get_name(zip, i, ZIP_FL_ENC_GUESS);
        e.guessed = guessed ? guessed : "";
        zip_file_t* file = zip_fopen_index(zip, i, 0);
        whole = file != nullptr;
        char piece[4096];
        zip_int64_t n = 0;
        while (file && (n = zip_fread(file, piece, sizeof piece)) > 0)
            e.bytes.append(piece, size_t(n));
        whole = whole && n == 0;
        if (file)
            zip_fclose(file);
        entries.push_back(std::move(e));
    }
    zip_discard(zip);
    return whole;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Quiet();
    // The input: the project's name up to the first line feed, then the files' bytes, each
    // ended by a zero byte; files past the input's end are missing.
    std::string_view in = fuzz::Bytes(data, size);
    const size_t eol = in.find('\n');
    if (eol == std::string_view::npos || eol == 0 || eol > 200)
        return 0;
    const std::string name(in.substr(0, eol));
    if (name.find_first_of(std::string_view("/\0", 2)) != std::string::npos)
        return 0;
    in.remove_prefix(eol + 1);

    const std::string project = fuzz::Folder() + "/project/";
    std::filesystem::remove_all(project);
    std::filesystem::create_directories(project);
    std::vector<std::pair<std::string, std::string>> files;
    for (const char* ext : kExtensions) {
        if (in.empty() && !files.empty())
            break;
        const size_t end = in.find('\0');
        files.emplace_back(name + ext, std::string(in.substr(0, end)));
        in.remove_prefix(end == std::string_view::npos ? in.size() : end + 1);
        fuzz::WriteFile("project/" + files.back().first, files.back().second);
    }

    g_strTempFolder = fuzz::Folder() + "/";
    fuzz::Check(BackupProjectToZip(project + name + ".grq", "work.lcm").Ok(),
                "backup: readable project files were not all kept");
    std::vector<Entry> entries;
    fuzz::Check(ReadArchive(BackupArchivePath("work.lcm"), entries),
                "backup: the archive does not read back whole");
    fuzz::Check(entries.size() == files.size(), "backup: not one entry for each file");
    for (size_t i = 0; i < entries.size(); ++i) {
        fuzz::Check(entries[i].raw == files[i].first, "backup: an entry has another name");
        fuzz::Check(entries[i].bytes == files[i].second, "backup: an entry has other bytes");
        // A name that is UTF-8 carries the flag: the format's rule reads it as libzip's guess
        // does (without the flag it would be read in code page 437).
        fuzz::Check(entries[i].strict == entries[i].guessed,
                    "backup: a UTF-8 name is stored without the UTF-8 flag");
    }
    return 0;
}
