/*
 * Reads Access tables in a separate process, so that a crash, a hang or runaway memory use on a
 * damaged file ends that process and reaches the caller as an error. The parent passes the request
 * as arguments and receives typed, length-prefixed frames over one pipe, while another collects
 * the library's messages. The child limits itself, then sends recorded counts, the rows of each
 * table in turn, conversion losses and a done frame. The parent hands frames to the callbacks as
 * they arrive and accepts the read when it has the done frame and exit status 0.
 */
#include "dictionary/import/access_reader.h"

#include "dictionary/lexora_error.h"
#include "dictionary/translate.h"

#include <QByteArray>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#if defined(__SANITIZE_ADDRESS__)
#define LEXORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEXORA_ASAN 1
#endif
#endif

namespace lexora::import {

namespace {

// Marks a process as a reader: readAccessInChild() puts it first among the arguments and
// isAccessReaderCall() looks for it.
constexpr char kReaderArgument[] = "--lexora-access-reader";
// What a frame may hold at most; a longer one means the stream is not ours.
constexpr quint32 kMaxFrame = quint32(256) << 20;
// The captured messages kept for the error text.
constexpr qsizetype kMaxMessages = 16 << 10;
// Longest wait of one pump(), and so roughly how long a cancel can go unnoticed while the child is
// silent.
constexpr int kTickMs = 100;

// Empty means that the running executable serves as the reader. Being a local static, it is built
// on first use, whatever the order of static initialization.
QString& readerProgram() {
    static QString program;
    return program;
}

// ---- frames: one type byte, a little-endian length, a QDataStream body ----

enum Frame : char {
    // A good run sends H once, then R for each row and E for each table, then U and D. X can come
    // at any point before D and ends the stream.
    kCounts = 'H',
    kRow = 'R',
    kTableEnd = 'E',
    kUnconverted = 'U',
    kFailure = 'X',
    kDone = 'D',
};

// A body of 300 bytes gets the length bytes 2c 01 00 00. The 5 extra bytes are the type and the
// length, and readAccessInChild() takes frames apart by this same layout.
QByteArray frame(Frame type, const QByteArray& body) {
    QByteArray out;
    out.reserve(body.size() + 5);
    out.append(char(type));
    const quint32 n = quint32(body.size());
    for (int i = 0; i < 4; ++i)
        out.append(char((n >> (8 * i)) & 0xff));
    out.append(body);
    return out;
}

// The stream carries no type marks, so the C++ types passed here must be those the parent reads:
// qint32 for a table index, qint64 for a count. QDataStream writes null and empty strings
// differently, so a Null survives the pipe.
template <typename... T> QByteArray body(const T&... values) {
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    // Must equal the version the parent sets; left alone, each end would use the default of its
    // own Qt.
    s.setVersion(QDataStream::Qt_6_0);
    (s << ... << values);
    return b;
}

// ---- the child ---------------------------------------------------------

class FrameWriter {
public:
    // Gathers frames so that small rows do not each cost a system call. Nothing is written on
    // destruction, so runAccessReader() must flush before each return or lose the last frames.
    explicit FrameWriter(int fd) : fd_(fd) {}
    void send(Frame type, const QByteArray& b) {
        buffer_ += frame(type, b);
        if (buffer_.size() >= 1 << 16)
            flush();
    }
    void flush() {
        const char* p = buffer_.constData();
        qsizetype left = buffer_.size();
        while (left > 0) {
            // write() may take just part of the buffer, so the loop moves on by what was accepted.
            // An interrupted call is repeated.
            const ssize_t n = ::write(fd_, p, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ::_exit(4); // the parent is gone or stopped listening
            p += n;
            left -= n;
        }
        buffer_.clear();
    }

private:
    int fd_;
    QByteArray buffer_;
};

void setLimit(int resource, rlim_t soft, rlim_t hard) {
    rlimit r{soft, hard};
    ::setrlimit(resource, &r);
}

// ---- the parent --------------------------------------------------------

QString signalName(int sig) {
    switch (sig) {
    case SIGSEGV:
        return lexora::tr("a memory access fault");
    case SIGBUS:
        return lexora::tr("a bus error");
    case SIGABRT:
        return lexora::tr("an abort");
    case SIGFPE:
        return lexora::tr("an arithmetic fault");
    case SIGTRAP:
        return lexora::tr("a trap");
    default:
        return lexora::tr("signal %1").arg(sig);
    }
}

// The last line the child printed, cleaned for a message: libmdb's own words
// help to tell what is wrong, but never reach the terminal raw.
QString lastMessage(const QByteArray& captured) {
    const QList<QByteArray> lines = captured.split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        QString line = QString::fromUtf8(it->trimmed());
        if (line.isEmpty())
            continue;
        for (QChar& c : line)
            if (!c.isPrint())
                c = u' ';
        if (line.size() > 160)
            line = line.left(160) + u'…';
        return line;
    }
    return {};
}

// Owns the reader process and the parent's ends of its two pipes. pump() is called until it
// returns false or the caller has what it needs, then finish() once. When an exception, such as
// one from a callback, leaves the scope first, the destructor kills the child and waits for it, so
// no process stays behind.
class Child {
public:
    Child(const QString& program, const std::vector<QByteArray>& args, const AccessReadLimits& l)
        : limits_(l) {
        int out[2], err[2];
        // With O_CLOEXEC neither the reader nor another program started meanwhile inherits these
        // descriptors. The copies that dup2 makes as 1 and 2 lack the flag, so the reader keeps
        // those.
        if (::pipe2(out, O_CLOEXEC) != 0)
            throw Error(lexora::tr("cannot start the reader: %1")
                            .arg(QString::fromLocal8Bit(std::strerror(errno))));
        if (::pipe2(err, O_CLOEXEC) != 0) {
            // Saved first, because close() may change errno.
            const int e = errno;
            ::close(out[0]);
            ::close(out[1]);
            throw Error(lexora::tr("cannot start the reader: %1")
                            .arg(QString::fromLocal8Bit(std::strerror(e))));
        }
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_adddup2(&fa, err[1], 2);

        const QByteArray exe = QFile::encodeName(program);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(exe.constData()));
        for (const QByteArray& a : args)
            argv.push_back(const_cast<char*>(a.constData()));
        argv.push_back(nullptr);

