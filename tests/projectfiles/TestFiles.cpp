#include "TestFiles.h"

#include "FileUtil.h"

#include <zlib.h>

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

namespace {

uint32_t Le(const std::string& b, size_t at, int width)
{
    uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}

bool Inflate(const std::string& in, std::string& out)
{
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
        return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    char buf[4096];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.append(buf, sizeof buf - zs.avail_out);
    }
    inflateEnd(&zs);
    return rc == Z_STREAM_END && zs.avail_in == 0;
}

} // namespace

bool ReadZip(const std::string& path, std::vector<ZipEntry>& entries, std::string& why)
{
    entries.clear();
    const std::string b = ReadBytes(path);
    if (b.size() < 22 || b.compare(b.size() - 22, 4, "PK\x05\x06") != 0) {
        why = "no end record at the end";
        return false;
    }
    const size_t end = b.size() - 22;
    const uint32_t count = Le(b, end + 10, 2);
    const uint32_t cdSize = Le(b, end + 12, 4);
    size_t at = Le(b, end + 16, 4);
    if (Le(b, end + 8, 2) != count || at + cdSize != end || Le(b, end + 20, 2) != 0) {
        why = "end record does not match the central directory";
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 46 > end || b.compare(at, 4, "PK\x01\x02") != 0) {
            why = "bad central header";
            return false;
        }
        ZipEntry e;
        e.method = static_cast<uint16_t>(Le(b, at + 10, 2));
        e.time = static_cast<uint16_t>(Le(b, at + 12, 2));
        e.date = static_cast<uint16_t>(Le(b, at + 14, 2));
        e.crc = Le(b, at + 16, 4);
        e.compressedSize = Le(b, at + 20, 4);
        e.size = Le(b, at + 24, 4);
        const uint32_t nameLen = Le(b, at + 28, 2);
        const uint32_t extra = Le(b, at + 30, 2) + Le(b, at + 32, 2);
        e.externalAttr = Le(b, at + 38, 4);
        const uint32_t local = Le(b, at + 42, 4);
        e.name = b.substr(at + 46, nameLen);
        at += 46 + nameLen + extra;
        if (local + 30 > b.size() || b.compare(local, 4, "PK\x03\x04") != 0) {
            why = "bad local header";
            return false;
        }
        e.localCrc = Le(b, local + 14, 4);
        e.localCompressed = Le(b, local + 18, 4);
        e.localSize = Le(b, local + 22, 4);
        const uint32_t localName = Le(b, local + 26, 2);
        const uint32_t dataAt = local + 30 + localName + Le(b, local + 28, 2);
        e.localName = b.substr(local + 30, localName);
        if (dataAt + e.compressedSize > b.size()) {
            why = "data past the end";
            return false;
        }
        const std::string packed = b.substr(dataAt, e.compressedSize);
        if (e.method == 8 ? !Inflate(packed, e.data) : (e.data = packed, false)) {
            why = "bad deflate stream";
            return false;
        }
        entries.push_back(e);
    }
    return true;
}
