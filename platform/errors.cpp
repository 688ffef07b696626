/*
 * Turns a failure into the application's error box: showCurrentException() picks the text by the
 * exception's type and showError() displays it.
 */
#include "platform/errors.h"

#include "dictionary/translate.h"

#include "platform/dialogs.h"

#include <QApplication>

namespace lexora::platform {

QString errorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > QChar(u'.'))
        return message + u'.';
    return message;
}

void showError(QWidget* parent, const QString& message) {
    if (!parent)
        parent = QApplication::activeWindow();
    Dialogs::error(parent, applicationTitle(), errorBoxText(message));
}

void showCurrentException(QWidget* parent) {
    try {
        // Rethrowing lets the catch clauses below see the exception's type; with no exception
        // being handled, this throw would call std::terminate.
        throw;
    } catch (const lexora::Error& e) {
        showError(parent, e.message());
    } catch (const std::exception& e) {
        showError(parent, QString::fromUtf8(e.what()));
    } catch (...) {
        showError(parent, lexora::tr("An unknown error occurred"));
    }
}

} // namespace lexora::platform
