/*
 * Checks the error box, the wrapper for signal handlers and the scripted dialogs that stand in for
 * real ones in tests. Dialogs holds queued answers and a record of what was shown, shared by the
 * whole process, so the fixture resets it before and after a test. An error box takes the
 * application title in force when it is shown. A handler wrapped by guarded shows what it throws
 * in such a box instead of letting the exception out into Qt's signal delivery.
 */
#include "platform/dialogs.h"
#include "platform/errors.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace lexora::platform {
namespace {

class ErrorBoxTest : public ::testing::Test {
protected:
    ErrorBoxTest() { Dialogs::reset(); }
    // The title is shared state too. It is emptied here because one test expects the display name
    // to be used until a title is set.
    ~ErrorBoxTest() override {
        Dialogs::reset();
        setApplicationTitle(QString());
    }
};

// The rule compares the last character with U+002E. Closing bracket U+0029, hyphen U+002D and
// blank U+0020 are not above it and get no full stop; "0" at U+0030 and the Arabic letters are
// above it and do. Empty text stays empty.
TEST_F(ErrorBoxTest, AddsAFullStopUnlessTheTextEndsAtOrBelowOne) {
    const struct {
        QString in, out;
    } cases[] = {
        {u"Boom"_qs, u"Boom."_qs},
        {u"Done."_qs, u"Done."_qs},
        {u"Why?"_qs, u"Why?."_qs}, // "?" comes after "." in code order
        {u"(see log)"_qs, u"(see log)"_qs},
        {u"range 1-"_qs, u"range 1-"_qs},
        {u"path a/"_qs, u"path a/."_qs}, // "/" is U+002F, just above
        {u"code 10"_qs, u"code 10."_qs},
        {u"trailing "_qs, u"trailing "_qs},
        {u"خطا"_qs, u"خطا."_qs},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorBoxText(c.in), c.out) << c.in.toStdString();
}

TEST_F(ErrorBoxTest, ShowsTheTextUnderTheCurrentApplicationTitle) {
    // This first call has to come before any title is set; the three calls cover no title, a
    // title, and a changed title.
    showError(nullptr, u"The dictionary ar2fa is not open"_qs);
    setApplicationTitle(u"معجم لکسورا"_qs);
    showError(nullptr, u"The dictionary ar2fa is not open"_qs);
    setApplicationTitle(u"معجم لکسورا الإلکتروني"_qs); // a language switch retitles
    showError(nullptr, u"x"_qs);
    ASSERT_EQ(Dialogs::shown().size(), 3);
    EXPECT_EQ(Dialogs::shown()[0].title,
              u"Lexora tests"_qs); // the display name until a title is set
    const Dialogs::Shown& box = Dialogs::shown()[1];
    EXPECT_EQ(box.kind, Dialogs::Kind::Error);
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.title, u"معجم لکسورا"_qs);
    EXPECT_EQ(box.text, u"The dictionary ar2fa is not open."_qs);
    EXPECT_EQ(Dialogs::shown()[2].title, u"معجم لکسورا الإلکتروني"_qs);
}

TEST_F(ErrorBoxTest, GuardedHandlersShowWhatTheyThrowAndTheLoopGoesOn) {
    QLineEdit edit;
    QStringList seen;
    QObject::connect(&edit, &QLineEdit::textChanged, &edit,
                     guarded(&edit, [&](const QString& text) {
                         seen << text;
                         if (text == u"bad")
                             throw lexora::Error(u"A value the database refuses"_qs);
                         // An exception that is not the project's own Error must end in a box as
                         // well, with its what() as the text.
                         if (text == u"worse")
                             throw std::runtime_error("out of room");
                     }));
    // A handler that takes fewer arguments than the signal carries.
    int calls = 0;
    QObject::connect(&edit, &QLineEdit::textChanged, &edit, guarded([&] { ++calls; }));

    edit.setText(u"good"_qs);
    EXPECT_TRUE(Dialogs::shown().isEmpty());
    edit.setText(u"bad"_qs);
    edit.setText(u"worse"_qs);
    edit.setText(u"fine"_qs);
    EXPECT_EQ(seen, QStringList({u"good"_qs, u"bad"_qs, u"worse"_qs, u"fine"_qs}));
    // This handler was connected after the throwing one, so four calls show that an exception in
    // one handler does not keep the next from running.
    EXPECT_EQ(calls, 4);
    ASSERT_EQ(Dialogs::shown().size(), 2);
    EXPECT_EQ(Dialogs::shown()[0].text, u"A value the database refuses."_qs);
    EXPECT_EQ(Dialogs::shown()[1].text, u"out of room."_qs);
}

