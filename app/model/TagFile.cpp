// The tag database file (".mtd") and the read-back image of a marquee (".$ap"): one record
// per tag. Numbers are little-endian unless said otherwise.
//
// File head, version 2 (17 bytes): PLC 1 maker, PLC 1 model, version, PLC 2 maker, PLC 2
// model, highest index (2), internal count (2), PLC 1 count (2), PLC 1 address size (1),
// PLC 2 count (2), PLC 2 address size (1), expression count (2). Version 1 lacks the
// expression count; version 0 has only the first three bytes, a 7-byte block (highest
// index, internal count, PLC 1 count, address size) and 22 bytes of nothing.
//
// Record, version 2: usage category (2), use count (4), kind (1), index (2), IO type (1),
// data type (1), value size (1); PLC tags: the address bytes (the PLC's address size);
// expression tags: no-destination flag (1), text and a zero byte, infix words (2 each, the
// destination prefix in front when there is a destination) ended by a 0 word; the name and
// a zero byte; the initial-value flag (1) and, when set, the retentive flag (1) and the value
// (ASCII_STRING: the character count of bytes, zero-padded; else the type's stored bytes).
// Versions 0 and 1 carry 4 more bytes after the value size; version 0 has no kind byte and
// no initial-value part.
//
// The image has a 10-byte count block (as offsets 5 to 14) and the expression count, then
// per record: index (2), IO type, data type, value size; PLC tags: the address bytes;
// expression tags: the marquee's postfix words, big-endian, ended by a 0 word; the name and
// a zero byte.

#include "AppGlobals.h"
#include "AppServices.h"
#include "ByteFile.h"
#include "ExpressionCompile.h"
#include "FileUtil.h"
#include "ModelStrings.h"
#include "TagAddressCheck.h"
#include "TagDatabase.h"
#include "TagFile.h"
#include "TagLoadJobs.h"
#include "TagSort.h"
#include "ValueTypes.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

// The readers below take the bytes straight at the file's position.
bool Get8(ByteFile& file, uint8_t* v) {
    if (file.Remaining() < 1)
        return false;
    *v = file.Cursor()[0];
    file.Skip(1);
    return true;
}

bool Get16(ByteFile& file, uint32_t* v) {
    if (file.Remaining() < 2)
        return false;
    const uint8_t* b = file.Cursor();
    *v = uint32_t(b[0]) | uint32_t(b[1]) << 8;
    file.Skip(2);
    return true;
}

bool Get32(ByteFile& file, uint32_t* v) {
    if (file.Remaining() < 4)
        return false;
    const uint8_t* b = file.Cursor();
    *v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    file.Skip(4);
    return true;
}

bool Skip(ByteFile& file, size_t count) {
    if (file.Remaining() < count)
        return false;
    file.Skip(count);
    return true;
}

// A text ended by a zero byte; false when the file ends first (the text then holds what
// there was).
bool GetText(ByteFile& file, std::string* text) {
    const size_t left = file.Remaining();
    if (left == 0) {
        text->clear();
        return false;
    }
    const uint8_t* at = file.Cursor();
    const void* zero = std::memchr(at, 0, left);
    const size_t length = zero ? size_t(static_cast<const uint8_t*>(zero) - at) : left;
    text->assign(reinterpret_cast<const char*>(at), length);
    file.Skip(zero ? length + 1 : length);
    return zero != nullptr;
}

bool IsPlcKind(uint32_t kind) {
    return kind == TAG_KIND_PLC1 || kind == TAG_KIND_PLC2;
}

int AddressSizeOf(uint32_t kind) {
    ITagPlcInfo* info = GetTagPlcInfo();
    return info ? info->GetAddressSize(static_cast<int>(kind)) : -1;
}

