#pragma once

// Every modal dialog of the window goes through here, so that tests can
// queue the answers and read what was shown, and never block on a dialog.

#include <QFont>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace lexora::platform {

// The application title, which message boxes carry as their title. Kept
// here rather than in QGuiApplication::applicationDisplayName because Qt
// appends the display name to every window caption on X11 ("caption — name"),
// which the main window's own caption must not get. Until it is set, the
// display name serves.
void setApplicationTitle(const QString& title);
QString applicationTitle();

class Dialogs {
public:
    enum class Kind { Error, Question, SaveFile, Font, Information, Text, OpenFile };

    // One dialog as it was shown (or, in a test run, would have been).
    struct Shown {
        Kind kind;
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool answered = true; // false: a test run had nothing queued for it
    };

    // A confirmation box titled with the application title, right to left.
    static QMessageBox::StandardButton question(QWidget* parent, const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton);
    // The save dialog; nullopt when cancelled. filter is in the
    // "Description (*.ext)|*.EXT" form of the layout.
    static std::optional<QString> saveFileName(QWidget* parent, const QString& filter,
                                               const QString& lastName);
    // The open dialog for an existing file; nullopt when cancelled. Test runs
    // take the answer from the same queue as the save dialog.
    static std::optional<QString> openFileName(QWidget* parent, const QString& filter,
                                               const QString& start);
    static std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial);
    // A note with an OK button, titled and read like the others; like an
    // error box it needs no queued answer in a test run.
    static void information(QWidget* parent, const QString& text);
    // A line of text asked for under a label; nullopt when cancelled.
    static std::optional<QString> text(QWidget* parent, const QString& label,
                                       const QString& initial);
    // The error box; used by showError.
    static void error(QWidget* parent, const QString& title, const QString& text);

    // ---- For tests ------------------------------------------------------
    // In a test run no dialog opens: each takes the next queued answer of
    // its kind, and one with nothing queued is reported to the failure
    // handler and answered as if cancelled. Error boxes need no answer.
    // Only a test run records what was shown.
    // A test run is on when setTesting(true) was called or the environment
    // variable LEXORA_TEST_DIALOGS is set to 1.
    static void setTesting(bool on);
    static bool testing();
    static void setFailureHandler(std::function<void(const QString&)> handler);
    static void queueAnswer(QMessageBox::StandardButton answer);
    static void queueFileName(std::optional<QString> name);
    static void queueFont(std::optional<QFont> font);
    static void queueText(std::optional<QString> text);
    static const QList<Shown>& shown();
    // Forgets what was shown and drops queued answers.
    static void reset();
    // Queued answers not taken yet, of all kinds.
    static int pendingAnswers();
};

namespace detail {
// The layout's "Description (*.ext)|*.EXT" filter as Qt's file dialog reads it.
QString qtFileFilter(const QString& filter);
} // namespace detail

} // namespace lexora::platform
