/*
 * Runs the application's modal dialogs, or in a test run answers them without opening one. Each
 * function that asks something first fills a Shown record; when testing() is on, queuedAnswer()
 * logs that record and takes the next answer from the matching queue, otherwise a Qt dialog runs
 * and its result is returned. Error and information boxes only log themselves in a test. Queues,
 * log and failure handler live in the one TestState behind state(), so they carry over from one
 * test to the next until reset() empties the queues and the log.
 */
#include "platform/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QQueue>
#include <QWidget>
#include <QtDebug>

namespace lexora::platform {

namespace {

struct TestState {
    // The environment is read once, when state() is first called; after that only setTesting()
    // changes the flag.
    bool testing = qEnvironmentVariableIntValue("LEXORA_TEST_DIALOGS") == 1;
    std::function<void(const QString&)> onFailure;
    QQueue<QMessageBox::StandardButton> answers;
    // An entry of nullopt is a queued cancel, which is not the same as an empty queue: the first
    // is a planned answer, the second gets reported.
    QQueue<std::optional<QString>> fileNames;
    QQueue<std::optional<QFont>> fonts;
    QQueue<std::optional<QString>> texts;
    QList<Dialogs::Shown> shown;
};

TestState& state() {
    static TestState s;
    return s;
}

QString& storedTitle() {
    static QString title;
    return title;
}

QString title() {
    return applicationTitle();
}

// Takes the record by value because it marks its own copy as unanswered. The copy is logged before
// the handler runs, so a handler that reads shown() finds it there.
void unanswered(Dialogs::Shown shown) {
    shown.answered = false;
    state().shown.append(shown);
    const QString what =
        QStringLiteral("A dialog would have blocked with no answer queued: %1").arg(shown.text);
    if (state().onFailure)
        state().onFailure(what);
    else
        qCritical().noquote() << what;
}

// A test's queued answer for a dialog, recorded as shown; an empty queue is a
// test that forgot to answer, reported instead of blocking.
template <typename T> std::optional<T> queuedAnswer(QQueue<T>& queue, const Dialogs::Shown& shown) {
    // The outer optional only tells whether something was queued. For file names, fonts and texts
    // T is itself an optional, so the callers' value_or(std::nullopt) turns a missing answer into
    // the same nullopt as a queued cancel.
    if (queue.isEmpty()) {
        unanswered(shown);
        return std::nullopt;
    }
    state().shown.append(shown);
    return queue.dequeue();
}

// "Text files (*.txt)|*.TXT" -> "Text files (*.TXT *.txt)": the layout's
// pairs of description and pattern, as Qt's file dialog reads filters. The
// layout's patterns were written for a file system where case does not
// matter, so each also matches in lower and upper case here.
QString qtFilterOf(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Steps through pairs; a last description with no pattern after it is left out.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            // Variants that come out equal are added once: "*.Txt" gives "*.Txt *.txt *.TXT",
            // while "*.*" stays single.
            for (const QString& variant :
                 {p.trimmed(), p.trimmed().toLower(), p.trimmed().toUpper()})
                if (!patterns.contains(variant))
                    patterns << variant;
        }
        // The description's own parentheses go, because Qt takes the patterns from the parentheses
        // and they are added anew below. The cut is at the first one, so "Files (old) (*.txt)"
        // becomes "Files".
        const qsizetype open = description.indexOf(u'(');
        if (open >= 0)
            description = description.left(open).trimmed();
        out << QStringLiteral("%1 (%2)").arg(description, patterns.join(u' '));
    }
    // Text without a bar forms no pair and is passed on unchanged, so a filter already in Qt's
    // form still works.
    if (out.isEmpty() && !filter.isEmpty())
        out << filter;
    // Qt separates filters by two semicolons: "Text|*.txt|All|*" becomes "Text (*.txt *.TXT);;All
    // (*)".
    return out.join(QStringLiteral(";;"));
}

} // namespace

void setApplicationTitle(const QString& title) {
    storedTitle() = title;
}

QString applicationTitle() {
    // Tests for null, not empty: an empty but non-null title is used as it is, while setting
    // QString() brings the display name back.
    return storedTitle().isNull() ? QGuiApplication::applicationDisplayName() : storedTitle();
}

QString detail::qtFileFilter(const QString& filter) {
    return qtFilterOf(filter);
}

