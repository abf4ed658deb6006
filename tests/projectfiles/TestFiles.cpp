#include "TestFiles.h"

#include "FileUtil.h"

#include <zip.h>

#include <filesystem>
#include <fstream>

std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

std::string FreshFolder(const std::string& name)
{
    const std::string folder = PrivateTempFolder() + name + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

bool ReadZip(const std::string& path, std::vector<ZipEntry>& entries, std::string& why)
{
    entries.clear();
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        why = zip_error_strerror(&e);
        zip_error_fini(&e);
        return false;
    }
    bool whole = true;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count && whole; ++i) {
        ZipEntry e;
        // Read strictly by the format: a name without the UTF-8 flag would come back from
        // code page 437.
        const char* name = zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_STRICT);
        zip_file_t* file = name ? zip_fopen_index(zip, zip_uint64_t(i), 0) : nullptr;
        if (!file) {
            why = zip_strerror(zip);
            whole = false;
            break;
        }
        e.name = name;
        char piece[4096];
        zip_int64_t n = 0;
        while ((n = zip_fread(file, piece, sizeof piece)) > 0)
            e.data.append(piece, size_t(n));
        if (n < 0) {
            why = e.name + ": " + zip_file_strerror(file);  // the checksum among others
            whole = false;
        }
        zip_fclose(file);
        entries.push_back(e);
    }
    zip_discard(zip);
    return whole;
}
