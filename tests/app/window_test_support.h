#pragma once

// Each window test builds its own TMainForm over its own temporary database,
// shows it under the offscreen platform and drives it through its controls.

#include "app/main_form.h"
#include "app/splitter_handle.h"
#include "tests/support/temp_database.h"

#include "platform/data_controls.h"
#include "platform/dialogs.h"
#include "platform/shell.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include <memory>

namespace lexora::app::testing {

using lexora::testing::TempDatabase;
using platform::Dialogs;

// Arabic headwords with Arabic kaf and yeh; Persian translations.
inline TempDatabase::Entries sampleAr2fa() {
    return {{QStringLiteral("كتاب"), QStringLiteral("کتاب، نامه")},
            {QStringLiteral("قلم"), QStringLiteral("خودکار")},
            {QStringLiteral("بيت"), QStringLiteral("خانه")},
            {QStringLiteral("كاتب"), QStringLiteral("نویسنده")},
            {QStringLiteral("مكتبة"), QStringLiteral("کتابخانه")}};
}
inline TempDatabase::Entries sampleFa2ar() {
    return {{QStringLiteral("خانه"), QStringLiteral("بيت")},
            {QStringLiteral("کتاب"), QStringLiteral("كتاب")},
            {QStringLiteral("نویسنده"), QStringLiteral("كاتب")}};
}
inline TempDatabase::Entries sampleLisan() {
    return {{QStringLiteral("كتب"), QStringLiteral("الكتاب معروف")},
            {QStringLiteral("قلم"), QStringLiteral("القلم الذي يكتب به")}};
}
inline TempDatabase::Entries sampleSihah() {
    return {{QStringLiteral("كتب"), QStringLiteral("كتب الكتاب")}};
}

// Records what the window asks the desktop to open.
class RecordingOpener : public platform::ShellOpener {
public:
    bool open(const QUrl& url) override {
        opened.append(url);
        return startsAProgram;
    }
    QList<QUrl> opened;
    bool startsAProgram = true; // false: a desktop with nothing to open it
};

// Types text as key presses into a widget, one character each, as a
// keyboard would (QTest::keyClicks only types Latin-1).
inline void typeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dialogs::reset();
        Dialogs::setTesting(true);
        Dialogs::setFailureHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        platform::setShellOpener(&opener);
    }
    void TearDown() override {
        form.reset();
        platform::setShellOpener(nullptr);
        Dialogs::reset();
    }

    // Builds the window over the database folder and shows it, active.
    // The program file defaults to the test program, which has no version
    // resource.
    TMainForm& open(const TempDatabase& db, const QString& exePath = QString()) {
        return openFolder(db.folder(), exePath);
    }
    TMainForm& openFolder(const QString& folder, const QString& exePath = QString()) {
        form = std::make_unique<TMainForm>(
            folder, exePath.isEmpty() ? QCoreApplication::applicationFilePath() : exePath);
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return *form;
    }

    template <class T> T* child(const char* name) const {
        T* w = form->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString panel(int i) const { return form->StatusPanels[i]->text(); }
    Dataset* shown() const { return form->DBGrid1->dataSource()->dataset(); }
    QString currentHeadword() const { return shown()->text(u"vag"); }
    int errorBoxes() const {
        int n = 0;
        for (const Dialogs::Shown& s : Dialogs::shown())
            n += s.kind == Dialogs::Kind::Error;
        return n;
    }
    void ctrl(QWidget* w, Qt::Key key) { QTest::keyClick(w, key, Qt::ControlModifier); }

    RecordingOpener opener;
    std::unique_ptr<TMainForm> form;
};

} // namespace lexora::app::testing
