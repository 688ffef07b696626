#pragma once

#include "app/start_mark.h"

#include <QEvent>
#include <QObject>
#include <QTimer>

namespace lexora::bench {

using app::printMarkAndLeave;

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