        std::vector<QByteArray> env;
        // Left out here and added at most once below, so the child does not get the variable
        // twice.
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0)
                env.emplace_back(*e);
#ifdef LEXORA_ASAN
        // The sanitizer's allocator holds the memory limit in these builds,
        // and leak reports of the library must not fail a good read.
        QByteArray asan = qgetenv("ASAN_OPTIONS");
        // From bytes to MiB: 1073741824 gives 1024.
        const QByteArray mib = QByteArray::number(l.addressSpaceBytes >> 20);
        asan += (asan.isEmpty() ? "" : ":") + QByteArray("hard_rss_limit_mb=") + mib +
                ":max_allocation_size_mb=" + mib + ":allocator_may_return_null=1:detect_leaks=0";
        env.push_back("ASAN_OPTIONS=" + asan);
#else
        if (!qEnvironmentVariableIsEmpty("ASAN_OPTIONS"))
            env.push_back("ASAN_OPTIONS=" + qgetenv("ASAN_OPTIONS"));
#endif
        std::vector<char*> envp;
        for (QByteArray& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        const int rc =
            ::posix_spawn(&pid_, exe.constData(), &fa, nullptr, argv.data(), envp.data());
        // The parent's copies of the write ends must be closed next: while one is open, the pipe
        // never reports its end, and pump() would go on until the time limit.
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
        // posix_spawn() returns the error number instead of setting errno.
        if (rc != 0) {
            pid_ = -1;
            throw Error(lexora::tr("cannot start the reader %1: %2")
                            .arg(program, QString::fromLocal8Bit(std::strerror(rc))));
        }
        clock_.start();
    }

