// A word as met in text, looked up from the window: Ctrl+K on the search
// box's text or the memo's selection lands on its entry.

#include "tests/app/window_test_support.h"

#include "app/lookup_channel.h"

#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace lexora::app::testing {
namespace {

TempDatabase::Entries lisanRoots() {
    return {{QStringLiteral("كتب"), QStringLiteral("الكتاب معروف، والمكتوب ما كتب")},
            {QStringLiteral("قول"), QStringLiteral("القول الكلام")},
            {QStringLiteral("قيل"), QStringLiteral("القيل الملك")},
            {QStringLiteral("درس"), QStringLiteral("درس الكتاب قرأه، ومنه قول القائل")}};
}

TEST_F(WindowTest, CtrlKLandsOnTheRootOfTheSearchBoxsWordAndTheHintSaysSoFirst) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar(), lisanRoots());
    TMainForm& w = open(db);
    ctrl(w.DBGrid1, Qt::Key_L);
    w.Edit3->setFocus();
    typeText(w.Edit3, QStringLiteral("مكتوب"));
    // No headword begins with it: panel 0 names what the look-up would find.
    EXPECT_EQ(panel(0), QStringLiteral("لا مدخل يبدأ بهذا؛ Ctrl+K: كتب (جذر كتب)"));
    QTest::keyClick(w.Edit3, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(currentHeadword(), QStringLiteral("كتب"));
    ASSERT_FALSE(w.lookupHits().empty());
    EXPECT_EQ(w.lookupHits().front().how, Reached::Root);

    // يقولون reads as قول and as قيل: the first is shown, both are listed.
    w.Edit3->setText(QStringLiteral("يقولون"));
    w.LookUpWord->trigger();
    EXPECT_EQ(currentHeadword(), QStringLiteral("قول"));
    QListWidget* list = w.lookupList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    ASSERT_GE(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("قول \u2014 جذر قول"));
    emit list->itemClicked(list->item(1));
    EXPECT_EQ(currentHeadword(), QStringLiteral("قيل"));
    EXPECT_FALSE(list->isVisible());

    // Nothing to be found says so.
    w.Edit3->setText(QStringLiteral("ززززز"));
    w.LookUpWord->trigger();
    EXPECT_EQ(panel(0), QStringLiteral("لم يوجد شيء لـ«ززززز»"));
    EXPECT_EQ(currentHeadword(), QStringLiteral("قيل"));
}

TEST_F(WindowTest, CtrlKLooksUpTheMemosSelectionInEitherLanguage) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar(), lisanRoots());
    TMainForm& w = open(db);
    ctrl(w.DBGrid1, Qt::Key_L);
    w.Edit3->setText(QStringLiteral("كتب")); // the selection goes first
    ASSERT_TRUE(w.store.ADOTable5.locate(u"vag", QStringLiteral("درس")));
    // "القائل" selected in the definition shown: the hollow root قول.
    QTextCursor c = w.DBMemo2->textCursor();
    const int at = w.DBMemo2->toPlainText().indexOf(QStringLiteral("القائل"));
    ASSERT_GE(at, 0);
    c.setPosition(at);
    c.setPosition(at + 6, QTextCursor::KeepAnchor);
    w.DBMemo2->setTextCursor(c);
    w.LookUpWord->trigger();
    EXPECT_EQ(currentHeadword(), QStringLiteral("قول"));

    EXPECT_EQ(w.LookUpWord->text(), QStringLiteral("البحث عن &كلمة من نص"));
    EXPECT_EQ(w.LookUpWord->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    w.N10->trigger(); // Persian
    EXPECT_EQ(w.LookUpWord->text(), QStringLiteral("جستجوی &واژه\u200Cای از متن"));
    w.Edit3->setText(QStringLiteral("يقولون"));
    w.LookUpWord->trigger();
    ASSERT_NE(w.lookupList(), nullptr);
    EXPECT_EQ(w.lookupList()->item(0)->text(), QStringLiteral("قول \u2014 ریشه قول"));
}

// Sends raw bytes to the window's socket, as a confused or hostile program of
// the same user could.
void sendRaw(const QString& path, const QByteArray& bytes) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    ::sendto(fd, bytes.constData(), size_t(bytes.size()), 0,
             reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
}

// lexora --lookup WORD from another program: the running window takes the
// word and lands on its entry; a socket only this user may use; malformed
// messages change nothing.
TEST_F(WindowTest, AWordHandedOverByAnotherProgramLandsTheRunningWindowOnItsEntry) {
    QTemporaryDir runtime;
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    TempDatabase db(sampleAr2fa(), sampleFa2ar(), lisanRoots());
    TMainForm& w = open(db);
    ctrl(w.DBGrid1, Qt::Key_L);
    const QString path = lookup_channel::socketPath();
    ASSERT_FALSE(path.isEmpty());
    {
        LookupListener listener(path);
        ASSERT_TRUE(listener.listening());
        QObject::connect(&listener, &LookupListener::wordArrived, &w,
                         [&w](const QString& word) { w.lookUpHandedWord(word); });
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // A second window leaves the socket to the first.
        EXPECT_FALSE(LookupListener(path).listening());

        QProcess lexora;
        lexora.start(QStringLiteral(LEXORA_EXECUTABLE),
                     {QStringLiteral("--lookup"), QStringLiteral("يقولون")});
        ASSERT_TRUE(lexora.waitForFinished(20000));
        EXPECT_EQ(lexora.exitCode(), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return currentHeadword() == QStringLiteral("قول"); }))
            << currentHeadword().toStdString();

        const QByteArray prefix("lexora-lookup 1\n");
        for (const QByteArray& bad :
             {QByteArray("another-program 1\n") + QStringLiteral("مكتوب").toUtf8(),
              prefix + QByteArray("\xd9\xff\xfe"), prefix + QByteArray("\x01x"), prefix,
              prefix + QByteArray(5000, 'a'), QByteArray(70000, 'x')})
            sendRaw(path, bad);
        QTest::qWait(100);
        EXPECT_EQ(currentHeadword(), QStringLiteral("قول"));
        ASSERT_TRUE(lookup_channel::send(path, QStringLiteral("مكتوب")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return currentHeadword() == QStringLiteral("كتب"); }));
    }
    // The window that listened took its socket away; a socket left behind by
    // a window that ended without it is taken over.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(lookup_channel::send(path, QStringLiteral("كتب")));
    {
        const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, QFile::encodeName(path).constData(),
                    size_t(QFile::encodeName(path).size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd); // gone, its socket file left
    }
    EXPECT_TRUE(LookupListener(path).listening());
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
}

} // namespace
} // namespace lexora::app::testing
