// The desktop tests run as an ordinary user: read-only files and folders
// mean nothing to root. Run as root, this program prepares what only root
// can (a read-only mounted file system holding two dictionaries), then runs
// itself again as the unprivileged user "nobody" through setpriv, and
// removes the mount when that run ends.

#include "app/main_form.h"
#include "dictionary/store/database.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/images.h"
#include "tests/desktop/read_only_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

bool listingOnly(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--gtest_list_tests", 0) == 0)
            return true;
    return false;
}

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

int runAsNobody(int argc, char** argv, const std::string& mount) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("LEXORA_TEST_UNPRIVILEGED", "1", 1);
        if (!mount.empty())
            ::setenv("LEXORA_TEST_RO_MOUNT", mount.c_str(), 1);
        // nobody's home does not exist; the tests set the XDG folders they use.
        ::setenv("HOME", "/tmp", 1);
        ::unsetenv("XDG_RUNTIME_DIR");
        std::vector<std::string> args = {"setpriv", "--reuid=65534", "--regid=65534",
                                         "--clear-groups", "--"};
        char self[4096];
        const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        self[n > 0 ? n : 0] = '\0';
        args.emplace_back(self);
        for (int i = 1; i < argc; ++i)
            args.emplace_back(argv[i]);
        std::vector<char*> raw;
        for (std::string& a : args)
            raw.push_back(a.data());
        raw.push_back(nullptr);
        ::execvp("setpriv", raw.data());
        std::perror("setpriv");
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!mount.empty()) {
        ::umount(mount.c_str());
        ::rmdir(mount.c_str());
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (::geteuid() == 0 && !std::getenv("LEXORA_TEST_UNPRIVILEGED") && !listingOnly(argc, argv)) {
        std::string mount;
        {
            // The fixtures are written with the store, which needs Qt's core.
            QCoreApplication core(argc, argv);
            mount = prepareReadOnlyMount();
        }
        return runAsNobody(argc, argv, mount);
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