    ~Child() {
        // finish() sets pid_ to -1 after reaping the child, so this cannot signal another process
        // that has since been given the same number.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
        }
        if (out_ >= 0)
            ::close(out_);
        if (err_ >= 0)
            ::close(err_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Waits up to one tick for output. Returns false once the child's
    // output has ended.
    bool pump(QByteArray& data) {
        // The message pipe stands second so that a count of 1 leaves it out once it has closed.
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        const int n = ::poll(fds, err_ >= 0 ? 2 : 1, kTickMs);
        if (n < 0 && errno != EINTR)
            return false;
        char buf[1 << 16];
        // A hang-up also leads to a read: it returns what is still in the pipe, and 0 once that is
        // used up, which is how the end is noticed.
        if (err_ >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t got = ::read(err_, buf, sizeof buf);
            if (got > 0) {
                messages_.append(buf, got);
                // Past 16 KiB the newest 8 KiB are kept, so a talkative library costs little
                // memory and its last words survive for lastMessage().
                if (messages_.size() > kMaxMessages)
                    messages_ = messages_.right(kMaxMessages / 2);
            } else if (got == 0 || errno != EINTR) {
                ::close(err_);
                // The end of the messages is not the end of the child; its standard output decides
                // that.
                err_ = -1;
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = ::read(out_, buf, sizeof buf);
            if (got > 0)
                data.append(buf, got);
            else if (got == 0 || errno != EINTR)
                return false;
        }
        // This stops a child that waits without using processor time, which the CPU limit does not
        // cover. It comes after the reads, so what arrived in this tick is already in `data`.
        if (clock_.elapsed() > qint64(limits_.wallSeconds) * 1000) {
            timedOut_ = true;
            return false;
        }
        return true;
    }

    // Ends the child (if it still runs) and returns its wait status.
    int finish(bool kill) {
        // Without `kill` the call waits for the child to exit by itself, as it does after its done
        // or failure frame.
        if (kill)
            ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        // From here on the destructor neither signals nor waits.
        pid_ = -1;
        // What is left of its messages.
        if (err_ >= 0) {
            char buf[4096];
            ssize_t got;
            while ((got = ::read(err_, buf, sizeof buf)) > 0 && messages_.size() < kMaxMessages)
                messages_.append(buf, got);
        }
        return status;
    }

    bool timedOut() const {
        return timedOut_;
    }
    const QByteArray& messages() const {
        return messages_;
    }

private:
    AccessReadLimits limits_;
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    QByteArray messages_;
    QElapsedTimer clock_;
    bool timedOut_ = false;
};

} // namespace

AccessReadLimits limitsFor(qint64 fileBytes) {
    AccessReadLimits l;
    // One second for each whole MiB on top of 3: a file of 20.5 MiB gets 23 seconds of processor
    // time and 27 on the clock, or 69 and 73 in sanitizer builds.
    l.cpuSeconds = 3 + int(fileBytes >> 20);
#ifdef LEXORA_ASAN
    l.cpuSeconds *= 3;
#endif
    // The margin of 4 is wider than the 2 seconds runAccessReader() puts between its soft and hard
    // CPU limits, so a child that computes without pause meets the CPU limit first and is reported
    // that way.
    l.wallSeconds = l.cpuSeconds + 4;
    return l;
}

// Takes effect for later calls of readAccessInChild(); an empty string goes back to the running
// executable.
void setAccessReaderProgram(const QString& program) {
    readerProgram() = program;
}

// A program that serves as its own reader must ask this early in main() and, when it is true, hand
// over to runAccessReader() instead of starting normally.
bool isAccessReaderCall(int argc, char** argv) {
    return argc > 1 && std::strcmp(argv[1], kReaderArgument) == 0;
}

// argv: program, the reader argument, PATH, CODEPAGE, ADDRESS-SPACE, CPU,
// ALL-REQUIRED, N, then for each table NAME, M and M column names.
int runAccessReader(int argc, char** argv) {
    // The frames go to the pipe the parent reads; anything the library
    // prints on standard output joins its messages on standard error.
    const int out = ::dup(1);
    ::dup2(2, 1);
    // With the signal ignored, writing to a pipe the parent has closed makes write() fail, and
    // flush() ends the process with status 4.
    std::signal(SIGPIPE, SIG_IGN);
    FrameWriter writer(out);
    // Eight entries reach up to the table count in argv[7]; the arguments after it are tested
    // against argc as they are read.
    if (argc < 8) {
        writer.send(kFailure, body(lexora::tr("the reader was started without its request")));
        writer.flush();
        return 3;
    }
    const QString path = QFile::decodeName(argv[2]);
    const int codePage = std::atoi(argv[3]);
    const rlim_t addressSpace = rlim_t(std::strtoll(argv[4], nullptr, 10));
    const rlim_t cpu = rlim_t(std::atoi(argv[5]));
    const bool allRequired = std::strcmp(argv[6], "1") == 0;
#ifndef LEXORA_ASAN
    // Set before the file is opened, so that parsing falls under it. A C++ allocation beyond the
    // limit throws std::bad_alloc, which is caught below and reported as a failure frame.
    setLimit(RLIMIT_AS, addressSpace, addressSpace);
#else
    (void)addressSpace;
#endif
    // The system sends SIGXCPU at the soft limit and SIGKILL at the hard one, two seconds later.
    // readAccessInChild() reads both as the processor time being used up.
    setLimit(RLIMIT_CPU, cpu, cpu + 2);
    // A crash on a damaged file leaves no core dump.
    setLimit(RLIMIT_CORE, 0, 0);

    std::vector<AccessTableRequest> tables;
    int i = 7;
    const int count = std::atoi(argv[i++]);
    // Testing i < argc beside the count keeps a count that is too large from reading past the
    // arguments.
    for (int t = 0; t < count && i < argc; ++t) {
        AccessTableRequest r;
        r.table = QString::fromUtf8(argv[i++]);
        const int columns = i < argc ? std::atoi(argv[i++]) : 0;
        for (int c = 0; c < columns && i < argc; ++c)
            r.columns << QString::fromUtf8(argv[i++]);
        tables.push_back(std::move(r));
    }

    try {
        AccessFile file(path, codePage);
        // Names all missing tables at once, before any count goes out. Without allRequired a
        // missing table is counted as 0 below, and readRows() raises its own Error when that
        // table's turn comes.
        if (allRequired) {
            QStringList missing;
            for (const AccessTableRequest& r : tables)
                if (!file.hasTable(r.table))
                    missing << r.table;
            if (!missing.isEmpty())
                throw Error(
                    lexora::tr("it has no table %1").arg(missing.join(QStringLiteral(", "))));
        }
        QList<qint64> counts;
        for (const AccessTableRequest& r : tables)
            counts << (file.hasTable(r.table) ? file.recordedRowCount(r.table) : 0);
        // Sent ahead of the rows, so the parent can know the expected total before the first one
        // arrives.
        writer.send(kCounts, body(counts));
        // Shared by all the tables: readRows() adds to it, and the sum is sent once at the end.
        AccessReadReport report;
        for (qint32 t = 0; t < qint32(tables.size()); ++t) {
            const qint64 rows = file.readRows(
                tables[size_t(t)].table, tables[size_t(t)].columns,
                [&](const std::vector<QString>& v) {
                    // `t` is the table's place in the request, by which the parent finds the
                    // columns to expect.
                    writer.send(kRow, body(t, QList<QString>(v.begin(), v.end())));
                },
                &report);
            writer.send(kTableEnd, body(t, rows));
        }
        writer.send(kUnconverted, body(report.unconvertedChars, report.unconvertedPlaces));
        // Nothing follows this frame, so a stream without it is incomplete, however many rows have
        // come.
        writer.send(kDone, {});
        writer.flush();
        return 0;
    } catch (const Error& e) {
        writer.send(kFailure, body(e.message()));
        writer.flush();
        // Status 3 goes with a failure frame that gives the reason.
        return 3;
    } catch (const std::bad_alloc&) {
        writer.send(kFailure, body(lexora::tr("the file looks damaged: reading it needed more "
                                              "than the %1 MiB of memory a reader may use")
                                       .arg(qint64(addressSpace >> 20))));
        writer.flush();
        return 3;
    }
}

void readAccessInChild(const QString& path, int jet3CodePage,
                       const std::vector<AccessTableRequest>& tables, bool allTablesRequired,
                       const AccessReadCallbacks& callbacks, AccessReadReport* report,
                       AccessReadLimits limits) {
    // The same checks the reader makes first, here so that the common
    // mistakes cost no process.
    if (!QFileInfo::exists(path))
        throw Error(lexora::tr("The Access database %1 does not exist.").arg(path));
    if (!isAccessFile(path))
        throw Error(lexora::tr("%1 is not an Access database.").arg(path));
    // Each time limit that the caller left at 0 or below is filled in on its own from the file's
    // size.
    const AccessReadLimits derived = limitsFor(QFileInfo(path).size());
    if (limits.cpuSeconds <= 0)
        limits.cpuSeconds = derived.cpuSeconds;
    if (limits.wallSeconds <= 0)
        limits.wallSeconds = derived.wallSeconds;

    // The order must match what runAccessReader() takes from argv. Each list is preceded by its
    // length, so no separator is needed that a table or column name might contain.
    std::vector<QByteArray> args = {
        kReaderArgument,
        QFile::encodeName(path),
        QByteArray::number(jet3CodePage),
        QByteArray::number(limits.addressSpaceBytes),
        QByteArray::number(limits.cpuSeconds),
        allTablesRequired ? "1" : "0",
        QByteArray::number(qsizetype(tables.size())),
    };
    for (const AccessTableRequest& r : tables) {
        args.push_back(r.table.toUtf8());
        args.push_back(QByteArray::number(r.columns.size()));
        for (const QString& c : r.columns)
            args.push_back(c.toUtf8());
    }
    const QString program = readerProgram().isEmpty()
                                ? QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))
                                : readerProgram();
    Child child(program, args, limits);

