#include "MessageTagLinks.h"

#include "TagDialogUtilities.h"
#include "TagTypes.h"
#include "ValueTypes.h"

#include <memory>
#include <vector>

namespace {

void Copy(const CTagList& tag, MessageTagFacts* out)
{
    if (!out)
        return;
    out->index = tag.index;
    out->name = tag.name;
    out->dataType = tag.dataType;
}

} // namespace

bool LookupMessageTag(uint32_t index, MessageTagFacts* out, CTagDialogUtilities* tags)
{
    CTagDialogUtilities global;
    CTagDialogUtilities& u = tags ? *tags : global;
    const CTagList* tag = u.FindTagByIndex(index, tags != nullptr);
    if (!tag)
        return false;
    Copy(*tag, out);
    return true;
}

bool LookupMessageTagByName(const std::string& name, MessageTagFacts* out)
{
    CTagDialogUtilities global;
    CTagList tag;
    if (!global.GetTagByName(name, &tag, false))
        return false;
    Copy(tag, out);
    return true;
}

int MessageTagDataType(uint32_t index, int addressType, CTagDialogUtilities* tags)
{
    CTagDialogUtilities global;
    CTagDialogUtilities& u = tags ? *tags : global;
    return static_cast<int>(u.GetTagDataType(index, static_cast<uint32_t>(addressType), tags != nullptr));
}

void AddMessageTagUseChecked(uint32_t& index, int addressType)
{
    CTagDialogUtilities global;
    global.AddTagUseForObject(&index, static_cast<uint32_t>(addressType), true, false);
}

void AddMessageTagUse(uint32_t& index, int addressType)
{
    CTagDialogUtilities global;
    global.AddTagUse(&index, static_cast<uint32_t>(addressType), false);
}

void ReleaseMessageTagUse(uint32_t index)
{
    CTagDialogUtilities global;
    global.ReleaseTagUse(index, false);
}

bool MessageValueTextToImage(int dataType, const std::string& text, uint8_t image[4])
{
    const CValueTypeUtilities v(static_cast<uint32_t>(dataType));
    v.TextToImage(text, image);
    return v.IsValidValueText(text);
}

std::string MessageNumericPicture(int dataType, uint8_t displayFormat, uint8_t digits,
                                  uint8_t fractionalDigits, uint8_t fill)
{
    const CValueTypeUtilities v(static_cast<uint32_t>(dataType));
    uint8_t one[4] = {0, 0, 0, 0};
    v.TextToImage("1", one);
    std::string out;
    v.FormatImageForDisplay(out, one, displayFormat, digits, fractionalDigits, fill);
    return out;
}

std::string MessageDisplayFormatName(int dataType, uint8_t displayFormat)
{
    uint32_t format = displayFormat;
    const CValueTypeUtilities v(static_cast<uint32_t>(dataType), &format);
    return v.GetFormatName();
}

uint8_t MessageDisplayFormatCode(int dataType, const std::string& name)
{
    CValueTypeUtilities v(static_cast<uint32_t>(dataType));
    return static_cast<uint8_t>(v.SelectFormatFromCombo(name, true));
}

std::function<int(uint32_t)> IndexedTriggerDataTypes()
{
    // One pass over the tag database; a lookup is then an array access.
    auto types = std::make_shared<std::vector<int>>();
    for (const auto& tag : g_TagDatabase) {
        if (tag->index >= types->size())
            types->resize(tag->index + 1, -1);
        if ((*types)[tag->index] < 0)
            (*types)[tag->index] = tag->dataType;
    }
    return [types](uint32_t index) {
        if (index < types->size() && (*types)[index] >= 0)
            return (*types)[index];
        return MessageTagDataType(index, ADDR_TYPE_MESSAGE_TRIGGER);
    };
}
