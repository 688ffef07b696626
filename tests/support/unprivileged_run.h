#pragma once

// Tests that run as an ordinary user (read-only files mean nothing to root)
// start programs of the build tree as that user. A checkout may sit where
// only root can enter, such as a clone under /root (mode 700), so root first
// copies what that user needs into a folder made for the run that everyone
// may read, and the test programs name build-tree files through builtFile().
//
// A test program that drops to "nobody" by itself:
//
//   int main(int argc, char** argv) {
//       if (lexora::testing::shouldRerunAsNobody(argc, argv))
//           return lexora::testing::rerunAsNobody(argc, argv, {LEXORA_CLI, LEXORA_SAMPLE_DB});
//       ...
//   }
//
// and in its tests, builtFile(LEXORA_CLI) instead of LEXORA_CLI.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace lexora::testing {

// Set in the program run as nobody: the folder holding the copies.
inline constexpr char kReadableCopyVariable[] = "LEXORA_TEST_READABLE_COPY";
// Set in the program run as nobody, so it does not try to drop again.
inline constexpr char kUnprivilegedVariable[] = "LEXORA_TEST_UNPRIVILEGED";

// A build-tree file as this run reaches it: the copy beside the running
// program when it runs from a readable copy, else the file itself.
inline QString builtFile(const char* path) {
    const QByteArray copy = qgetenv(kReadableCopyVariable);
    const QString file = QFile::decodeName(path);
    if (copy.isEmpty())
        return file;
    return QFile::decodeName(copy) + u'/' + QFileInfo(file).fileName();
}

// Files copied by root into a fresh folder under /tmp that every user may
// enter and read, removed with the object. Copies keep their name (and so
// must have different names) and their execute bits.
class ReadableCopy {
public:
    ReadableCopy() {
        char pattern[] = "/tmp/lexora-readable-XXXXXX";
        if (::mkdtemp(pattern) && ::chmod(pattern, 0755) == 0)
            root_ = QFile::decodeName(pattern);
    }
    ~ReadableCopy() {
        if (!root_.isEmpty())
            QDir(root_).removeRecursively();
    }
    ReadableCopy(const ReadableCopy&) = delete;
    ReadableCopy& operator=(const ReadableCopy&) = delete;

    bool ok() const { return !root_.isEmpty(); }
    const QString& root() const { return root_; }

    // Puts `file` in the folder; returns its path there, empty when it could
    // not be. A file everyone may already read (and run, if it is a program)
    // is only linked: the test programs are large and each test is a run.
    QString add(const QString& file) {
        if (root_.isEmpty())
            return {};
        const QByteArray from = QFile::encodeName(file);
        const QString copy = root_ + u'/' + QFileInfo(file).fileName();
        const QByteArray to = QFile::encodeName(copy);
        struct stat st {};
        if (::stat(from.constData(), &st) != 0)
            return {};
        const bool program = (st.st_mode & 0100) != 0;
        const mode_t forAll = program ? 0005 : 0004;
        if ((st.st_mode & forAll) == forAll && ::link(from.constData(), to.constData()) == 0)
            return copy;
        if (!QFile::copy(file, copy))
            return {};
        return ::chmod(to.constData(), program ? 0755 : 0644) == 0 ? copy : QString();
    }

private:
    QString root_;
};

// Whether this run is root's, which should run the tests again as nobody.
// Listing the tests (CTest's discovery) runs them nowhere.
inline bool shouldRerunAsNobody(int argc, char** argv) {
    if (::geteuid() != 0 || std::getenv(kUnprivilegedVariable))
        return false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--gtest_list_tests", 0) == 0)
            return false;
    return true;
}

// Runs this test program again as the user nobody (through setpriv), from a
// readable copy of it with `files` beside it, with the same arguments and
// `environment` added; returns its exit status. nobody's home does not
// exist: HOME is /tmp, and the tests set the XDG folders they use.
inline int rerunAsNobody(int argc, char** argv, const std::vector<QString>& files,
                         const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    ReadableCopy copy;
    const QString self = copy.add(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    if (self.isEmpty()) {
        std::fprintf(stderr, "cannot copy the test program to a folder nobody may read\n");
        return 1;
    }
    for (const QString& file : files)
        if (copy.add(file).isEmpty()) {
            std::fprintf(stderr, "cannot copy %s to a folder nobody may read\n", qPrintable(file));
            return 1;
        }
    const std::string program = QFile::encodeName(self).toStdString();
    const std::string root = QFile::encodeName(copy.root()).toStdString();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv(kUnprivilegedVariable, "1", 1);
        ::setenv(kReadableCopyVariable, root.c_str(), 1);
        ::setenv("HOME", "/tmp", 1);
        ::unsetenv("XDG_RUNTIME_DIR");
        for (const auto& [name, value] : environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        std::vector<std::string> args = {
            "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--", program};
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
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace lexora::testing
