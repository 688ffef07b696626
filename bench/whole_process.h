#pragma once

// Whole programs timed from outside, for the benchmarks that set lexora-cli
// beside another program: each run from fork to reaped, its CPU time and
// peak resident set as the kernel counted them.

#include <string>
#include <vector>

namespace lexora::bench {

struct ProcessSample {
    double wallMs = 0;
    double cpuMs = 0;
    double peakMiB = 0;
};

struct RunOptions {
    bool quietErrors = true; // standard error to /dev/null too
    int highestExit = 0;     // a higher exit status (or a signal) stops the benchmark
};

// Runs argv (argv[0] a path) with standard output to /dev/null. A run that
// fails ends the benchmark with a message naming `who` and the command.
ProcessSample runProcess(const char* who, const std::vector<std::string>& argv,
                         RunOptions options = {});

double median(std::vector<double> values);

// A program that prints "start-mark NS" (the monotonic clock) on standard
// error at a point of its own (the window: LEXORA_QUIT_AFTER) and leaves.
struct MarkedRun {
    double startMs = 0; // start to the program's mark
    double cpuMs = 0;   // user + system time of the whole process
    double peakKiB = 0; // VmHWM
};

// Starts argv (argv[0] a path) with LEXORA_QUIT_AFTER=quitAfter when given,
// reads its mark and waits for it; throws when it gives none.
MarkedRun runToMark(const std::vector<std::string>& argv, const char* quitAfter);

} // namespace lexora::bench
