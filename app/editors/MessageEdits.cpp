#include "MessageEdits.h"

#include "LumicadeApp.h"
#include "Message.h"
#include "MessageList.h"
#include "ModelMessages.h"
#include "OnlineWrites.h"
#include "Tag.h"
#include "TagDatabase.h"

namespace {

// The sender the message editors were installed with, and the one in use (a test's).
OnlineMessageSender& InstalledSender() {
    static OnlineMessageSender sender;
    return sender;
}

OnlineMessageSender& Sender() {
    static OnlineMessageSender sender;
    return sender;
}

} // namespace

void InstallOnlineMessageSender(LinkSettings& link) {
    InstalledSender() = [&link](QWidget* parent, bool powerUp,
                                const std::vector<uint16_t>& numbers) {
        return SendMessagesOnline(link, parent, powerUp, numbers);
    };
    Sender() = InstalledSender();
}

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
    Sender() = sender ? std::move(sender) : InstalledSender();
}
#endif

bool SendMessagesToMarquee(QWidget* parent, bool powerUp, const std::vector<uint16_t>& numbers) {
    return Sender() && Sender()(parent, powerUp, numbers);
}

void RecountProjectTagUses(OpenProject& project) {
    ClearTagUsage(project.Tags());
    ShowModelMessages(project.Attributes().AddTagUses(project.Tags()));
    ShowModelMessages(project.RelinkMessageTags());
    TagDatabase(project.Tags()).CountExpressionTagUses(false);
}