// What the records of PLC tags take from their PLCs, by kind (PLC 1 and 2): the address
// size (0 without the PLC) and the value size byte of a DISCRETE tag. Asked once for a whole
// save: the PLCs do not change while its records are written.
struct PlcRecordSizes {
    PlcRecordSizes() {
        ITagAddressService* plcs = GetTagAddressService();
        for (uint32_t kind : {TAG_KIND_PLC1, TAG_KIND_PLC2}) {
            const int size = AddressSizeOf(kind);
            addressSize[kind] = std::max(size, 0);
            if (plcs && size >= 0)
                discreteValueSize[kind] =
                    static_cast<uint8_t>(plcs->GetDiscreteValueSize(static_cast<int>(kind)));
        }
    }
    int addressSize[3] = {0, 0, 0};
    uint8_t discreteValueSize[3] = {1, 1, 1};
    bool operator==(const PlcRecordSizes&) const = default;
};

// The value size byte of the record of `tag`.
uint8_t ValueSizeByte(const Tag& tag, const PlcRecordSizes& sizes) {
    if (tag.dataType != DISCRETE)
        return static_cast<uint8_t>(tag.GetValueSize() & 0xFF);
    return IsPlcKind(tag.kind) ? sizes.discreteValueSize[tag.kind] : uint8_t(1);
}

// The head of a version 2 file (see the top of this file).
constexpr size_t kHeadSize = 17;
struct TagFileCounts {
    uint32_t highest = 0, internal = 0, plc1 = 0, plc2 = 0, expression = 0;
};
std::array<uint8_t, kHeadSize> TagFileHead(const uint8_t codes[4], const TagFileCounts& counts,
                                           uint8_t plc1Size, uint8_t plc2Size) {
    const auto lo = [](uint32_t v) { return uint8_t(v & 0xFF); };
    const auto hi = [](uint32_t v) { return uint8_t((v >> 8) & 0xFF); };
    return {codes[0],          codes[1],          2,
            codes[2],          codes[3],          lo(counts.highest),
            hi(counts.highest), lo(counts.internal), hi(counts.internal),
            lo(counts.plc1),   hi(counts.plc1),   plc1Size,
            lo(counts.plc2),   hi(counts.plc2),   plc2Size,
            lo(counts.expression), hi(counts.expression)};
}

// The record of `tag` (see Tag::WriteRecord).
ModelResult WriteTagRecord(const Tag& tag, ByteFile& file, const PlcRecordSizes& sizes) {
    const bool plcTag = IsPlcKind(tag.kind);
    // Encode the expression first, so a refusal leaves nothing written. The destination
    // prefix and the tokens go one after the other into the same words, as the one list of
    // both would (the words' limit counts the prefix), without copying the tokens.
    thread_local ExpressionWords words;
    words.clear();
    if (tag.kind == TAG_KIND_EXPRESSION) {
        if (tag.noDestination == 0) {
            thread_local TokenList prefix = {ExpressionToken(TOK_TAG), ExpressionToken(TOK_ASSIGN)};
            prefix[0].value = static_cast<int>(tag.destinationIndex);
            if (ModelResult encoded = EncodeTokens(prefix, words); !encoded)
                return encoded;
        }
        if (ModelResult encoded = EncodeTokens(tag.tokens, words); !encoded)
            return encoded;
        words.push_back(TOK_END);
    }

    // The record is put together in place in the file's image, in room made for the whole
    // record first.
    const int addressSize = plcTag ? sizes.addressSize[tag.kind] : 0;
    const size_t expressionLength =
        tag.kind == TAG_KIND_EXPRESSION ? std::strlen(tag.expressionText.c_str()) : 0;
    const size_t nameLength = std::strlen(tag.name.c_str());
    const size_t valueLength = !tag.hasInitialValue              ? 0
                               : tag.dataType == ASCII_STRING ? size_t(tag.charCount)
                                   : ValueTypeUtilities(tag.dataType).GetStoredBytes();
    const uint8_t valueSizeByte = ValueSizeByte(tag, sizes);
    uint8_t* p = file.BeginWriteInPlace(32 + size_t(addressSize) + expressionLength +
                                        2 * words.size() + nameLength + valueLength);
    auto put = [&p](uint32_t v) { *p++ = static_cast<uint8_t>(v & 0xFF); };
    auto put16 = [&put](uint32_t v) {
        put(v);
        put(v >> 8);
    };
    auto append = [&p](const void* bytes, size_t count) {
        if (count)
            std::memcpy(p, bytes, count);
        p += count;
    };
    put16(tag.usageCategory);
    put16(tag.useCount);
    put16(tag.useCount >> 16);
    put(tag.kind);
    put16(tag.index);
    put(tag.ioType);
    put(tag.dataType);
    put(valueSizeByte);

    if (addressSize > 0) {
        const size_t have = std::min(tag.addressBytes.size(), size_t(addressSize));
        append(tag.addressBytes.data(), have);
        std::memset(p, 0, size_t(addressSize) - have);
        p += size_t(addressSize) - have;
    }
    if (tag.kind == TAG_KIND_EXPRESSION) {
        put(tag.noDestination);
        append(tag.expressionText.data(), expressionLength); // up to its first zero byte
        put(0);
        for (uint16_t w : words)
            put16(w);
    }
    append(tag.name.data(), nameLength);
    put(0);
    put(tag.hasInitialValue ? 1 : 0);
    if (tag.hasInitialValue) {
        put(tag.retentive);
        if (tag.dataType == ASCII_STRING) {
            const size_t have = std::min(tag.initialText.size(), valueLength);
            append(tag.initialText.data(), have);
            std::memset(p, 0, valueLength - have);
            p += valueLength - have;
        } else {
            append(tag.initialValue.data(), valueLength);
        }
    }
    file.EndWriteInPlace(p);
    return {};
}

