// Message files (".mad", ".mmd"): what is read is written, and reads back to the same bytes.
#include "MessageList.h"
#include "FuzzSupport.h"
#include "TagTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Quiet();
    MessageList list;
    list.ReadAll(fuzz::Bytes(data, size));
    MessageRecordContext context;
    context.newModel = size > 0 && (data[0] & 1);
    context.triggerDataType = [](uint32_t) { return int(UNSIGNED_INT_16); };
    std::string first;
    list.WriteAll(&first, context);
    MessageList again;
    fuzz::Check(again.ReadAll(first), "message file: a written file does not read back whole");
    std::string second;
    again.WriteAll(&second, context);
    fuzz::Check(first == second, "message file: writing what was read back gives other bytes");

    // Loading checks each record without reading its lines: it takes and refuses the records
    // that reading takes and refuses.
    const std::string_view bytes = fuzz::Bytes(data, size);
    for (size_t pos = 0; pos < bytes.size();) {
        Message read, checked, counted;
        const size_t length = read.ReadRecord(bytes.substr(pos));
        bool linesEscape = false;
        fuzz::Check(checked.MeasureRecord(bytes.substr(pos), &linesEscape) == length &&
                        (length == 0 || checked.number == read.number),
                    "message file: checking a record disagrees with reading it");
        // A record whose lines the check finds without an ESC refers to its trigger alone.
        const auto escapes = [](const std::string& t) { return t.find('\x1B') != t.npos; };
        fuzz::Check(length == 0 || linesEscape == (escapes(read.activeLine.text) ||
                                                   escapes(read.inactiveLine.text)),
                    "message file: checking a record misjudges whether its lines hold an ESC");
        // The tag references read from the record are those of the message read from it.
        MessageTagReferences references;
        const bool same =
            counted.ReadTagReferences(bytes.substr(pos), &references) == length &&
            references == (length == 0 ? MessageTagReferences() : read.TagReferences());
        fuzz::Check(same, "message file: the tag references of a record are not its message's");
        if (length == 0)
            break;
        pos += length;
    }
    return 0;
}
