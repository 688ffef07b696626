/*
 * Hands URLs to the desktop through a replaceable opener, held as a plain pointer that must
 * outlive its time installed.
 */
#include "platform/shell.h"

#include <QDesktopServices>

namespace lexora::platform {

bool ShellOpener::open(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

namespace {
ShellOpener* installed = nullptr;
}

void setShellOpener(ShellOpener* opener) {
    installed = opener;
}

ShellOpener& shellOpener() {
    static ShellOpener desktop;
    return installed ? *installed : desktop;
}

} // namespace lexora::platform