// Whether the bytes of a version 2 record are those a save writes for the tag that was read
// from them. The reader takes some fields only in part (the kind byte, the value size byte,
// the flags of the initial value, an initial text up to its first zero byte, the words of an
// expression); every other byte of the record went into the tag as it stands.
bool IsRecordAsWritten(const Tag& tag, const uint8_t* record, size_t length,
                       const PlcRecordSizes& sizes) {
    // Usage category (2), use count (4), kind, index (2), IO type, data type, value size.
    constexpr size_t kFixed = 12;
    if (length < kFixed || record[6] != tag.kind || record[11] != ValueSizeByte(tag, sizes))
        return false;
    if (tag.kind == TAG_KIND_EXPRESSION) {
        // Few tags are expressions: their records are written again and compared whole, in
        // an image whose memory is kept from record to record (only its start is written).
        thread_local ByteFile written;
        written.Seek(0);
        const ModelResult encoded = WriteTagRecord(tag, written, sizes);
        encoded.SetAside();  // the save that would write it tells why
        if (!encoded)
            return false;
        return written.GetPosition() == length &&
               std::memcmp(written.Bytes().data(), record, length) == 0;
    }
    size_t p = kFixed + size_t(IsPlcKind(tag.kind) ? sizes.addressSize[tag.kind] : 0) +
               tag.name.size() + 1;
    if (p >= length)
        return false;
    const uint8_t hasValue = record[p++];
    if (hasValue > 1)
        return false;
    if (hasValue == 1) {
        if (p >= length || record[p++] > 1)
            return false;
        if (tag.dataType == ASCII_STRING) {
            // The text is read up to its first zero byte; a save pads it with zero bytes.
            const size_t end = p + tag.charCount;
            if (end > length)
                return false;
            for (size_t i = p + std::min<size_t>(tag.initialText.size(), tag.charCount); i < end;
                 ++i)
                if (record[i] != 0)
                    return false;
            p = end;
        } else {
            p += ValueTypeUtilities(tag.dataType).GetStoredBytes();
        }
    }
    return p == length;
}

// The project tag file as the last load read it, for a save that finds its tags unchanged
// since (see TagsAsReadScope).
struct ReadTagFile {
    bool asWritten = false;  // every byte is what a save of the tags read would write
    std::string path;
    FileSeen seen;
    std::vector<const Tag*> order;  // the tags read, in the file's order (never followed)
    std::array<uint8_t, kHeadSize> head{};
    TagFileCounts counts;
    PlcRecordSizes sizes;
};

