#pragma once

// The right-to-left keyboard the program asks for. On the desktop this was
// switched to whenever a right-to-left control took the focus. Linux desktops
// keep one keyboard layout per session (the input method or the compositor
// owns it) and offer an application no way to switch it per window, so the
// request is only recorded: the window can show or test it, and users pick
// the Persian layout in their desktop's keyboard settings.

#include <QString>

namespace lexora::platform {

// layoutId is the layout's identifier, e.g. "00000429" for Persian.
void requestRightToLeftKeyboard(const QString& layoutId);
// The last request, or empty when none was made.
QString requestedKeyboardLayout();

} // namespace lexora::platform
