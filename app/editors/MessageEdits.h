#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class LinkSettings;
class OpenProject;
class MessageList;
class QWidget;

// What the message windows (the Add/Edit sheet, the paste dialog) do to the project beyond
// the list they edit: message numbers, tag use counts and the ON-LINE writes of stored
// messages.

// The lowest number from 1 to `limit` that no message of the list carries, whatever the
// list's order; 0 when every one is in use.
uint16_t LowestFreeMessageNumber(const MessageList& list, int limit);
// The highest message number of a list kind (0 messages, 1 power-up messages).
int MessageNumberLimit(int listKind);

// ON-LINE writes of stored messages (the one-operation dialog, one message after the other;
// the first failure is shown and ends it), over the link settings the message editors were
// installed with (none installed: nothing is sent, and the write fails).
using OnlineMessageSender =
    std::function<bool(QWidget* parent, bool powerUp, const std::vector<uint16_t>& numbers)>;
void InstallOnlineMessageSender(LinkSettings& link);
#ifdef LUMICADE_TEST_SEAMS
// Test seam: replaces the sender of these writes (null: the installed one again).
void SetOnlineMessageSender(OnlineMessageSender sender);
#endif
bool SendMessagesToMarquee(QWidget* parent, bool powerUp, const std::vector<uint16_t>& numbers);

// Rebuilds every tag use count of the project, as a project load does.
void RecountProjectTagUses(OpenProject& project);
