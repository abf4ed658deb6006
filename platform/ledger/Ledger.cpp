#include "Ledger.h"

#include "FileUtil.h"
#include "MessageBox.h"

#include <libdeflate.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <sys/stat.h>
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

// True when the single file would be one of the project's own files (the single file's own
// path made canonical once, each file's in turn). The project's files share its folder, which
// is made canonical once: a file's own name counts only where it is a link (or cannot be looked
// at), and such a file is made canonical whole.
bool PathsClash(const std::string& singleFilePath, const std::string& projectPath)
{
    namespace fs = std::filesystem;
    std::error_code singleError;
    const auto single = fs::weakly_canonical(singleFilePath, singleError);
    const fs::path project(projectPath);
    const fs::path name = project.filename();
    const bool plainName = !name.empty() && name != "." && name != "..";
    std::error_code folderError;
    const fs::path folder = plainName ? fs::weakly_canonical(project.has_parent_path()
                                                                 ? project.parent_path()
                                                                 : fs::path("."),
                                                             folderError)
                                      : fs::path();
    for (const Role& role : kRoles) {
        const std::string path = WithExtension(projectPath, role.extension);
        std::error_code error;
        fs::path canonical;
        struct stat st {};
        const bool plainFile =
            ::lstat(path.c_str(), &st) == 0 ? !S_ISLNK(st.st_mode) : errno == ENOENT;
        if (plainName && !folderError && plainFile)
            canonical = folder / fs::path(path).filename();
        else
            canonical = fs::weakly_canonical(path, error);
        if (singleError || error ? singleFilePath == path : single == canonical)
            return true;
    }
    return false;
}

// The CRC-32 (the zlib / PKWARE polynomial) of `size` bytes, continued from `crc` (0 to
// start): libdeflate's, which uses the processor's carry-less multiply where it has one, at
// several times the speed of zlib's, for every byte of a project on each opening and save.
uint32_t Crc32(uint32_t crc, const char* bytes, size_t size)
{
    return libdeflate_crc32(crc, bytes, size);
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
    uint64_t offset;
    uint32_t size;
    uint32_t crc;
    std::string head; // the entry's 12 head bytes, as they stand in the file
};

// How much of an entry is held at a time, when it is checked and when it is copied out.
constexpr size_t kPiece = size_t(1) << 20;

// Reads the `size` bytes at `offset` of the open file; false when they cannot all be read
// (errno set; 0 when the file ends before them).
bool ReadAt(int fd, uint64_t offset, char* to, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::pread(fd, to, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = 0;
            return false;
        }
        to += n;
        offset += static_cast<uint64_t>(n);
        size -= static_cast<size_t>(n);
    }
    return true;
}

// What the look at a single file found.
enum class PackCheck { Whole, Damaged, Unreadable };

// Lists the entries of the single file open as `fd`, `fileSize` bytes long, from its header
// and the heads of its entries alone: the magic, the version, the reserved fields, the count,
// each entry's role, and sizes that end the last entry exactly at the file's end. No entry's
// bytes are read, so a file that is no single file, however large, costs a few reads.
PackCheck ListEntries(int fd, uint64_t fileSize, std::vector<Entry>& entries, std::string& head)
{
    entries.clear();
    head.assign(kHeaderSize, '\0');
    if (fileSize < kHeaderSize)
        return PackCheck::Damaged;
    if (!ReadAt(fd, 0, head.data(), kHeaderSize))
        return errno != 0 ? PackCheck::Unreadable : PackCheck::Damaged;
    if (std::memcmp(head.data(), kMagic, sizeof kMagic) != 0 ||
        GetLe(head, 8, 2) != kFormatVersion || GetLe(head, 14, 2) != 0)
        return PackCheck::Damaged;
    const uint32_t count = GetLe(head, 12, 2);
    if (count == 0 || count > std::size(kRoles))
        return PackCheck::Damaged;
    bool seen[256] = {};
    uint64_t at = kHeaderSize;
    std::string entryHead(kEntryHeaderSize, '\0');
    for (uint32_t i = 0; i < count; ++i) {
        if (fileSize - at < kEntryHeaderSize)
            return PackCheck::Damaged;
        if (!ReadAt(fd, at, entryHead.data(), kEntryHeaderSize))
            return errno != 0 ? PackCheck::Unreadable : PackCheck::Damaged;
        const auto code = static_cast<uint8_t>(entryHead[0]);
        const Role* role = FindRole(code);
        if (role == nullptr || seen[code] || GetLe(entryHead, 1, 3) != 0)
            return PackCheck::Damaged;
        seen[code] = true;
        const uint32_t size = GetLe(entryHead, 4, 4);
        at += kEntryHeaderSize;
        if (fileSize - at < size)
            return PackCheck::Damaged;
        entries.push_back({role, at, size, GetLe(entryHead, 8, 4), entryHead});
        at += size;
    }
    return at == fileSize && seen[kRoleAttributes] ? PackCheck::Whole : PackCheck::Damaged;
}