ReadTagFile& LastReadTagFile() {
    static ReadTagFile read;
    return read;
}

int& TagsAsReadScopes() {
    static int scopes = 0;
    return scopes;
}

} // namespace

TagsAsReadScope::TagsAsReadScope() { ++TagsAsReadScopes(); }
TagsAsReadScope::~TagsAsReadScope() { --TagsAsReadScopes(); }


ModelResult Tag::WriteRecord(ByteFile& file) const {
    return WriteTagRecord(*this, file, PlcRecordSizes());
}

bool Tag::ReadRecord(ByteFile& file, uint32_t tagKind, bool marqueeImage, int version,
                          ModelResult& report, ITagAddressService* boundRebuild) {
    kind = tagKind;
    uint32_t v = 0;
    if (!marqueeImage) {
        if (!Get16(file, &v))
            return false;
        usageCategory = v;
        if (!Get32(file, &v))
            return false;
        useCount = v;
        if (version >= 1 && !Skip(file, 1))
            return false;
    } else {
        usageCategory = 0;
        useCount = 0;
    }
    uint8_t io = 0, type = 0, size = 0;
    if (!Get16(file, &v) || !Get8(file, &io) || !Get8(file, &type) || !Get8(file, &size))
        return false;
    if (!marqueeImage && version < 2 && !Skip(file, 4))
        return false;
    if (type > ASCII_STRING || static_cast<int8_t>(size) < 0)
        return false; // not a record of this program
    index = v;
    ioType = io;
    dataType = type;
    charCount = static_cast<uint32_t>(static_cast<int8_t>(size));

    FreeAddressBytes();
    address.clear();
    if (IsPlcKind(kind)) {
        // The address size comes from the plug-in of the tag's PLC; without that PLC the
        // record's length is unknown.
        const int addressSize = AddressSizeOf(kind);
        if (addressSize < 0)
            return false;
        if (addressSize > 0) {
            if (file.Remaining() < static_cast<size_t>(addressSize))
                return false;
            SetAddressBytes(static_cast<uint32_t>(addressSize), file.Cursor());
            file.Skip(static_cast<size_t>(addressSize));
            if (boundRebuild) {
                // A refused address leaves the text empty, as RebuildAddressText does.
                boundRebuild->RebuildBoundAddress(static_cast<int>(kind), addressBytes.data(),
                                                  addressBytes.size(), dataType == DISCRETE,
                                                  &address);
            } else {
                address = TagAddressCheck().RebuildAddressText(static_cast<int>(kind), addressBytes,
                                                               dataType == DISCRETE, report);
            }
        }
    }

    if (kind == TAG_KIND_EXPRESSION) {
        expressionText.clear();
        if (!marqueeImage) {
            // The destination prefix is left out of the tokens as they are read.
            uint8_t flag = 0;
            if (!Get8(file, &flag) || !GetText(file, &expressionText) ||
                !ReadExpressionTokens(file, tokens, &destinationIndex))
                return false;
        } else {
            ExpressionWords postfix;
            ExpressionWords infix;
            if (!AddStep(report, ReadMarqueeExpressionWords(file, postfix)) ||
                PostfixToInfix(postfix, infix) != WORD_FORM_DONE ||
                !AddStep(report, WordsToTokens(tokens, infix)))
                return false;
            destinationIndex = StripDestinationPrefix(tokens);
        }
        noDestination = destinationIndex == 0 ? 1 : 0;
    }

    if (!GetText(file, &name))
        return false;

    if (!marqueeImage) {
        ClearInitialValue();
        if (version >= 1) {
            uint8_t flag = 0;
            if (!Get8(file, &flag))
                return false;
            if (flag > 0) {
                hasInitialValue = 1;
                uint8_t keep = 0;
                if (!Get8(file, &keep))
                    return false;
                retentive = keep > 0 ? 1 : 0;
                if (dataType == ASCII_STRING) {
                    std::string text(charCount, '\0');
                    if (file.Read(text.data(), text.size()) != text.size())
                        return false;
                    initialText = text.c_str();
                } else {
                    const ValueTypeUtilities values(dataType);
                    if (values.ReadValue(&file, initialValue.data()) != values.GetStoredBytes())
                        return false;
                }
            }
        }
    }
    return true;
}

