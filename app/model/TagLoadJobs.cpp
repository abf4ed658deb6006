#include "TagLoadJobs.h"

#include "AppServices.h"
#include "ByteFile.h"
#include "FormatString.h"
#include "TagAddressCheck.h"
#include "TagDatabase.h"
#include "TagStore.h"
#include "Text8.h"

#include <algorithm>
#include <memory>
#include <vector>

bool BuildTagDatabase(TagPtrList& target, const TAG_LOAD_JOB& job, const LongJobProgress& progress,
                      ModelResult& report) {
    if (!job.file)
        return false;
    ByteFile& file = *job.file;
    const uint32_t left0[4] = {job.internalTags, job.plc1Tags, job.plc2Tags, job.expressionTags};
    const uint32_t kinds[4] = {TAG_KIND_INTERNAL, TAG_KIND_PLC1, TAG_KIND_PLC2,
                               TAG_KIND_EXPRESSION};
    static const char* const kDetails[4] = {"Building Internal Tags...", "Building PLC Tags...",
                                            "Building PLC Tags...", "Building expression tags..."};
    uint32_t left[4] = {left0[0], left0[1], left0[2], left0[3]};
    const uint32_t total = left[0] + left[1] + left[2] + left[3];
    const uint32_t plcStart = left[1] + left[2];

    LONG_JOB_STATUS status;
    status.percentText = true;
    if (progress) {
        status.title = FormatString("Building Tag Database for %d / %d tags.", 0, int(total));
        progress(status);
    }

    ITagAddressService* plcs = GetTagAddressService();
    if (plcs)
        plcs->ResetRebuildIndexes();
    // The plug-in's address rebuild is bound once per PLC group, not looked up per tag.
    struct RebuildBinding {
        ITagAddressService* plcs;
        ~RebuildBinding() {
            if (plcs)
                plcs->ClearAddressRebuild();
        }
    } binding{plcs};
    int boundGroup = -1;
    ITagAddressService* boundRebuild = nullptr;

    TagPtrList tags;
    // The counts come from the file: never trust them for more room than the file can hold.
    const size_t room = std::min<size_t>(total, file.Remaining() / 6 + 1);
    tags.reserve(room);
    // The tags are made some at a time ahead of the records, the tag store held once for
    // each batch (the reading calls the plug-in, so it does not hold the store); those no
    // record fills are freed at the end.
    constexpr size_t kMadeAhead = 1024;
    // The index of each tag read, taken while the tag is at hand, for the table of the
    // expression tags' refresh.
    std::vector<uint32_t> indexes;
    indexes.reserve(room);
    uint32_t read = 0;
    bool whole = true;
    while (read < total) {
        // The file ends before its counts are used up, or a record is cut or damaged: the
        // tags read so far are what the file holds.
        if (file.Remaining() == 0) {
            whole = false;
            break;
        }
        int group = 0;
        while (left[group] == 0)
            ++group;
        if (group != boundGroup) {
            boundGroup = group;
            const bool plcGroup = kinds[group] == TAG_KIND_PLC1 || kinds[group] == TAG_KIND_PLC2;
            boundRebuild = plcs && plcGroup &&
                                   plcs->BindAddressRebuild(static_cast<int>(kinds[group]))
                               ? plcs
                               : nullptr;
        }
        if (read == tags.size()) {
            TagStoreBatch batch;
            for (size_t n = std::min<size_t>(kMadeAhead, total - read); n > 0; --n) {
                tags.push_back(std::make_unique<Tag>());
                if (!CheckAllocation(tags.back().get()))
                    return false;
            }
        }
        Tag* tag = tags[read].get();
        const size_t recordStart = file.GetPosition();
        if (!tag->ReadRecord(file, kinds[group], job.marqueeImage, job.version, report,
                             boundRebuild)) {
            whole = false;
            break;
        }
        tag->kind = kinds[group];
        if (job.seeRecord)
            job.seeRecord(*tag, file.Bytes().data() + recordStart,
                          file.GetPosition() - recordStart);
        --left[group];
        ++read;
        indexes.push_back(tag->index);
        if (progress) {
            status.detail = kDetails[group];
            // The counts are written out when the percentage moves on and at the last tag:
            // a window shows them no more often, and formatting them for each of tens of
            // thousands of tags costs more than reading the tags.
            const size_t position = size_t(100) * read / total;
            if (position != status.position || read == total) {
                status.status = FormatString("Internal Tags %d / %d  and PLC Tags %d / %d.",
                                             int(left0[0] - left[0]), int(left0[0]),
                                             int(plcStart - left[1] - left[2]), int(plcStart));
                status.title =
                    FormatString("Building Tag Database for %d / %d tags.", int(read), int(total));
            }
            status.position = position;
            progress(status);
        }
    }
    {
        TagStoreBatch batch;
        tags.resize(read);
    }
    if (progress) {
        status.detail = "Building tag database done.";
        progress(status);
    }

    DeleteAllTags(target);
    target = std::move(tags);
    if (progress) {
        status.detail = "Building expression tag details...";
        progress(status);
    }
    // Only the expression group holds expression tags.
    const size_t expressionsFrom =
        std::min<size_t>(target.size(), size_t(left0[0]) + left0[1] + left0[2]);
    // Without expression tags the table would be made for nothing.
    if (expressionsFrom < target.size())
        RefreshExpressionTags(target.data() + expressionsFrom, target.size() - expressionsFrom,
                              TagIndexTable(target.data(), indexes.data(), target.size()));
    return whole;
}

