#pragma once

#include "ToolboxExport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A path in the 8-bit form of a message that names it (or other text of the system, such as
// the reason strerror gives, which is UTF-8 as paths are). A path that Windows-1252 can hold
// becomes its code-page bytes; any other keeps its UTF-8 bytes between two markers made of
// bytes that neither the code page nor UTF-8 uses, which ToQString (Codepage.h) turns back
// into the path's own characters, so that "Документы" or "漢字" is shown as it is, never as
// '?'. Apply it once, where the path meets the message.
TOOLBOX_API std::string PathToText(const std::string& path);

// Writes a whole file through a temporary file in the same folder renamed into place, so a
// failed write leaves the old file whole. A path that is a symbolic link is saved into the
// file the link names (the temporary goes beside that file), so the link stays a link. An existing file that may not be written (no write
// permission, or none of its write bits set) is refused with EACCES and left as it is.
// Returns false (errno kept) on any failure.
TOOLBOX_API bool WriteFileAtomic(const std::string& path, std::string_view bytes);
TOOLBOX_API bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes);

// WriteFileAtomic, except that a file that holds these very bytes already is left as it is
// (neither written again nor replaced): a file of their size is compared by the digest noted
// for it when it was last written or compared (NoteFileDigest), unchanged since, or else read.
// A file that may not be written is refused as WriteFileAtomic refuses it, whatever it holds.
TOOLBOX_API bool WriteFileAtomicUnlessSame(const std::string& path, std::string_view bytes);
// The same for a file whose digest is kept (a project file that its lock guards): `digest` is
// DigestOfBytes(bytes). A file noted (NoteFileDigest) and unchanged since is compared by its
// digest, unread; the file left or written is noted with `digest`.
TOOLBOX_API bool WriteFileAtomicUnlessSame(const std::string& path, std::string_view bytes,
                                           const std::string& digest);
TOOLBOX_API bool WriteFileAtomicUnlessSame(const std::string& path,
                                           const std::vector<uint8_t>& bytes);

// WriteFileAtomicUnlessSame with the bytes given a piece at a time, so that no more than a piece
// is held: `next` puts the next piece into `piece` in place of what it holds (the piece before:
// its room can be used again; empty at the end) and returns true, or returns false (errno set,
// 0 for a reason of the caller's own) to give the save up, leaving the file as it was. The
// pieces go to a temporary file as they come; when they turn out to be the very bytes of the
// file (by the digest noted of it, unchanged since, or else by reading it), the temporary is
// removed unflushed and the file left as it is. The digest of the bytes is noted for the file
// left or written, as WriteFileAtomicUnlessSame notes it.
TOOLBOX_API bool WriteFileAtomicUnlessSameInPieces(
    const std::string& path, const std::function<bool(std::string& piece)>& next);

// The first half of WriteFileAtomic, for writers that put several files in place together:
// writes `bytes` to a new temporary file in the folder of `path`, with the mode of the file at
// `path` (or the usual default), and returns the temporary's name; the caller renames it
// over `path` with PutInPlace or removes it. "" (errno kept, nothing left behind) when the
// file at `path` may not be written or the write fails.
TOOLBOX_API std::string WriteFileBeside(const std::string& path, std::string_view bytes);

// WriteFileBeside with the bytes given a piece at a time, so that no more than a piece is held:
// `next` sets `piece` to the next bytes (empty at the end) and returns true, or returns false
// (errno set, 0 for a reason of the caller's own) to give the write up.
TOOLBOX_API std::string WriteFileBesideInPieces(const std::string& path,
                                                const std::function<bool(std::string_view& piece)>& next);

// The second half: renames the temporary from WriteFileBeside over the file `path` names
// (the target of a link) and syncs the folder, so that the rename outlasts a power cut as the
// file's bytes do; false with errno kept.
TOOLBOX_API bool PutInPlace(const std::string& temp, const std::string& path);

// While one lives on its thread, the files WriteFileBeside, WriteFileAtomic and PutInPlace write
// are not forced to disk (neither the file's bytes nor its folder's rename): for working files
// that a file the user keeps (the packed project) makes again, where a power cut loses nothing
// of the user's. The files are written and renamed as ever; only the syncs are left out. These
// nest.
class TOOLBOX_API ScratchFileWrites {
public:
    ScratchFileWrites();
    ~ScratchFileWrites();
    ScratchFileWrites(const ScratchFileWrites&) = delete;
    ScratchFileWrites& operator=(const ScratchFileWrites&) = delete;
    // Whether a scope of these is alive on this thread.
    static bool Active();
};

// Forces the file at `path` to disk, and its folder: for a file written in a ScratchFileWrites
// scope that turns out to be what the user could lose (a save that could not pack it). False
// (errno kept) when the file cannot be opened or synced.
TOOLBOX_API bool SyncFileAndFolder(const std::string& path);

// `name` (a file's name) as it is when it has at most `bytes` bytes; otherwise cut (never
// within a UTF-8 character) and ended with "~" and eight hex digits of a digest of the whole
// name, `bytes` bytes at most in all: a name within what a file system takes (255 bytes) for
// a file named after another, which names of one long start still keep apart.
TOOLBOX_API std::string NameWithin(const std::string& name, size_t bytes);

