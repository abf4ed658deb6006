#pragma once

#include <cstdint>

class LinkSettings;
class Message;
class MessageListView;
class MessageFindSheet;
class MessageSheet;

// The modeless windows of the main window's message lists (the Add/Edit sheet, the Find
// window and the preview, at most one of each per list) and the paste dialog, reached through
// the list's hooks.

// Installs the message list hooks; the windows write ON-LINE changes to the marquee over
// `link`, which must outlive them.
void InstallMessageEditors(LinkSettings& link);

// The open windows of a list control (null when none).
MessageSheet* EditSheetOf(const MessageListView& list);
MessageFindSheet* FindSheetOf(const MessageListView& list);

// Opens the list's preview when none is open (the preview toggle on) and shows `message`.
void OpenPreview(MessageListView& list, const Message& message);
// Shows `message` in the list's preview when it is open.
void UpdatePreview(MessageListView& list, const Message& message);
