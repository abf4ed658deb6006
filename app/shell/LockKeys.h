#pragma once

#include <array>
#include <optional>

// The state of Caps Lock, Num Lock and Scroll Lock, in that order.
using LockKeyState = std::array<bool, 3>;

// The lock keys' state where the platform tells it (X11's keyboard extension, when the program
// runs on an X display); nothing elsewhere (Wayland, the offscreen platform).
std::optional<LockKeyState> ReadLockKeys();