namespace {

struct MapType {
    int typeId;
    uint8_t dataType;
    uint32_t charCount;
};

const MapType kMapTypes[] = {
    {1, DISCRETE, 0},      {2, DISCRETE, 0},        {4, DISCRETE, 0},       {5, SIGNED_INT_16, 0},
    {7, SIGNED_INT_32, 0}, {19, FLOATING_PT_32, 0}, {22, ASCII_STRING, 40},
};

const char* const kEntryUnableToRead = "  -- Unable to Read\r\n";

const char* ReasonOfResult(int result) {
    switch (result) {
    case ADDRESS_INVALID:
        return "Error E04: Address is not valid or Unable to load Dll.";
    case ADDRESS_WRONG_DATA_TYPE:
        return "DataType Mismatch.";
    case ADDRESS_IO_REFUSED:
        return "IO Type Mismatch.";
    default:
        return "";
    }
}

} // namespace

void ImportMapLines(const MAP_IMPORT_JOB& job, const LongJobProgress& progress) {
    if (!job.text || !job.target)
        return;
    const std::string& text = *job.text;
    std::string scratchLog;
    std::string& log = job.log ? *job.log : scratchLog;
    const size_t start = std::min(job.position, text.size());

    LONG_JOB_STATUS status;
    status.title = "Building Tag Database from ThinkAndDo map file...";
    status.status = "Reading ThinkAndDo tag database...";
    status.range = text.size() - start;
    if (progress)
        progress(status);

    TagAddressCheck addresses;
    // A job without a report is one whose caller wants no word of the refused lines.
    struct UnwantedReport : ModelResult {
        ~UnwantedReport() { SetAside(); }
    } scratchReport;
    ModelResult& report = job.report ? *job.report : scratchReport;
    const int addressSize = GetTagPlcInfo() ? GetTagPlcInfo()->GetAddressSize(job.plcIndex) : -1;
    int entry = 0;
    uint32_t nextIndex = 1;
    unsigned long lineNumber = 0;
    size_t position = start;
    while (position < text.size()) {
        if (progress) {
            status.status = FormatString("Reading Tag # %lu", lineNumber);
            progress(status);
        }
        ++lineNumber;
        std::string line;
        NextTextLine(text, &position, &line);
        line = ToUpper8(line);

        std::vector<size_t> commas;
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i] == ',')
                commas.push_back(i);
        if (commas.size() != static_cast<size_t>(job.separators) || commas.size() < 3) {
            log += FormatString("%d ) ", ++entry) + kEntryUnableToRead +
                   "Reason: Tag with TagName and Address " + line +
                   " does not contain expected number of seperators.\r\n\r\n";
            status.position = position - start;
            continue;
        }
        const int typeId = StringToInt(line.substr(commas[1] + 1, commas[2] - commas[1] - 1));
        const MapType* type = nullptr;
        for (const MapType& t : kMapTypes)
            if (t.typeId == typeId)
                type = &t;
        if (!type) {
            log += FormatString("%d ) ", ++entry) + kEntryUnableToRead +
                   "Reason: Tag with TagName and Address " + line +
                   " Error E06: does not contain supported Type Id's.\r\n"
                   "Supported TypeId's are 1-input  2- flag 4-output  5-counter  7-number  "
                   "19 -float  22 -string\r\n\r\n";
            status.position = position - start;
            continue;
        }

        auto tag = std::make_unique<Tag>();
        if (!CheckAllocation(tag.get()))
            return;
        tag->name = Trim8(line.substr(0, commas[0]));
        tag->address = Trim8(line.substr(commas[0] + 1));
        tag->kind = static_cast<uint32_t>(job.plcIndex);
        tag->dataType = type->dataType;
        tag->charCount = type->charCount;
        tag->ioType = TAG_IO_READ_WRITE;
        tag->index = nextIndex++;
        tag->SetAddressBytes(addressSize > 0 ? static_cast<uint32_t>(addressSize) : 0, nullptr);

        std::string address = tag->address;
        uint32_t ioType = TAG_IO_READ_WRITE;
        const int result = addresses.ValidateAddress(
            address, tag->dataType, &tag->addressBytes, &ioType, kAddressTypeUnused, IO_CHECK_NONE,
            job.plcIndex, false, report);
        if (result == ADDRESS_VALID) {
            tag->address = address;
        } else {
            log += FormatString("%d ) ", ++entry) + "Tag with TagName " + tag->name +
                   " and Address " + tag->address +
                   "  -- Error E05: Unable to convert Address.\r\n" +
                   "Reason: " + ReasonOfResult(result) + "\r\n.Made as Internal Tag.\r\n\r\n";
            tag->address.clear();
            tag->FreeAddressBytes();
            tag->kind = TAG_KIND_INTERNAL;
        }
        job.target->push_back(std::move(tag));
        status.position = position - start;
        if (progress)
            progress(status);
    }
    if (progress) {
        status.status = "Building Tag Database from Think-N-Do map file done.";
        progress(status);
    }
}
