#include "LockKeys.h"

#include <QGuiApplication>

#ifdef LUMICADE_HAVE_X11
#include <X11/XKBlib.h>
#endif

namespace {

std::optional<LockKeyState> ReadPlatformLockKeys()
{
#ifdef LUMICADE_HAVE_X11
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (display == nullptr)
        return std::nullopt;
    // The keyboard's named indicators; a display whose keyboard lacks one cannot tell its state.
    static const char* const names[3] = {"Caps Lock", "Num Lock", "Scroll Lock"};
    LockKeyState state{};
    for (int i = 0; i < 3; ++i) {
        const Atom atom = XInternAtom(display, names[i], True);
        Bool on = False;
        if (atom == None || !XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
            return std::nullopt;
        state[static_cast<size_t>(i)] = on;
    }
    return state;
#else
    return std::nullopt;
#endif
}

} // namespace

std::optional<LockKeyState> ReadLockKeys()
{
    return ReadPlatformLockKeys();
}
