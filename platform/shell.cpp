#include "platform/shell.h"

#include <QDesktopServices>

namespace lexora::platform {

void ShellOpener::open(const QUrl& url) {
    QDesktopServices::openUrl(url);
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