ModelResult TagFile::SaveTagDatabase(const std::string& path, bool keepSameFile) {
    return Save(path, keepSameFile, false);
}

namespace {

// What the head of a save takes from the selected PLCs: their codes and address sizes.
struct HeadPlcs {
    uint8_t codes[4] = {0, 0, 0, 0};
    uint8_t plc1Size = 0;
    uint8_t plc2Size = 0;
};

HeadPlcs SelectedHeadPlcs() {
    HeadPlcs head;
    ITagPlcInfo* info = GetTagPlcInfo();
    ITagAddressService* plcs = GetTagAddressService();
    const bool plc2 = info && info->IsPlcSelected(2);
    if (plcs) {
        plcs->GetPlcCodes(1, &head.codes[0], &head.codes[1]);
        if (plc2)
            plcs->GetPlcCodes(2, &head.codes[2], &head.codes[3]);
    }
    auto sizeByte = [info](int plcIndex) -> uint8_t {
        const int size = info ? info->GetAddressSize(plcIndex) : -1;
        return size > 0 ? static_cast<uint8_t>(size & 0xFF) : 0;
    };
    head.plc1Size = sizeByte(1);
    head.plc2Size = plc2 ? sizeByte(2) : 0;
    return head;
}

} // namespace

bool TagFile::HoldsTagsAsRead(const std::string& path) const {
    const ReadTagFile& read = LastReadTagFile();
    if (!read.asWritten || read.path != path || read.order.size() != m_tags.size() ||
        !(read.sizes == PlcRecordSizes()))
        return false;
    const HeadPlcs plcs = SelectedHeadPlcs();
    if (TagFileHead(plcs.codes, read.counts, plcs.plc1Size, plcs.plc2Size) != read.head)
        return false;
    for (size_t i = 0; i < m_tags.size(); ++i)
        if (read.order[i] != m_tags[i].get())
            return false;
    // The file itself is as it was read: a file system that keeps whole seconds only cannot
    // tell a rewrite within the second.
    const FileSeen now = SeeFileAt(path);
    return now.size >= 0 && !now.CoarseTimes() && now.SameAs(read.seen);
}

