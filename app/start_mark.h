#pragma once

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace lexora::app {

// What a program started by bench/window_start prints once its list is on
// the screen: the monotonic clock, which the starter read just before it
// started the program. Then it leaves at once, so the processor time it
// reports is the start's alone. The window and the benchmark's plain window
// both use it, so the two are timed alike.
[[noreturn]] inline void printMarkAndLeave() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "start-mark %lld\n",
                 static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stderr);
    std::_Exit(0);
}

} // namespace lexora::app
