#pragma once

// What Alder's exports and dialogs share beyond the attribute set.

// Context id of the help topic of Alder's dialogs.
inline constexpr unsigned long kAlderHelpContext = 364560;
