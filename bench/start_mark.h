#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace lexora::bench {

// What a program started by window_start prints when its list is on the
// screen: the monotonic clock, which the starter read just before it
// started the program. Then it leaves at once, so the processor time it
// reports is the start's alone.
[[noreturn]] inline void printMarkAndLeave() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "start-mark %lld\n",
                 static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stderr);
    std::_Exit(0);
}

// Marks once the widget's first paint is done (the turn of the event loop
// after it, when the painted image has gone to the X server).
inline void markAfterFirstPaint(QObject* widget) {
    struct Watch : QObject {
        using QObject::QObject;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                QTimer::singleShot(0, [] { printMarkAndLeave(); });
            return false;
        }
    };
    widget->installEventFilter(new Watch(widget));
}

} // namespace lexora::bench