ModelResult TagFile::Save(const std::string& path, bool keepSameFile, bool tagsAsRead) {
    // An address sort that cannot use its plug-in keeps the order and only tells so.
    ModelResult report;
    report.AddNotices(TagDatabase(m_tags).SortTags(kSortKeyAddress, false, true));

    // The file is written whole, through a new file beside it: a folder that takes no new
    // file is the case of a tag file that cannot be created.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const std::string folderText = folder.empty() ? std::string(".") : folder.string();
    if (path.empty() || access(folderText.c_str(), W_OK | X_OK) != 0) {
        if (!path.empty())
            report.Add(FileAccessMessage(path, errno));
        return report.Add(MakeModelMessage(IDS_TAG_FILE_OPEN_FAILED, MB_ICONERROR));
    }
    // The register-map plug-ins form their attributes before anything is written. The sort
    // has grouped the tags (internal, PLC 1, PLC 2, the rest): only the PLC groups are walked.
    const auto groupOf = [](const std::unique_ptr<Tag>& tag) {
        return tag->kind == TAG_KIND_INTERNAL ? 0 : IsPlcKind(tag->kind) ? 1 : 2;
    };
    const auto plcFirst = std::partition_point(m_tags.begin(), m_tags.end(),
                                               [&](const auto& tag) { return groupOf(tag) < 1; });
    const auto plcLast = std::partition_point(plcFirst, m_tags.end(),
                                              [&](const auto& tag) { return groupOf(tag) < 2; });
    bool mapsFormed = false;
    if (!AddStep(report,
                 TagAddressCheck().FormRegisterMaps(m_tags, size_t(plcFirst - m_tags.begin()),
                                                    size_t(plcLast - m_tags.begin()),
                                                    &mapsFormed)))
        return report;

    // Tags unchanged since they were read from this very file, which holds what this save
    // would write for them, in the order the sort left: the file stays as it is.
    if (keepSameFile && tagsAsRead && !mapsFormed && HoldsTagsAsRead(path)) {
        g_TagFileVersion = 2;
        return report;
    }
    const HeadPlcs plcs = SelectedHeadPlcs();

    // The counts of the head are taken while the records are written (as CountTags counts),
    // and the head is written again over itself once they are known.
    TagFileCounts counts;
    // Room for records of a usual size up front, so that the image seldom moves as it grows.
    // The image's memory is kept from save to save of the thread, so that a save does not
    // fault fresh pages in for it (a save that starts while another runs takes its own).
    thread_local std::vector<uint8_t> keptImage;
    std::vector<uint8_t> room = std::move(keptImage);
    room.clear();
    room.reserve(64 + 40 * m_tags.size());
    ByteFile file(std::move(room));
    struct KeepImage {
        ByteFile& file;
        ~KeepImage() { keptImage = file.TakeBytes(); }
    } keepImage{file};
    auto writeHead = [&]() {
        file.Seek(0);
        const auto head = TagFileHead(plcs.codes, counts, plcs.plc1Size, plcs.plc2Size);
        file.Write(head.data(), head.size());
    };
    writeHead();
    const PlcRecordSizes recordSizes;
    constexpr size_t kAhead = 6;
    for (size_t position = 0; position < m_tags.size(); ++position) {
        if (position + kAhead < m_tags.size())
            PrefetchTag(m_tags[position + kAhead].get());
        const auto& tag = m_tags[position];
        switch (tag->kind) {
        case TAG_KIND_PLC1: ++counts.plc1; break;
        case TAG_KIND_PLC2: ++counts.plc2; break;
        case TAG_KIND_INTERNAL: ++counts.internal; break;
        default: ++counts.expression; break;
        }
        counts.highest = std::max(counts.highest, tag->index);
        if (!AddStep(report, WriteTagRecord(*tag, file, recordSizes)))
            return report; // the encoding says why; the old file stays
    }
    const size_t end = file.GetPosition();
    writeHead();
    file.Seek(end);

    if (!(keepSameFile ? WriteFileAtomicUnlessSame(path, file.Bytes())
                       : WriteFileAtomic(path, file.Bytes()))) {
        report.Add(FileAccessMessage(path, errno));
        return report.Add(MakeModelMessage(IDS_PROJECT_FILE_OPEN_FAILED, MB_ICONERROR));
    }
    g_TagFileVersion = 2;
    return report;
}

namespace {
// The path of the project tag file that is there but could not be loaded, else empty.
std::string& HeldProjectTagFile()
{
    static std::string path;
    return path;
}
}  // namespace

ModelResult TagFile::SaveProjectTagDatabase(bool tagsModified, bool keepSameFile,
                                            bool unchangedSinceRead) {
    const std::string path = GetProjectFilePath(g_strProjectPath, PFK_MTD);
    // The user's tags lie in the held file, not in memory: it is not written over unless the
    // user has made tags of their own since (a PLC change alone marks the tags changed but
    // leaves the list empty).
    if (!path.empty() && HeldProjectTagFile() == path && (!tagsModified || m_tags.empty()))
        return {};
    const bool tagsAsRead = unchangedSinceRead && !tagsModified && TagsAsReadScopes() > 0;
    ModelResult saved = Save(path, keepSameFile, tagsAsRead);
    if (saved && HeldProjectTagFile() == path)
        HeldProjectTagFile().clear();
    return saved;
}

void TagFile::ReleaseHeldProjectTagFile() {
    HeldProjectTagFile().clear();
}

namespace {
LongJobProgress& TagDatabaseLoadProgress()
{
    static LongJobProgress progress;
    return progress;
}
}  // namespace

void SetTagDatabaseLoadProgress(LongJobProgress progress)
{
    TagDatabaseLoadProgress() = std::move(progress);
}

