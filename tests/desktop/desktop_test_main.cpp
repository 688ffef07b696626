// The desktop tests run as an ordinary user: read-only files and folders
// mean nothing to root. Run as root, this program prepares what only root
// can (a read-only mounted file system holding two dictionaries), then runs
// a readable copy of itself again as the unprivileged user "nobody" through
// setpriv, and removes the mount when that run ends.

#include "app/main_form.h"
#include "dictionary/store/database.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/images.h"
#include "tests/desktop/read_only_fixture.h"
#include "tests/support/unprivileged_run.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// A tmpfs with one WAL-mode and one rollback-journal dictionary, remounted
// read-only. Empty when this machine refuses the mount.
std::string prepareReadOnlyMount() {
    char pattern[] = "/tmp/lexora-ro-XXXXXX";
    if (!::mkdtemp(pattern))
        return {};
    const std::string dir = pattern;
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=8m,mode=0755") != 0) {
        ::rmdir(dir.c_str());
        return {};
    }
    lexora::testing::writeReadOnlyFixtures(QString::fromStdString(dir));
    if (::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        ::umount(dir.c_str());
        ::rmdir(dir.c_str());
        return {};
    }
    return dir;
}

} // namespace

int main(int argc, char** argv) {
    if (lexora::testing::shouldRerunAsNobody(argc, argv)) {
        std::string mount;
        {
            // The fixtures are written with the store, which needs Qt's core.
            QCoreApplication core(argc, argv);
            mount = prepareReadOnlyMount();
        }
        std::vector<std::pair<std::string, std::string>> environment;
        if (!mount.empty())
            environment.emplace_back("LEXORA_TEST_RO_MOUNT", mount);
        // The build tree may be where nobody cannot enter (a clone under /root).
        const int status = lexora::testing::rerunAsNobody(
            argc, argv,
            {QStringLiteral(LEXORA_EXECUTABLE), QStringLiteral(LEXORA_CLI),
             QStringLiteral(LEXORA_CLI_FULL), QStringLiteral(LEXORA_SAMPLE_DB)},
            environment);
        if (!mount.empty()) {
            ::umount(mount.c_str());
            ::rmdir(mount.c_str());
        }
        return status;
    }
    // Discovery runs the binary outside CTest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C.UTF-8");
    QApplication app(argc, argv);
    lexora::platform::installDrawnStylePictures();
    lexora::app::installTahomaSubstitute();
    lexora::platform::Dialogs::setTesting(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
