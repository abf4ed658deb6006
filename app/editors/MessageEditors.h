#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class Message;
class MessageList;
class MessageListView;
class MessageFindSheet;
class MessageSheet;
class QWidget;

// The modeless windows of the main window's message lists (the Add/Edit sheet, the Find
// window and the preview, at most one of each per list) and the paste dialog, reached through
// the list's hooks.

// Installs the message list hooks.
void InstallMessageEditors();

// The open windows of a list control (null when none).
MessageSheet* EditSheetOf(const MessageListView& list);
MessageFindSheet* FindSheetOf(const MessageListView& list);
QWidget* PreviewOf(const MessageListView& list);

// Opens the list's preview when none is open (the preview toggle on) and shows `message`.
void OpenPreview(MessageListView& list, const Message& message);
// Shows `message` in the list's preview when it is open.
void UpdatePreview(MessageListView& list, const Message& message);

// The lowest number from 1 to `limit` that no message of the list carries, whatever the
// list's order; 0 when every one is in use.
uint16_t LowestFreeMessageNumber(const MessageList& list, int limit);
// The highest message number of a list kind (0 messages, 1 power-up messages).
int MessageNumberLimit(int listKind);

// ON-LINE writes of stored messages (the one-operation dialog, one message after the other;
// the first failure is shown and ends it).
using OnlineMessageSender =
    std::function<bool(QWidget* parent, bool powerUp, const std::vector<uint16_t>& numbers)>;
// Test seam: replaces the sender of these writes.
void SetOnlineMessageSender(OnlineMessageSender sender);
bool SendMessagesToMarquee(QWidget* parent, bool powerUp, const std::vector<uint16_t>& numbers);

// Rebuilds every tag use count of the project, as a project load does.
void RecountProjectTagUses();