    QByteArray data;
    // Position in `data` of the first byte not yet decoded.
    qsizetype at = 0;
    bool done = false;
    bool cancelled = false;
    QString failure;
    auto malformed = [] {
        return AccessReadError(lexora::tr("the reader sent data that is not ours"));
    };
    bool open = true;
    while (open && !done && failure.isEmpty()) {
        // A false result does not skip the decoding: bytes received by that last call are still
        // handled below before the loop ends.
        open = child.pump(data);
        // Every whole frame that has arrived.
        while (data.size() - at >= 5) {
            const auto* p = reinterpret_cast<const unsigned char*>(data.constData() + at);
            const quint32 n =
                quint32(p[1]) | quint32(p[2]) << 8 | quint32(p[3]) << 16 | quint32(p[4]) << 24;
            // Tested before waiting for the body, because a false length could otherwise make
            // `data` grow towards 4 GiB.
            if (n > kMaxFrame)
                throw malformed();
            // The frame is not whole yet, so `at` stays on its type byte and the header is read
            // again when more has arrived.
            if (data.size() - at < 5 + qsizetype(n))
                break;
            const char type = char(p[0]);
            // A view into `data` without a copy, so `data` must not change while the stream is in
            // use. The values read from it are copies of their own.
            QDataStream s(QByteArray::fromRawData(data.constData() + at + 5, n));
            s.setVersion(QDataStream::Qt_6_0);
            at += 5 + n;
            switch (type) {
            case kCounts: {
                QList<qint64> counts;
                s >> counts;
                if (callbacks.onRecordedCounts)
                    callbacks.onRecordedCounts(std::vector<qint64>(counts.begin(), counts.end()));
                break;
            }
            case kRow: {
                qint32 t = 0;
                QList<QString> values;
                s >> t >> values;
                // Tested before the callback, so onRow gets the index of a requested table and
                // exactly one value for each of its columns.
                if (s.status() != QDataStream::Ok || t < 0 || t >= qint32(tables.size()) ||
                    values.size() != tables[size_t(t)].columns.size())
                    throw malformed();
                if (callbacks.onRow)
                    callbacks.onRow(t, std::vector<QString>(values.begin(), values.end()));
                break;
            }
            case kTableEnd: {
                qint32 t = 0;
                qint64 rows = 0;
                s >> t >> rows;
                if (s.status() != QDataStream::Ok || t < 0 || t >= qint32(tables.size()))
                    throw malformed();
                if (callbacks.onTableEnd)
                    callbacks.onTableEnd(t, rows);
                break;
            }
            case kUnconverted: {
                AccessReadReport r;
                s >> r.unconvertedChars >> r.unconvertedPlaces;
                // Replaces what the caller's report held, unlike readRows(), which adds to it.
                if (report)
                    *report = r;
                break;
            }
            case kFailure:
                s >> failure;
                // The loop takes an empty text to mean that nothing failed, so a failure without
                // words needs some.
                if (failure.isEmpty())
                    failure = lexora::tr("the reader failed");
                break;
            case kDone:
                done = true;
                break;
            default:
                throw malformed();
            }
            if (s.status() != QDataStream::Ok)
                throw malformed();
            if (done || !failure.isEmpty())
                break;
        }
        // Decoded bytes are dropped in bulk, after more than 1 MiB of them, rather than frame by
        // frame. This stands outside the inner loop, where a stream still reads straight from
        // `data`.
        if (at > (1 << 20)) {
            data.remove(0, at);
            at = 0;
        }
        // Asked once a round, even when a tick brought nothing, so a window stays responsive. It
        // is asked after the done frame too, and answering false then still cancels.
        if (callbacks.keepGoing && !callbacks.keepGoing()) {
            cancelled = true;
            break;
        }
    }

