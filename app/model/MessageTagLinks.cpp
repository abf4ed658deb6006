#include "MessageTagLinks.h"

// Stand-in until the tag database services are joined: no tag exists.

bool LookupMessageTag(uint32_t, MessageTagFacts*, const CTagDialogUtilities*) { return false; }
bool LookupMessageTagByName(const std::string&, MessageTagFacts*) { return false; }
int MessageTagDataType(uint32_t, int, const CTagDialogUtilities*) { return 5; }
void AddMessageTagUseChecked(uint32_t&, int) {}
void AddMessageTagUse(uint32_t&, int) {}
void ReleaseMessageTagUse(uint32_t) {}
bool MessageValueTextToImage(int, const std::string&, uint8_t image[4])
{
    image[0] = image[1] = image[2] = image[3] = 0;
    return false;
}
std::string MessageNumericPicture(int, uint8_t, uint8_t digits, uint8_t, uint8_t)
{
    return std::string(digits, '1');
}
std::string MessageDisplayFormatName(int, uint8_t) { return {}; }
uint8_t MessageDisplayFormatCode(int, const std::string&) { return 1; }