TEST_F(ErrorBoxTest, DialogsTakeQueuedAnswersInOrder) {
    Dialogs::queueAnswer(QMessageBox::Yes);
    Dialogs::queueAnswer(QMessageBox::No);
    Dialogs::queueFileName(u"/tmp/entry"_qs);
    // An empty optional stands for a file dialog that was cancelled.
    Dialogs::queueFileName(std::nullopt);
    QFont chosen(u"Amiri"_qs, 14);
    Dialogs::queueFont(chosen);
    // Two button answers, two file names and one font. Each call below takes the next answer of
    // its own kind, until none is left.
    EXPECT_EQ(Dialogs::pendingAnswers(), 5);

    const auto ask = [] {
        return Dialogs::question(nullptr, u"Do you really want to replace x.txt?"_qs,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    };
    EXPECT_EQ(ask(), QMessageBox::Yes);
    EXPECT_EQ(ask(), QMessageBox::No);
    EXPECT_EQ(Dialogs::saveFileName(nullptr, u"Text files (*.txt)|*.TXT"_qs, QString()),
              u"/tmp/entry"_qs);
    EXPECT_EQ(Dialogs::saveFileName(nullptr, u"Text files (*.txt)|*.TXT"_qs, u"entry"_qs),
              std::nullopt);
    EXPECT_EQ(Dialogs::chooseFont(nullptr, QFont()), chosen);
    EXPECT_EQ(Dialogs::pendingAnswers(), 0);

    ASSERT_EQ(Dialogs::shown().size(), 5);
    EXPECT_EQ(Dialogs::shown()[0].text, u"Do you really want to replace x.txt?"_qs);
    EXPECT_EQ(Dialogs::shown()[0].icon, QMessageBox::Question);
    EXPECT_EQ(Dialogs::shown()[3].text, u"entry"_qs); // the last name offered
}

TEST(FileFilter, PatternsMatchInEitherCase) {
    // The patterns come from after the bar, and the label's own bracket is replaced. A pattern is
    // followed by its lower-case and upper-case forms where they differ: *.TXT adds one, *.Log
    // adds two, and * adds none.
    EXPECT_EQ(detail::qtFileFilter(u"Text files (*.txt)|*.TXT"_qs), u"Text files (*.TXT *.txt)"_qs);
    EXPECT_EQ(detail::qtFileFilter(u"Text|*.txt;*.Log|All|*"_qs),
              u"Text (*.txt *.TXT *.Log *.log *.LOG);;All (*)"_qs);
}

TEST_F(ErrorBoxTest, ADialogWithNoAnswerQueuedFailsInsteadOfBlocking) {
    QStringList failures;
    // Gathers the three expected failures in a list, so that they can be counted without failing
    // this test.
    Dialogs::setFailureHandler([&](const QString& what) { failures << what; });
    const auto answer = Dialogs::question(nullptr, u"Delete record?"_qs,
                                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    const auto name = Dialogs::saveFileName(nullptr, QString(), QString());
    const auto font = Dialogs::chooseFont(nullptr, QFont());
    // The handler above refers to the local list, so it must be replaced before the test ends. The
    // new one makes an unanswered dialog fail the test that opened it.
    Dialogs::setFailureHandler([](const QString& what) { ADD_FAILURE() << what.toStdString(); });

    // Cancel comes back even though the question named No as its default button.
    EXPECT_EQ(answer, QMessageBox::Cancel); // never a yes
    EXPECT_EQ(name, std::nullopt);
    EXPECT_EQ(font, std::nullopt);
    EXPECT_EQ(failures.size(), 3);
    ASSERT_EQ(Dialogs::shown().size(), 3);
    // The dialog is recorded although nobody answered it, and the record says so.
    EXPECT_FALSE(Dialogs::shown()[0].answered);
}

} // namespace
} // namespace lexora::platform
