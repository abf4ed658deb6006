#include "Ledger.h"

#include "FileUtil.h"
#include "MessageBox.h"

#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

// Layout of the single file (all numbers little-endian):
//   header:  0 "LUMIPACK", 8 u16 format version (1), 10 u16 program kind, 12 u16 entry
//            count, 14 u16 reserved (0)
//   entries: 0 u8 role, 1 three reserved zero bytes, 4 u32 size, 8 u32 CRC-32, 12 the bytes
// The file ends right after the last entry.
const char kMagic[8] = {'L', 'U', 'M', 'I', 'P', 'A', 'C', 'K'};
constexpr uint16_t kFormatVersion = 1;
constexpr size_t kHeaderSize = 16;
constexpr size_t kEntryHeaderSize = 12;

// Roles of the entries: the project's attributes file, then the file kinds of the project.
constexpr uint8_t kRoleAttributes = 0xFF;
struct Role {
    uint8_t code;
    const char* extension;  // nullptr: the project path itself
};
const Role kRoles[] = {
    {kRoleAttributes, nullptr}, {2, ".mtd"}, {4, ".mad"}, {3, ".mmd"},
    {13, ".grp"},               {5, ".mpo"}, {0, ".atr"}, {11, ".ats"},
};
// Working copies of the PLC attributes files: removed with the project, never packed.
const char* const kWorkingCopies[] = {".$tr", ".$ts"};

int g_programKind = 0;

std::string WithExtension(const std::string& projectPath, const char* extension)
{
    if (extension == nullptr)
        return projectPath;
    const size_t slash = projectPath.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = projectPath.find_last_of('.');
    const size_t stemEnd = (dot != std::string::npos && dot >= nameStart) ? dot : projectPath.size();
    return projectPath.substr(0, stemEnd) + extension;
}

const Role* FindRole(uint8_t code)
{
    for (const Role& role : kRoles)
        if (role.code == code)
            return &role;
    return nullptr;
}

bool SamePath(const std::string& a, const std::string& b)
{
    std::error_code ec1, ec2;
    const auto ca = std::filesystem::weakly_canonical(a, ec1);
    const auto cb = std::filesystem::weakly_canonical(b, ec2);
    if (ec1 || ec2)
        return a == b;
    return ca == cb;
}

// True when the single file would be one of the project's own files.
bool PathsClash(const std::string& singleFilePath, const std::string& projectPath)
{
    for (const Role& role : kRoles)
        if (SamePath(singleFilePath, WithExtension(projectPath, role.extension)))
            return true;
    return false;
}

uint32_t Crc32(const std::string& bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* p = reinterpret_cast<const Bytef*>(bytes.data());
    size_t left = bytes.size();
    while (left > 0) {
        const uInt n = left > 0x40000000u ? 0x40000000u : static_cast<uInt>(left);
        crc = crc32(crc, p, n);
        p += n;
        left -= n;
    }
    return static_cast<uint32_t>(crc);
}