// A digest (XXH3-128, 16 bytes) of bytes given a piece at a time, as they pass through the
// program: it tells whether a file still holds the bytes last read or written (kept in memory
// only, never stored), at the speed the memory gives them.
class TOOLBOX_API ByteDigest {
public:
    ByteDigest();
    ~ByteDigest();
    ByteDigest(const ByteDigest&) = delete;
    ByteDigest& operator=(const ByteDigest&) = delete;
    void Add(std::string_view bytes);
    // The digest of all the bytes added.
    std::string Result() const;

private:
    struct Hash;
    std::unique_ptr<Hash> m_hash;
};

// The digest of `bytes` (as ByteDigest gives it).
TOOLBOX_API std::string DigestOfBytes(std::string_view bytes);

#ifdef LUMICADE_TEST_SEAMS
// Test seam: no digest is taken (ByteDigest and DigestOfBytes give ""; nothing is noted), so
// that a benchmark measures an opening and a save without the lock's work.
TOOLBOX_API void SetDigestsLeftOutForTests(bool leftOut);
// Test seam: every reading of a file's times in this process (SeeFile, SeeFileAt, and those
// that WriteFileAtomicUnlessSame and the notes of digests go by) gives whole seconds, as on a
// file system that keeps them so.
TOOLBOX_API void SetCoarseFileTimesForTests(bool coarse);
#endif

// What is known of a regular file's bytes without reading it again: its identity (device and
// inode), size, modification and change times, and the digest of its bytes as they last
// passed through the program (read or written whole). A file whose identity, size or times
// differ from what was noted is not known.
struct FileSeen {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;
    int64_t modified = 0; // nanoseconds since the epoch
    int64_t changed = 0;
    // Whether `other` is this file unchanged since: the same identity, size and times.
    bool SameAs(const FileSeen& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified == other.modified && changed == other.changed;
    }
    // Whether the file system keeps the times to whole seconds only (neither time has a part
    // of a second): two writes within one second then leave the same times.
    bool CoarseTimes() const { return modified % 1000000000 == 0 && changed % 1000000000 == 0; }
};

// What the open file `fd` is now (size -1 when it cannot be told, or it is no regular file).
TOOLBOX_API FileSeen SeeFile(int fd);
// What the file at `path` is now, a link not followed (size -1: none there, or no regular file).
TOOLBOX_API FileSeen SeeFileAt(const std::string& path);

// Notes that the file `seen` describes holds bytes of `digest` (they passed through the program
// whole: read, or written, with the file unchanged meanwhile). A few files are kept in mind.
TOOLBOX_API void NoteFileDigest(const FileSeen& seen, const std::string& digest);
// The digest noted for the file `seen` describes, unchanged since; "" when none is.
TOOLBOX_API std::string NotedFileDigest(const FileSeen& seen);

// The file a save of `path` replaces: `path` itself, or the file at the end of its chain of
// symbolic links (a dangling link names the file it would create).
TOOLBOX_API std::string SaveTarget(const std::string& path);

// Why a save of `path` would be refused before anything is written (an errno value): the
// file may not be written, or its folder takes no new file (a read-only file system among
// others). 0 when nothing is known to stop it.
TOOLBOX_API int SaveRefusal(const std::string& path);

// Why the existing regular file at `path` (the file a link names) may not be written over by
// this user (an errno value): no write permission for the user's effective ids, a read-only
// file system, or none of its write bits set (which stops even a user whom permissions do
// not). 0 when nothing is known to stop it, or no such file is there.
TOOLBOX_API int FileWriteRefusal(const std::string& path);

// Removes the temporaries that saves of `path` left beside it when they were cut short (a
// process killed in the middle): regular files of this user named exactly as WriteFileBeside
// names them (a hidden prefix of this program's own, the file's name, a dot and six letters or
// digits), never a file a user named. Only for the holder of the file, while no save of it
// runs.
TOOLBOX_API void RemoveLeftTemporaries(const std::string& path);

// Reads a whole file; false (errno kept) when it cannot be opened or read, or is no regular
// file.
TOOLBOX_API bool ReadWholeFile(const std::string& path, std::string& bytes);
TOOLBOX_API bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);

// Opens a regular file for reading: a descriptor, or -1 with errno set. A FIFO, a device or
// a socket is refused (EINVAL, a folder EISDIR) without ever waiting on it.
TOOLBOX_API int OpenRegularFile(const std::string& path);

// The user's private temporary folder (created with mode 0700, owned by the user), with a
// trailing '/'. Empty when it cannot be made safe.
TOOLBOX_API std::string PrivateTempFolder();

// Creates a new, empty, uniquely named file in the private temporary folder, named
// prefix + random part + suffix. Returns its path, or "" on failure.
TOOLBOX_API std::string CreateUniqueTempFile(const std::string& prefix,
                                             const std::string& suffix = ".tmp");
