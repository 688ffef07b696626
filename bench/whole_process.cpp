/*
 * Measures other programs from outside by forking, executing and reaping one child per call.
 * runProcess discards the child's standard output and returns its times and peak memory; runToMark
 * captures standard error through a pipe and dates the child's own mark against the moment just
 * before the fork. Both take CPU and memory figures from the rusage that wait4 fills for that one
 * child. A failed run exits the benchmark in runProcess but throws in runToMark.
 */
#include "bench/whole_process.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace lexora::bench {

namespace {

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Whole nanoseconds, unlike nowMs, so that the mark a child prints is subtracted as an integer
// before anything is rounded to double.
long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

} // namespace

ProcessSample runProcess(const char* who, const std::vector<std::string>& argv,
                         RunOptions options) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const double start = nowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        if (options.quietErrors)
            dup2(null, STDERR_FILENO);
        execv(args[0], args.data());
        // Reached when execv fails. _exit leaves the stdio buffers inherited from the parent
        // unflushed, so nothing is printed twice.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double wall = nowMs() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) > options.highestExit) {
        std::string line;
        for (const std::string& a : argv)
            line += a + ' ';
        std::fprintf(stderr, "%s: %sfailed\n", who, line.c_str());
        std::exit(1);
    }
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return {wall, cpu, double(usage.ru_maxrss) / 1024.0};
}

// Sorts its own copy. {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5, and an empty list gives 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    if (n == 0)
        return 0;
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

MarkedRun runToMark(const std::vector<std::string>& argv, const char* quitAfter) {
    int err[2];
    if (pipe(err) != 0)
        throw std::runtime_error("pipe");
    const long long started = monotonicNs();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(err[1], 2);
        close(err[0]);
        close(err[1]);
        if (quitAfter)
            setenv("LEXORA_QUIT_AFTER", quitAfter, 1);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    // The parent must drop its write end, or the read loop would never see end of file. Reading to
    // the end before wait4 also keeps the child from blocking on a full pipe.
    close(err[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, size_t(n));
    close(err[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    // The last mark counts; "start-mark " is 11 characters long, so at + 11 is the first digit.
    const size_t at = output.rfind("start-mark ");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || at == std::string::npos)
        throw std::runtime_error(argv[0] + " gave no mark: " + output);
    MarkedRun r;
    r.startMs = double(std::stoll(output.substr(at + 11)) - started) / 1e6;
    r.cpuMs = (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1e3 +
              (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1e3;
    r.peakKiB = double(usage.ru_maxrss);
    return r;
}

} // namespace lexora::bench
