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

    const QString& message() const noexcept { return message_; }
    int engineCode() const noexcept { return engineCode_; }

private:
    QString message_;
    int engineCode_;
};

} // namespace lexora
