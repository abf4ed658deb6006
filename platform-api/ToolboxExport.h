#pragma once

// Symbols of the Toolbox library stay visible to plug-ins built with hidden visibility.
#define TOOLBOX_API __attribute__((visibility("default")))