namespace {
// The PLC a tag file's head names for PLC `plcIndex` (its codes, its tag count and address
// size) matches the selected one, as far as the file's records depend on it: a file without
// tags of that PLC, or one that names no PLC, reads alike under any.
bool IsHeadOfSelectedPlc(int plcIndex, const uint8_t codes[2], uint32_t tags, uint8_t addressSize)
{
    if (tags == 0)
        return true;
    const int selectedSize = AddressSizeOf(static_cast<uint32_t>(plcIndex));
    if (selectedSize < 0 || static_cast<uint8_t>(selectedSize) != addressSize)
        return false;
    uint8_t maker = 0, model = 0;
    if (ITagAddressService* plcs = GetTagAddressService())
        plcs->GetPlcCodes(plcIndex, &maker, &model);
    const bool fileNamesPlc = codes[0] != 0 || codes[1] != 0;
    const bool selectedKnown = maker != 0 || model != 0;
    return !fileNamesPlc || !selectedKnown || (codes[0] == maker && codes[1] == model);
}
}  // namespace

bool TagFile::LoadTagDatabase(const std::string& path, bool marqueeImage,
                              const uint8_t* imagePlcCodes, ModelResult& report) {
    ReadTagFile& last = LastReadTagFile();
    last.asWritten = false;
    last.order.clear();
    const FileSeen seen = marqueeImage || path.empty() ? FileSeen() : SeeFileAt(path);
    std::vector<uint8_t> bytes;
    if (path.empty() || !ReadWholeFile(path, bytes)) {
        report.Add(MakeModelMessage(IDS_TAG_FILE_OPEN_FAILED, MB_ICONERROR));
        return false;
    }
    ByteFile file(std::move(bytes));

    TAG_LOAD_JOB job;
    job.file = &file;
    job.marqueeImage = marqueeImage;
    uint32_t skip = 0, internal = 0, plc1 = 0, plc2 = 0, expression = 0;
    bool headRead = false;
    if (!marqueeImage) {
        uint8_t head[5] = {};
        uint8_t plc1Size = 0, plc2Size = 0;
        if (file.Read(head, 3) == 3 && head[2] <= 2) {
            job.version = head[2];
            if (job.version >= 1) {
                headRead = file.Read(head + 3, 2) == 2 && Get16(file, &skip) &&
                           Get16(file, &internal) && Get16(file, &plc1) && Get8(file, &plc1Size) &&
                           Get16(file, &plc2) && Get8(file, &plc2Size) &&
                           (job.version < 2 || Get16(file, &expression));
            } else {
                headRead = Get16(file, &skip) && Get16(file, &internal) && Get16(file, &plc1) &&
                           Get8(file, &plc1Size) && Skip(file, 22);
            }
        }
        // The records of PLC tags are as long as their PLC's addresses: a file written under
        // another PLC than the one selected would read as tags with wrong addresses and names.
        headRead = headRead && IsHeadOfSelectedPlc(1, head, plc1, plc1Size) &&
                   (job.version < 1 || IsHeadOfSelectedPlc(2, head + 3, plc2, plc2Size));
    } else {
        headRead = Get16(file, &skip) && Get16(file, &internal) && Get16(file, &plc1) &&
                   Skip(file, 1) && Get16(file, &plc2) && Skip(file, 1) && Get16(file, &expression);
    }
    if (!headRead) {
        report.Add(MakeModelMessage(IDS_TAG_FILE_OPEN_FAILED, MB_ICONERROR));
        return false;
    }
    if (marqueeImage) {
        ITagAddressService* plcs = GetTagAddressService();
        const uint8_t none[4] = {0, 0, 0, 0};
        if (!plcs || !AddStep(report, plcs->LoadImagePlcs(imagePlcCodes ? imagePlcCodes : none, path)))
            return false;
    }
    job.internalTags = internal;
    job.plc1Tags = plc1;
    job.plc2Tags = plc2;
    job.expressionTags = expression;
    // Whether the file holds what a save of the tags read would write, record by record
    // (the head and the order are for the save to compare).
    const PlcRecordSizes sizes;
    bool recordsAsWritten = !marqueeImage && job.version == 2 && seen.size >= 0;
    uint32_t highest = 0;
    if (recordsAsWritten)
        job.seeRecord = [&](const Tag& tag, const uint8_t* record, size_t length) {
            highest = std::max(highest, tag.index);
            recordsAsWritten =
                recordsAsWritten && IsRecordAsWritten(tag, record, length, sizes);
        };
    // A file that ends early or holds a damaged record keeps the tags read before it; the
    // user is told that the file was damaged, and the load goes on.
    const bool whole = BuildTagDatabase(m_tags, job, TagDatabaseLoadProgress(), report);
    if (whole && recordsAsWritten && file.Remaining() == 0 && file.GetLength() >= kHeadSize &&
        SeeFileAt(path).SameAs(seen)) {
        last.asWritten = true;
        last.path = path;
        last.seen = seen;
        last.order.reserve(m_tags.size());
        for (const auto& tag : m_tags)
            last.order.push_back(tag.get());
        std::copy_n(file.Bytes().begin(), kHeadSize, last.head.begin());
        last.counts = {highest, internal, plc1, plc2, expression};
        last.sizes = sizes;
    }
    if (!marqueeImage)
        g_TagFileVersion = static_cast<uint8_t>(job.version);
    if (!whole)
        report.Add(MakeModelMessage(IDS_TAG_FILE_OPEN_FAILED, MB_ICONERROR));
    return true;
}

