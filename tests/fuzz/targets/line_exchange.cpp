// The exchange text of a message line (caret codes, "<EOL>"): the line read from it is
// written as exchange text again, and that reads back to the same line (but for a final
// line end, which the exchange text does not carry).
#include "MessageLine.h"
#include "TagDatabase.h"
#include "FuzzSupport.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Quiet();
    MessageLine line;
    line.SetFromCodeString(ProjectTags(), std::string(fuzz::Bytes(data, size)), nullptr);
    std::vector<std::string> columns;
    std::string code;
    try {
        line.GetCodeString(ProjectTags(), &columns, &code);
    } catch (const std::invalid_argument&) {
        return 0;  // an item without exchange columns: the writer's own refusal
    }
    MessageLine again;
    again.SetFromCodeString(ProjectTags(), code, nullptr);
    // A final line end is not written: the text reads back without it.
    std::string expected = line.GetText();
    if (!expected.empty() && uint8_t(expected.back()) == 0xFF)
        expected.pop_back();
    fuzz::Check(again.GetText() == expected,
                "line exchange: the written exchange text reads back to another line");
    return 0;
}