// Whether the bytes of `entry` have their CRC-32, read a piece at a time.
PackCheck CheckEntry(int fd, const Entry& entry)
{
    const std::unique_ptr<char[]> piece(
        new char[static_cast<size_t>(std::min<uint64_t>(kPiece, entry.size)) + 1]);
    uint32_t crc = 0;
    for (uint64_t done = 0; done < entry.size;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kPiece, entry.size - done));
        if (!ReadAt(fd, entry.offset + done, piece.get(), n))
            return errno != 0 ? PackCheck::Unreadable : PackCheck::Damaged;
        crc = Crc32(crc, piece.get(), n);
        done += n;
    }
    return crc == entry.crc ? PackCheck::Whole : PackCheck::Damaged;
}

// Closes a descriptor when it goes.
struct FileCloser {
    int fd;
    ~FileCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

void Ledger::SetProgramLoader(int kind) { g_programKind = kind; }

namespace {

// A project file to pack: where it is, open, what it is, and its CRC-32.
struct Source {
    const Role* role = nullptr;
    std::string path;
    int fd = -1;
    FileSeen seen;
    uint32_t size = 0;
    uint32_t crc = 0;
};

// What the latest packs found, so that a save need not read what it has packed before: the
// CRC-32 of files packed, and for each single file, the project files it was packed from and
// the single file as the pack left it. Each holds while the files are unchanged (identity,
// size and nanosecond times); on a file system that keeps whole seconds none is trusted.
struct KnownCrc {
    FileSeen seen;
    uint32_t crc;
};
struct KnownPack {
    std::string projectPath, singleFile;
    int programKind;
    std::vector<FileSeen> sources; // one per role, size -1 for a file the project lacks
    FileSeen packed;
};
std::mutex g_knownLock;
std::vector<KnownCrc> g_knownCrcs;
std::vector<KnownPack> g_knownPacks;
constexpr size_t kKnownCrcs = 32, kKnownPacks = 4;

bool Trusted(const FileSeen& seen) { return seen.size >= 0 && !seen.CoarseTimes(); }

bool KnownCrcOf(const FileSeen& seen, uint32_t& crc)
{
    if (!Trusted(seen))
        return false;
    std::lock_guard<std::mutex> lock(g_knownLock);
    for (const KnownCrc& known : g_knownCrcs)
        if (known.seen.SameAs(seen)) {
            crc = known.crc;
            return true;
        }
    return false;
}

void NoteCrc(const FileSeen& seen, uint32_t crc)
{
    if (!Trusted(seen))
        return;
    std::lock_guard<std::mutex> lock(g_knownLock);
    g_knownCrcs.erase(std::remove_if(g_knownCrcs.begin(), g_knownCrcs.end(),
                                     [&](const KnownCrc& known) {
                                         return known.seen.device == seen.device &&
                                                known.seen.inode == seen.inode;
                                     }),
                      g_knownCrcs.end());
    if (g_knownCrcs.size() >= kKnownCrcs)
        g_knownCrcs.erase(g_knownCrcs.begin());
    g_knownCrcs.push_back({seen, crc});
}

// Whether the single file `target` is as the last pack of the very project files (unchanged
// since) left it: the pack would write its bytes again.
bool PackedAlready(const KnownPack& now)
{
    if (!Trusted(now.packed) ||
        !std::all_of(now.sources.begin(), now.sources.end(),
                     [](const FileSeen& seen) { return seen.size < 0 || Trusted(seen); }))
        return false;
    std::lock_guard<std::mutex> lock(g_knownLock);
    for (const KnownPack& known : g_knownPacks)
        if (known.projectPath == now.projectPath && known.singleFile == now.singleFile &&
            known.programKind == now.programKind && known.packed.SameAs(now.packed) &&
            std::equal(known.sources.begin(), known.sources.end(), now.sources.begin(),
                       now.sources.end(), [](const FileSeen& a, const FileSeen& b) {
                           return a.size < 0 ? b.size < 0 : a.SameAs(b);
                       }))
            return true;
    return false;
}

void NotePack(KnownPack pack)
{
    std::lock_guard<std::mutex> lock(g_knownLock);
    g_knownPacks.erase(std::remove_if(g_knownPacks.begin(), g_knownPacks.end(),
                                      [&](const KnownPack& known) {
                                          return known.singleFile == pack.singleFile;
                                      }),
                       g_knownPacks.end());
    if (g_knownPacks.size() >= kKnownPacks)
        g_knownPacks.erase(g_knownPacks.begin());
    g_knownPacks.push_back(std::move(pack));
}

// The CRC-32 of the `size` bytes of the open file, read a piece at a time into `buffer`;
// false (errno set, 0 when the file ends before them) when they cannot be read.
bool CrcOfFile(int fd, uint32_t size, std::vector<char>& buffer, uint32_t& crc)
{
    crc = 0;
    for (uint64_t done = 0; done < size;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(buffer.size(), size - done));
        if (!ReadAt(fd, done, buffer.data(), n))
            return false;
        crc = Crc32(crc, buffer.data(), n);
        done += n;
    }
    return true;
}

// How a pack ended.
enum class Packed { Done, Failed, SourceChanged };

Packed Pack(const std::string& projectPath, const std::string& singleFilePath, bool trustKnown)
{
    // Each file of the project is opened once and read as it is written to the single file,
    // a piece at a time: the single file is never held whole, nor any of its files.
    std::vector<Source> sources;
    struct Closer {
        std::vector<Source>& sources;
        ~Closer()
        {
            for (const Source& source : sources)
                if (source.fd >= 0)
                    ::close(source.fd);
        }
    } closer{sources};
    KnownPack now{projectPath, SaveTarget(singleFilePath), g_programKind, {}, {}};
    for (const Role& role : kRoles) {
        std::string path = WithExtension(projectPath, role.extension);
        if (!Exists(path)) {
            if (role.code == kRoleAttributes) {
                ReportError("Unable to read the project file", path, ENOENT);
                return Packed::Failed;
            }
            now.sources.emplace_back(); // a file the project does not have
            continue;
        }
        Source source;
        source.role = &role;
        source.path = std::move(path);
        source.fd = OpenRegularFile(source.path);
        if (source.fd < 0) {
            ReportError("Unable to read the project file", source.path, errno);
            return Packed::Failed;
        }
        sources.push_back(source);
        Source& added = sources.back();
        added.seen = SeeFile(added.fd);
        if (added.seen.size < 0 || added.seen.size > 0xFFFFFFFF) {
            ReportError("Unable to read the project file", added.path,
                        added.seen.size < 0 ? EIO : EFBIG);
            return Packed::Failed;
        }
        added.size = static_cast<uint32_t>(added.seen.size);
        now.sources.push_back(added.seen);
    }
    // A project saved again without a change packs to the very bytes the single file holds,
    // packed from these very files: it is left as it is, unread.
    now.packed = SeeFileAt(now.singleFile);
    if (trustKnown && PackedAlready(now))
        return Packed::Done;

    // The CRC-32 of each file goes before its bytes: it is known from a pack of the file
    // unchanged since, or read first.
    std::vector<char> buffer(kPiece);
    for (Source& source : sources) {
        if (trustKnown && KnownCrcOf(source.seen, source.crc))
            continue;
        if (!CrcOfFile(source.fd, source.size, buffer, source.crc)) {
            ReportError("Unable to read the project file", source.path, errno != 0 ? errno : EIO);
            return Packed::Failed;
        }
    }

    // The pieces: the header; then for each file its head and its bytes, whose CRC-32 is
    // taken again as they pass, so that a file changed since its CRC was known is never packed
    // under a CRC its bytes do not have.
    size_t at = 0;        // the source being written
    uint64_t done = 0;    // of its bytes
    bool headDone = false, headerDone = false;
    uint32_t crc = 0;
    Packed outcome = Packed::Done;
    int readError = 0;
    const bool written = WriteFileAtomicUnlessSameInPieces(singleFilePath, [&](std::string& piece) {
        // `piece` holds the piece before: a piece of bytes of the same size is read over it.
        if (!headerDone) {
            headerDone = true;
            piece.assign(kMagic, sizeof kMagic);
            PutLe(piece, kFormatVersion, 2);
            PutLe(piece, static_cast<uint32_t>(g_programKind) & 0xFFFF, 2);
            PutLe(piece, static_cast<uint32_t>(sources.size()), 2);
            PutLe(piece, 0, 2);
            return true;
        }
        while (at < sources.size()) {
            const Source& source = sources[at];
            if (!headDone) {
                headDone = true;
                done = 0;
                crc = 0;
                piece.assign(1, static_cast<char>(source.role->code));
                PutLe(piece, 0, 3);
                PutLe(piece, source.size, 4);
                PutLe(piece, source.crc, 4);
                return true;
            }
            if (done < source.size) {
                const size_t n = static_cast<size_t>(std::min<uint64_t>(kPiece, source.size - done));
                piece.resize(n);
                if (!ReadAt(source.fd, done, piece.data(), n)) {
                    if (errno == 0)
                        outcome = Packed::SourceChanged; // it ends before its size now
                    else
                        readError = errno;
                    return false;
                }
                crc = Crc32(crc, piece.data(), n);
                done += n;
                return true;
            }
            // The whole file passed: the bytes its CRC-32 was taken of, and no more.
            if (crc != source.crc || !SeeFile(source.fd).SameAs(source.seen)) {
                outcome = Packed::SourceChanged;
                errno = 0;
                return false;
            }
            ++at;
            headDone = false;
        }
        piece.clear(); // the end
        return true;
    });
    if (outcome == Packed::SourceChanged) {
        if (trustKnown)
            return outcome;
        ReportError("Unable to read the project file", sources[at].path, EAGAIN);
        return Packed::Failed;
    }
    if (readError != 0) {
        ReportError("Unable to read the project file", sources[at].path, readError);
        return Packed::Failed;
    }
    if (!written) {
        ReportError("Unable to write the project file", singleFilePath, errno);
        return Packed::Failed;
    }
    for (const Source& source : sources)
        NoteCrc(source.seen, source.crc);
    now.packed = SeeFileAt(now.singleFile);
    NotePack(std::move(now));
    return Packed::Done;
}

} // namespace

