#pragma once

// The desktop's "open": a file or a web address handed to the program the
// desktop associates with it. Behind an interface so tests can see what
// would have been opened without starting a browser.

#include <QUrl>

namespace lexora::platform {

class ShellOpener {
public:
    virtual ~ShellOpener() = default;
    // False when no program could be started to open it (no handler, no
    // xdg-open); what the started program then does is not known here.
    virtual bool open(const QUrl& url);
};

// Installs the opener used from now on; nullptr restores the desktop's.
// The caller keeps ownership.
void setShellOpener(ShellOpener* opener);
ShellOpener& shellOpener();

} // namespace lexora::platform
