#pragma once

// Qt does not let an exception cross its event loop, so every handler the
// window connects runs inside guarded(): a failure ends that handler, the
// user reads its text in the application's error box, and the loop goes on.

#include "dictionary/lexora_error.h"

#include <QString>
#include <QWidget>
#include <exception>
#include <type_traits>
#include <utility>

namespace lexora::platform {

// The text the error box shows: a full stop is added unless the text ends
// in a character at or below U+002E (so "…?" , "….", "…)" and digits keep
// theirs only when they are at or below it; letters get one).
QString errorBoxText(const QString& message);

// The application's error box: error icon, the current application title
// (applicationTitle() in dialogs.h), right to left. With no parent it sits
// over the active window.
void showError(QWidget* parent, const QString& message);

// Shows the error that is being handled; only for use inside a catch block.
void showCurrentException(QWidget* parent);

// A callable that runs f with the arguments it accepts (a signal may carry
// more than the handler wants) and shows any failure instead of letting it
// reach the event loop.
template <class F> auto guarded(QWidget* parent, F f) {
    return [parent, f = std::move(f)](auto&&... args) mutable {
        try {
            if constexpr (std::is_invocable_v<F&, decltype(args)...>) {
                f(std::forward<decltype(args)>(args)...);
            } else {
                // A handler that ignores the signal's arguments. The call is
                // made dependent on them so that a compiler checks it only
                // when this branch is the one taken.
                using Handler = std::conditional_t<sizeof...(args) >= 0, F, void>;
                static_cast<Handler&>(f)();
            }
        } catch (...) {
            showCurrentException(parent);
        }
    };
}

template <class F> auto guarded(F f) {
    return guarded(static_cast<QWidget*>(nullptr), std::move(f));
}

} // namespace lexora::platform
