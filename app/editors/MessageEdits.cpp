#include "MessageEdits.h"

#include "LumicadeApp.h"
#include "Message.h"
#include "MessageList.h"
#include "ModelMessages.h"
#include "OnlineWrites.h"
#include "Tag.h"
#include "TagDatabase.h"

namespace {

OnlineMessageSender& Sender() {
    static OnlineMessageSender sender = SendMessagesOnline;
    return sender;
}

} // namespace

int MessageNumberLimit(int listKind) {
    return listKind == 1 ? kMaxPowerUpMessageNumber : kMaxMessageNumber;
}

uint16_t LowestFreeMessageNumber(const MessageList& list, int limit) {
    for (int n = 1; n <= limit && n <= 0xFFFF; ++n)
        if (!list.Contains(static_cast<uint16_t>(n)))
            return static_cast<uint16_t>(n);
    return 0;
}

#ifdef LUMICADE_TEST_SEAMS
void SetOnlineMessageSender(OnlineMessageSender sender) {
    Sender() = sender ? std::move(sender) : OnlineMessageSender(SendMessagesOnline);
}
#endif

bool SendMessagesToMarquee(QWidget* parent, bool powerUp, const std::vector<uint16_t>& numbers) {
    return Sender()(parent, powerUp, numbers);
}

void RecountProjectTagUses(COpenProject& project) {
    ClearTagUsage(ProjectTags());
    ShowModelMessages(project.Attributes().AddTagUses());
    ShowModelMessages(project.RelinkMessageTags());
    TagDatabase tags;
    tags.CountExpressionTagUses(false);
}