bool IsWholeMarqueeTagImage(const std::vector<uint8_t>& image) {
    ByteFile file(image);
    uint32_t highest = 0, internal = 0, plc1 = 0, plc2 = 0, expression = 0;
    uint8_t plc1Size = 0, plc2Size = 0;
    if (!Get16(file, &highest) || !Get16(file, &internal) || !Get16(file, &plc1) ||
        !Get8(file, &plc1Size) || !Get16(file, &plc2) || !Get8(file, &plc2Size) ||
        !Get16(file, &expression))
        return false;
    const struct {
        uint32_t count;
        uint32_t kind;
    } groups[] = {{internal, TAG_KIND_INTERNAL},
                  {plc1, TAG_KIND_PLC1},
                  {plc2, TAG_KIND_PLC2},
                  {expression, TAG_KIND_EXPRESSION}};
    for (const auto& group : groups) {
        for (uint32_t n = 0; n < group.count; ++n) {
            uint8_t head[5];
            if (file.Read(head, sizeof head) != sizeof head)
                return false;
            // The data type and the value size as the tag reader takes them.
            if (head[3] > ASCII_STRING || static_cast<int8_t>(head[4]) < 0)
                return false;
            const size_t addressSize = group.kind == TAG_KIND_PLC1   ? plc1Size
                                       : group.kind == TAG_KIND_PLC2 ? plc2Size
                                                                     : 0;
            if (file.Remaining() < addressSize)
                return false;
            file.Skip(addressSize);
            ExpressionWords words;
            if (group.kind == TAG_KIND_EXPRESSION) {
                // This walk says only whether the image is whole; the reader's messages are
                // for the load that follows.
                const ModelResult read = ReadMarqueeExpressionWords(file, words);
                read.SetAside();
                if (!read)
                    return false;
            }
            std::string name;
            if (!GetText(file, &name))
                return false;
        }
    }
    return file.Remaining() == 0;
}

bool TagFile::LoadProjectTagDatabase(ModelResult& report) {
    const std::string path = GetProjectFilePath(g_strProjectPath, PFK_MTD);
    const bool ok = LoadTagDatabase(path, false, nullptr, report);
    // A missing file holds nothing to keep; one that is there (or may be) and was refused
    // or could not be read is held.
    std::error_code ec;
    const bool there = !path.empty() && (std::filesystem::exists(path, ec) || ec);
    HeldProjectTagFile() = !ok && there ? path : std::string();
    return ok;
}
