#pragma once

#include <QString>
#include <stdexcept>

namespace lexora {

// The one error type of the core. It carries the text the user will read and,
// when the database engine raised it, the engine's result code.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, int engineCode = 0)
        : std::runtime_error(message.toStdString()), message_(message), engineCode_(engineCode) {}
    // An error that tells what part of a save was written: `ifRolledBack` is
    // what it says instead when that save is rolled back after all, so that
    // a message never says a write was saved that the file does not hold.
    Error(const QString& message, int engineCode, const QString& ifRolledBack)
        : Error(message, engineCode) {
        ifRolledBack_ = ifRolledBack;
    }

    const QString& message() const noexcept { return message_; }
    int engineCode() const noexcept { return engineCode_; }
    // The message for when nothing of the save it ended was kept.
    const QString& messageIfRolledBack() const noexcept {
        return ifRolledBack_.isEmpty() ? message_ : ifRolledBack_;
    }

private:
    QString message_;
    int engineCode_;
    QString ifRolledBack_;
};

} // namespace lexora
