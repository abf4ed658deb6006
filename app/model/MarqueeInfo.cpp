#include "MarqueeInfo.h"

MARQUEE_INFO g_MarqueeInfo{};