QMessageBox::StandardButton Dialogs::question(QWidget* parent, const QString& text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton) {
    Shown shown{Kind::Question, title(), text, QMessageBox::Question};
    // Cancel stands in for a missing answer, the same result as a real box closed without a
    // button. A queued answer is not checked against the buttons offered.
    if (testing())
        return queuedAnswer(state().answers, shown).value_or(QMessageBox::Cancel);
    QMessageBox box(QMessageBox::Question, shown.title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    box.setLayoutDirection(Qt::RightToLeft);
    box.exec();
    // Closing the box without a button counts as Cancel, never as a yes.
    const auto clicked = box.standardButton(box.clickedButton());
    return clicked == QMessageBox::NoButton ? QMessageBox::Cancel : clicked;
}

std::optional<QString> Dialogs::saveFileName(QWidget* parent, const QString& filter,
                                             const QString& lastName) {
    // The record's text is the proposed name, which lets a test check what the dialog would have
    // started with.
    Shown shown{Kind::SaveFile, title(), lastName, QMessageBox::NoIcon};
    if (testing())
        return queuedAnswer(state().fileNames, shown).value_or(std::nullopt);
    QFileDialog dialog(parent, QString(), lastName, detail::qtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The program asks its own replace question after adding ".txt".
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setLayoutDirection(Qt::RightToLeft);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> Dialogs::openFileName(QWidget* parent, const QString& filter,
                                             const QString& start) {
    Shown shown{Kind::OpenFile, title(), start, QMessageBox::NoIcon};
    if (testing())
        return queuedAnswer(state().fileNames, shown).value_or(std::nullopt);
    QFileDialog dialog(parent, QString(), start, detail::qtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLayoutDirection(Qt::RightToLeft);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QFont> Dialogs::chooseFont(QWidget* parent, const QFont& initial) {
    Shown shown{Kind::Font, title(), initial.family(), QMessageBox::NoIcon};
    if (testing())
        return queuedAnswer(state().fonts, shown).value_or(std::nullopt);
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parent);
    // getFont() hands back the initial font on cancel, so only ok tells a cancel from choosing the
    // same font again.
    if (!ok)
        return std::nullopt;
    return font;
}

std::optional<QString> Dialogs::text(QWidget* parent, const QString& label,
                                     const QString& initial) {
    Shown shown{Kind::Text, title(), label, QMessageBox::NoIcon};
    if (testing())
        return queuedAnswer(state().texts, shown).value_or(std::nullopt);
    QInputDialog dialog(parent);
    dialog.setWindowTitle(shown.title);
    dialog.setLabelText(label);
    dialog.setTextValue(initial);
    dialog.setLayoutDirection(Qt::RightToLeft);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // An accepted empty line comes back as an empty string, so callers can tell it from a cancel.
    return dialog.textValue();
}

// The caller gives the title here, unlike the other boxes, which take the application title.
void Dialogs::error(QWidget* parent, const QString& boxTitle, const QString& text) {
    if (testing()) {
        state().shown.append(Shown{Kind::Error, boxTitle, text, QMessageBox::Critical});
        return;
    }
    QMessageBox box(QMessageBox::Critical, boxTitle, text, QMessageBox::Ok, parent);
    box.setLayoutDirection(Qt::RightToLeft);
    box.exec();
}

void Dialogs::information(QWidget* parent, const QString& text) {
    if (testing()) {
        state().shown.append(Shown{Kind::Information, title(), text, QMessageBox::Information});
        return;
    }
    QMessageBox box(QMessageBox::Information, title(), text, QMessageBox::Ok, parent);
    box.setLayoutDirection(Qt::RightToLeft);
    box.exec();
}

void Dialogs::setTesting(bool on) {
    state().testing = on;
}
bool Dialogs::testing() {
    return state().testing;
}
// An empty handler sends reports of unanswered dialogs to qCritical() again.
void Dialogs::setFailureHandler(std::function<void(const QString&)> handler) {
    state().onFailure = std::move(handler);
}
void Dialogs::queueAnswer(QMessageBox::StandardButton answer) {
    state().answers.enqueue(answer);
}
// Save and open dialogs draw from this one queue, so names must be queued in the order the dialogs
// will come up.
void Dialogs::queueFileName(std::optional<QString> name) {
    state().fileNames.append(std::move(name)); // enqueue() would copy
}
void Dialogs::queueFont(std::optional<QFont> font) {
    state().fonts.append(std::move(font));
}
void Dialogs::queueText(std::optional<QString> text) {
    state().texts.append(std::move(text));
}
// Refers to the live list: later dialogs add to it and reset() empties it, so copy it to keep a
// snapshot.
const QList<Dialogs::Shown>& Dialogs::shown() {
    return state().shown;
}

// The testing flag and the failure handler stay as they are.
void Dialogs::reset() {
    state().shown.clear();
    state().answers.clear();
    state().fileNames.clear();
    state().fonts.clear();
    state().texts.clear();
}

// Two queued buttons and one file name give 3. A count above zero at the end of a test means that
// an expected dialog never came up.
int Dialogs::pendingAnswers() {
    return int(state().answers.size() + state().fileNames.size() + state().fonts.size() +
               state().texts.size());
}

} // namespace lexora::platform