bool Ledger::CreateSingleFormatFile(std::string projectPath, std::string singleFilePath)
{
    if (projectPath.empty() || singleFilePath.empty() || PathsClash(singleFilePath, projectPath))
        return false;
    // A file that changed while it was packed (its bytes are not those its CRC-32 was taken
    // of) is packed again, every file read afresh; a second change gives the save up.
    Packed packed = Pack(projectPath, singleFilePath, true);
    if (packed == Packed::SourceChanged)
        packed = Pack(projectPath, singleFilePath, false);
    return packed == Packed::Done;
}

#ifdef LUMICADE_TEST_SEAMS
namespace {
std::function<void()> g_whileRead;
} // namespace

void Ledger::SetWhileReadForTests(std::function<void()> meanwhile)
{
    g_whileRead = std::move(meanwhile);
}
#endif

bool Ledger::CreateProjectFilesFromSingleFileFormat(std::string singleFilePath,
                                                     std::string projectPath)
{
    if (projectPath.empty() || singleFilePath.empty() || PathsClash(singleFilePath, projectPath))
        return false;

    // The file is looked at by its header and the heads of its entries first: a file that is
    // no single file is refused before anything is written, at the cost of a few reads.
    const FileCloser file{OpenRegularFile(singleFilePath)};
    if (file.fd < 0) {
        ReportError("Unable to read the project file", singleFilePath, errno);
        return false;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) {
        ReportError("Unable to read the project file", singleFilePath, errno);
        return false;
    }
    // The bytes pass through here whole: their digest is noted for the file, unchanged
    // meanwhile, so that the project's lock need not read them again.
    const FileSeen seen = SeeFile(file.fd);
    std::vector<Entry> entries;
    std::string head;
    if (const PackCheck check =
            ListEntries(file.fd, static_cast<uint64_t>(st.st_size), entries, head);
        check != PackCheck::Whole) {
        if (check == PackCheck::Unreadable)
            ReportError("Unable to read the project file", singleFilePath, errno);
        else
            ReportDamaged(singleFilePath);
        return false;
    }
#ifdef LUMICADE_TEST_SEAMS
    if (g_whileRead)
        g_whileRead();
#endif

    // Each entry's bytes are read once, a piece at a time whatever the entry's size: their
    // CRC-32 and the digest are taken as they pass on to a temporary name beside the entry's
    // file. Only when every entry has its CRC-32 and every file is written do the temporaries
    // replace the project's files: a damaged single file, or a failure (a full disk), removes
    // the temporaries and leaves the old files whole.
    std::vector<std::pair<std::string, std::string>> staged;  // temporary, final name
    auto dropStaged = [&staged] {
        for (const auto& s : staged)
            ::unlink(s.first.c_str());
    };
    ByteDigest digest;
    digest.Add(head);
    uint32_t largest = 0;
    for (const Entry& entry : entries)
        largest = std::max(largest, entry.size);
    // The piece is read over as it is used, never filled before.
    const size_t pieceSize = static_cast<size_t>(std::min<uint64_t>(kPiece, largest));
    const std::unique_ptr<char[]> piece(new char[std::max<size_t>(pieceSize, 1)]);
    for (size_t at = 0; at < entries.size(); ++at) {
        const Entry& entry = entries[at];
        const std::string path = WithExtension(projectPath, entry.role->extension);
        digest.Add(entry.head);
        uint32_t crc = 0;
        uint64_t done = 0;
        bool damaged = false;
        int readError = 0;
        const std::string temp = WriteFileBesideInPieces(path, [&](std::string_view& next) {
            if (done == entry.size) {
                damaged = crc != entry.crc;
                next = {};
                errno = 0;
                return !damaged;
            }
            const size_t n = static_cast<size_t>(std::min<uint64_t>(kPiece, entry.size - done));
            if (!ReadAt(file.fd, entry.offset + done, piece.get(), n)) {
                readError = errno;
                damaged = errno == 0; // the file ends before the entry does
                return false;
            }
            next = std::string_view(piece.get(), n);
            crc = Crc32(crc, next.data(), n);
            digest.Add(next);
            done += n;
            return true;
        });
        if (temp.empty()) {
            const int error = errno;
            dropStaged();
            if (readError != 0) {
                ReportError("Unable to read the project file", singleFilePath, readError);
                return false;
            }
            // A write that failed before the entries were all read: a damaged single file is
            // told as damaged, whatever the disk did.
            PackCheck rest = damaged ? PackCheck::Damaged : PackCheck::Whole;
            for (size_t i = at; rest == PackCheck::Whole && i < entries.size(); ++i)
                rest = CheckEntry(file.fd, entries[i]);
            if (rest == PackCheck::Unreadable)
                ReportError("Unable to read the project file", singleFilePath, errno);
            else if (rest == PackCheck::Damaged)
                ReportDamaged(singleFilePath);
            else
                ReportError("Unable to write the project file", path, error);
            return false;
        }
        staged.emplace_back(temp, path);
    }
    if (SeeFile(file.fd).SameAs(seen))
        NoteFileDigest(seen, digest.Result());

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
            // Only its first bytes are read: a huge file is not read to look at its head.
            const FileCloser file{OpenRegularFile(path)};
            char head[sizeof kMagic] = {};
            if (file.fd >= 0 && ReadAt(file.fd, 0, head, sizeof head) &&
                std::memcmp(head, kMagic, sizeof kMagic) == 0)
                continue;
        }
        ::unlink(path.c_str());
    }
    for (const char* extension : kWorkingCopies)
        ::unlink(WithExtension(projectPath, extension).c_str());
}
