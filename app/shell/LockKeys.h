#pragma once

#include <array>
#include <functional>
#include <optional>

// The state of Caps Lock, Num Lock and Scroll Lock, in that order.
using LockKeyState = std::array<bool, 3>;
using LockKeyReader = std::function<std::optional<LockKeyState>()>;

// The lock keys' state where the platform tells it (X11's keyboard extension, when the program
// runs on an X display); nothing elsewhere (Wayland, the offscreen platform).
std::optional<LockKeyState> ReadLockKeys();

// Replaces the reader (a test's fake keyboard); an empty one restores the platform's. Returns
// the one it replaced.
LockKeyReader SetLockKeyReader(LockKeyReader reader);