    const bool timedOut = child.timedOut();
    // After a cancel or a timeout the child may still be working and is killed. After a done or
    // failure frame it is left to exit, so that its own status can be looked at.
    const int status = child.finish(cancelled || timedOut || (!done && failure.isEmpty() && open));
    if (cancelled)
        throw CancelledError(lexora::tr("The conversion was cancelled."));
    // The child's own explanation goes before anything that could be concluded from its exit
    // status.
    if (!failure.isEmpty())
        throw AccessReadError(failure);
    // The done frame alone is not enough: a crash on the way out also counts as a failure.
    if (done && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return;

    // The child did not finish its work: the file is what stopped it.
    QString why;
    const QByteArray& said = child.messages();
    // Comes first because finish() killed this child with SIGKILL, which the next case would take
    // for the CPU limit.
    if (timedOut) {
        why = lexora::tr("reading it took longer than %1 seconds").arg(limits.wallSeconds);
    } else if (WIFSIGNALED(status) &&
               (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL)) {
        why = lexora::tr("reading it took more than %1 seconds of processor time")
                  .arg(limits.cpuSeconds);
    } else if (said.contains("failed to allocate") || said.contains("out of memory") ||
               said.contains("allocation-size-too-big") || said.contains("rss-limit-exceeded")) {
        // Tested before the general signal case: a process that aborts for want of memory would
        // otherwise be reported just as "an abort".
        why = lexora::tr("reading it needed more than the %1 MiB of memory a reader may use")
                  .arg(limits.addressSpaceBytes >> 20);
    } else if (WIFSIGNALED(status)) {
        why = lexora::tr("the reader stopped on %1").arg(signalName(WTERMSIG(status)));
    } else {
        // Also covers a child that exited with 0 but never sent its done frame.
        why = lexora::tr("the reader stopped without finishing (exit status %1)")
                  .arg(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    const QString last = lastMessage(said);
    if (!last.isEmpty())
        why += lexora::tr(" (the library said: \u201C%1\u201D)").arg(last);
    throw AccessReadError(lexora::tr("the file looks damaged: %1").arg(why));
}

} // namespace lexora::import