void PutLe(std::string& out, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint32_t GetLe(const std::string& in, size_t at, int width)
{
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(in[at + static_cast<size_t>(i)]);
    return value;
}

void ReportError(const std::string& what, const std::string& path, int error)
{
    std::string text = what + " \"" + PathToText(path) + "\"";
    if (error != 0)
        text += ": " + PathToText(std::strerror(error));
    Prompt(text + ".", MB_OK | MB_ICONERROR);
}

void ReportDamaged(const std::string& path)
{
    Prompt("The project file \"" + PathToText(path) + "\" is damaged and cannot be opened.",
           MB_OK | MB_ICONERROR);
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

struct Entry {
    const Role* role;
    size_t offset;
    uint32_t size;
};

// Checks the whole single file and lists its entries; false when anything does not fit.
bool ParsePack(const std::string& pack, std::vector<Entry>& entries)
{
    entries.clear();
    if (pack.size() < kHeaderSize || std::memcmp(pack.data(), kMagic, sizeof kMagic) != 0 ||
        GetLe(pack, 8, 2) != kFormatVersion || GetLe(pack, 14, 2) != 0)
        return false;
    const uint32_t count = GetLe(pack, 12, 2);
    if (count == 0 || count > std::size(kRoles))
        return false;
    bool seen[256] = {};
    size_t at = kHeaderSize;
    for (uint32_t i = 0; i < count; ++i) {
        if (pack.size() - at < kEntryHeaderSize)
            return false;
        const auto code = static_cast<uint8_t>(pack[at]);
        const Role* role = FindRole(code);
        if (role == nullptr || seen[code] || GetLe(pack, at + 1, 3) != 0)
            return false;
        seen[code] = true;
        const uint32_t size = GetLe(pack, at + 4, 4);
        const uint32_t crc = GetLe(pack, at + 8, 4);
        at += kEntryHeaderSize;
        if (pack.size() - at < size)
            return false;
        if (Crc32(pack.substr(at, size)) != crc)
            return false;
        entries.push_back({role, at, size});
        at += size;
    }
    return at == pack.size() && seen[kRoleAttributes];
}

} // namespace

void Ledger::SetProgramLoader(int kind) { g_programKind = kind; }

bool Ledger::CreateSingleFormatFile(std::string projectPath, std::string singleFilePath)
{
    if (projectPath.empty() || singleFilePath.empty() || PathsClash(singleFilePath, projectPath))
        return false;

    std::string pack(kMagic, sizeof kMagic);
    PutLe(pack, kFormatVersion, 2);
    PutLe(pack, static_cast<uint32_t>(g_programKind) & 0xFFFF, 2);
    PutLe(pack, 0, 2);  // entry count, filled in below
    PutLe(pack, 0, 2);
    uint32_t count = 0;
    for (const Role& role : kRoles) {
        const std::string path = WithExtension(projectPath, role.extension);
        if (!Exists(path)) {
            if (role.code == kRoleAttributes) {
                ReportError("Unable to read the project file", path, ENOENT);
                return false;
            }
            continue;  // a file the project does not have
        }
        std::string bytes;
        if (!ReadWholeFile(path, bytes)) {
            ReportError("Unable to read the project file", path, errno);
            return false;
        }
        if (bytes.size() > 0xFFFFFFFFu) {
            ReportError("Unable to read the project file", path, EFBIG);
            return false;
        }
        pack.push_back(static_cast<char>(role.code));
        PutLe(pack, 0, 3);
        PutLe(pack, static_cast<uint32_t>(bytes.size()), 4);
        PutLe(pack, Crc32(bytes), 4);
        pack += bytes;
        ++count;
    }
    pack[12] = static_cast<char>(count & 0xFF);
    pack[13] = static_cast<char>(count >> 8);

    // A project saved again without a change packs to the very bytes on disk: the file is left
    // as it is rather than written and flushed again.
    if (!WriteFileAtomicUnlessSame(singleFilePath, pack)) {
        ReportError("Unable to write the project file", singleFilePath, errno);
        return false;
    }
    return true;
}

bool Ledger::CreateProjectFilesFromSingleFileFormat(std::string singleFilePath,
                                                     std::string projectPath)
{
    if (projectPath.empty() || singleFilePath.empty() || PathsClash(singleFilePath, projectPath))
        return false;

    std::string pack;
    if (!ReadWholeFile(singleFilePath, pack)) {
        ReportError("Unable to read the project file", singleFilePath, errno);
        return false;
    }
    std::vector<Entry> entries;
    if (!ParsePack(pack, entries)) {
        ReportDamaged(singleFilePath);
        return false;
    }

    // Every file goes to a temporary name first; only when all of them are written do they
    // replace the project's files, so a failure (a full disk) leaves the old files whole.
    std::vector<std::pair<std::string, std::string>> staged;  // temporary, final name
    auto dropStaged = [&staged] {
        for (const auto& s : staged)
            ::unlink(s.first.c_str());
    };
    for (const Entry& entry : entries) {
        const std::string path = WithExtension(projectPath, entry.role->extension);
        const std::string temp =
            WriteFileBeside(path, std::string_view(pack).substr(entry.offset, entry.size));
        if (temp.empty()) {
            const int error = errno;
            dropStaged();
            ReportError("Unable to write the project file", path, error);
            return false;
        }
        staged.emplace_back(temp, path);
    }
    for (size_t i = 0; i < staged.size(); ++i) {
        if (!PutInPlace(staged[i].first, staged[i].second)) {
            const int error = errno;
            staged.erase(staged.begin(), staged.begin() + static_cast<long>(i));
            dropStaged();
            ReportError("Unable to write the project file", staged.front().second, error);
            return false;
        }
    }
    return true;
}

void Ledger::RemoveSingleFileFornmatTempFiles(std::string projectPath)
{
    if (projectPath.empty())
        return;
    for (const Role& role : kRoles) {
        const std::string path = WithExtension(projectPath, role.extension);
        if (role.code == kRoleAttributes) {
            // A packed project is the user's only copy: never remove one by this path.
            std::string head;
            if (ReadWholeFile(path, head) && head.size() >= sizeof kMagic &&
                std::memcmp(head.data(), kMagic, sizeof kMagic) == 0)
                continue;
        }
        ::unlink(path.c_str());
    }
    for (const char* extension : kWorkingCopies)
        ::unlink(WithExtension(projectPath, extension).c_str());
}
