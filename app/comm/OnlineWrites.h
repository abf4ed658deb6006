#pragma once

#include <cstdint>
#include <vector>

class LinkSettings;
class QWidget;

// ON-LINE editing: an accepted change is written to the marquee at once, each through the
// one-operation progress dialog, over the link settings the caller hands in.

// Sends the stored messages (or power-up messages) of these numbers, in order. At the first
// one that cannot be written it says which (the message stays stored in the project) and
// sends no further one. True when every message went.
bool SendMessagesOnline(LinkSettings& link, QWidget* parent, bool powerUp,
                        const std::vector<uint16_t>& numbers);

// Deletes message `number` (a power-up message when powerUp) on the marquee; false when the
// marquee did not take the delete (the caller says so).
bool DeleteMessageOnline(LinkSettings& link, QWidget* parent, bool powerUp, uint16_t number);

// After the Tag Database dialog's OK: saves the project's tag database file, then writes the
// tag database to the marquee. False when either fails (each says why).
bool WriteTagDatabaseOnline(LinkSettings& link, QWidget* parent);
