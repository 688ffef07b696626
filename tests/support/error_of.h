#pragma once

#include "dictionary/lexora_error.h"

#include <QString>

namespace lexora::testing {

// The message of the Error `action` throws; an empty text when it throws
// none.
template <typename Action> QString errorOf(Action&& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.message();
    }
    return QString();
}

} // namespace lexora::testing
