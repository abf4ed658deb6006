#pragma once

// The number of columns of the messages list (kind 0) and of the power-up list (kind 1): the
// list models, their column widths and the settings that keep the widths all count with these.
inline constexpr int kMessageColumns = 10;
inline constexpr int kPowerUpColumns = 8;
