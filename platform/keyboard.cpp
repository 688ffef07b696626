/*
 * Keeps the last requested layout id in one function-local static string, empty until the first
 * request.
 */
#include "platform/keyboard.h"

namespace lexora::platform {

namespace {
QString& requested() {
    static QString layout;
    return layout;
}
} // namespace

void requestRightToLeftKeyboard(const QString& layoutId) {
    requested() = layoutId;
}
QString requestedKeyboardLayout() {
    return requested();
}

} // namespace lexora::platform
