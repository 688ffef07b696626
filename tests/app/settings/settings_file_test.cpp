#include "app/settings/settings_file.h"
#include "dictionary/lexora_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace lexora::settings;
using K = lexora::DictionaryKind;

// Every test pins the code page, so the bytes do not depend on the machine.
constexpr const char* kCodeSet = "CP1256";

const QByteArray kFirstRun = "2\r\n2\r\nTahoma\r\n8\r\nclWindowText\r\n0\r\n";

class SettingsFileTest : public testing::Test {
protected:
    QString folder() const { return dir_.path() + u'/'; }

    void put(const QString& name, const QByteArray& bytes) const {
        QFile f(folder() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray get(const QString& name) const {
        QFile f(folder() + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList files() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden); }

    SettingsFile file() const { return SettingsFile(folder(), kCodeSet); }

    // What the window holds when it reaches the settings step.
    static Values windowValues() {
        Values v;
        v.font = layoutFont(96);
        return v;
    }

    void withoutRoot(const std::function<void()>& body);

    QTemporaryDir dir_;
};

TEST_F(SettingsFileTest, FirstRunThenChangedRunHoldByteForByte) {
    // No file: ar2fa and Arabic, the layout font; the stop writes them.
    Values v = windowValues();
    SettingsFile first = file();
    first.read(v);
    EXPECT_EQ(v, (Values{K::ar2fa, false, layoutFont(96)}));
    EXPECT_TRUE(first.write(v));
    EXPECT_EQ(files(), QStringList{"lexora.cfg"}) << "a new file gets the lower-case name";
    EXPECT_EQ(get("lexora.cfg"), kFirstRun);

    // The next run reads them back, the user picks Persian, Lisan and a bold
    // italic red 12-point font, and that stop writes those.
    Values next = windowValues();
    SettingsFile second = file();
    second.read(next);
    EXPECT_EQ(next, (Values{K::ar2fa, false, layoutFont(96)}));
    next.MojamType = K::Lisan;
    next.FarsiUi = true;
    next.font.size = 12;
    next.font.color = 0x000000FF;
    next.font.style = Bold | Italic;
    EXPECT_TRUE(second.write(next));
    EXPECT_EQ(get("lexora.cfg"), "3\r\n1\r\nTahoma\r\n12\r\nclRed\r\n3\r\n");

    Values third = windowValues();
    file().read(third);
    EXPECT_EQ(third, next);
}

TEST_F(SettingsFileTest, FindsTheFileWhateverTheCaseOfItsNameAndKeepsThatName) {
    put("LEXORA.CFG", "1\r\n1\r\nArial\r\n10\r\nclred\r\n$000080FF\r\n");
    SettingsFile f = file();
    EXPECT_EQ(f.path(), folder() + "LEXORA.CFG");
    Values v = windowValues();
    f.read(v);
    EXPECT_EQ(v, (Values{K::fa2ar, true, {"Arial", 10, 0x000000FF, 0}}));
    EXPECT_TRUE(f.write(v));
    EXPECT_EQ(files(), QStringList{"LEXORA.CFG"});
    EXPECT_EQ(get("LEXORA.CFG"), "1\r\n1\r\nArial\r\n10\r\nclRed\r\n0\r\n");
}

// A settings file kept elsewhere and linked in (as dotfiles often are): the
// file it names is replaced, in its own folder, and the link stays.
TEST_F(SettingsFileTest, ALinkedFileIsWrittenWhereItIsAndTheLinkStays) {
    QTemporaryDir elsewhere;
    const QString real = elsewhere.path() + QStringLiteral("/lexora.cfg");
    {
        QFile f(real);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kFirstRun);
    }
    ASSERT_TRUE(QFile::link(real, folder() + QStringLiteral("Lexora.cfg")));
    Values v = windowValues();
    SettingsFile f = file();
    f.read(v);
    v.MojamType = K::Lisan;
    EXPECT_TRUE(f.write(v));
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("Lexora.cfg")).isSymLink());
    QFile written(real);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "3\r\n2\r\nTahoma\r\n8\r\nclWindowText\r\n0\r\n");
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"lexora.cfg"});
}

TEST_F(SettingsFileTest, HandEditedFileInUtf8WithAMarkIsWrittenBackInTheCodePage) {
    put("lexora.cfg",
        "\xEF\xBB\xBF" + QStringLiteral(u"3\n1\nنازنين\n12\nclRed\n$000080FF\n").toUtf8());
    Values v = windowValues();
    SettingsFile f = file();
    f.read(v);
    EXPECT_EQ(v.font.name, QStringLiteral(u"نازنين"));
    EXPECT_EQ(v.font.style, 0); // $000080FF is 33023: its lowest byte is 255
    EXPECT_TRUE(f.loadedText().startsWith(u"3\n1\n"));
    EXPECT_TRUE(f.write(v));
    EXPECT_EQ(get("lexora.cfg"), "3\r\n1\r\n\xE4\xC7\xD2\xE4\xED\xE4\r\n12\r\nclRed\r\n0\r\n");
}

TEST_F(SettingsFileTest, BrokenFileFailsTheStartAndTheNextStopRepairsIt) {
    put("Lexora.cfg", "3\r\n1\r\nArial\r\n");
    Values v = windowValues();
    SettingsFile f = file();
    try {
        f.read(v);
        FAIL() << "a three-line file read without error";
    } catch (const lexora::Error& e) {
        EXPECT_TRUE(e.message().contains(u"\"\" on line 4")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(folder() + "Lexora.cfg")) << e.message().toStdString();
    }
    // The lines before the broken one were taken; the stop writes six lines.
    EXPECT_EQ(v, (Values{K::Lisan, true, {"Arial", 8, kClWindowText, 0}}));
    EXPECT_TRUE(f.write(v));
    EXPECT_EQ(get("Lexora.cfg"), "3\r\n1\r\nArial\r\n8\r\nclWindowText\r\n0\r\n");
}

TEST_F(SettingsFileTest, AStopAfterAStartThatNeverReadTheFileLeavesItAlone) {
    // The start ended before the settings step (the database was missing):
    // the window still holds its zero state, which must not replace the file.
    const QByteArray saved = "3\r\n1\r\nArial\r\n12\r\nclRed\r\n3\r\n";
    put("Lexora.cfg", saved);
    SettingsFile f = file();
    EXPECT_FALSE(f.wasRead());
    EXPECT_FALSE(f.write(Values{}));
    EXPECT_EQ(get("Lexora.cfg"), saved);
    EXPECT_EQ(files(), QStringList{"Lexora.cfg"});
}

TEST_F(SettingsFileTest, AStopAfterAStartThatNeverReadStillCreatesAMissingFile) {
    SettingsFile f = file();
    EXPECT_TRUE(f.write(Values{}));
    EXPECT_EQ(get("lexora.cfg"), "1\r\n2\r\n\r\n0\r\nclBlack\r\n0\r\n");
}

TEST_F(SettingsFileTest, AWriteCutShortLeavesTheOldFileWhole) {
    // A file-size limit stops the write part-way, as a full disk would; it
    // holds for root too, unlike permissions.
    const QByteArray saved = "3\r\n1\r\nArial\r\n12\r\nclRed\r\n3\r\n";
    put("Lexora.cfg", saved);
    Values v = windowValues();
    SettingsFile f = file();
    f.read(v);
    v.font.name = QString(200, u'x');

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        f.write(v);
    } catch (const lexora::Error& e) {
        threw = true;
        EXPECT_TRUE(e.message().contains(u"Lexora.cfg")) << e.message().toStdString();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(threw);
    EXPECT_EQ(get("Lexora.cfg"), saved);
    EXPECT_EQ(files(), QStringList{"Lexora.cfg"}) << "no temporary file left behind";
}

// Permission checks do not apply to root, under which CI may run: there the
// body runs in a child process that has handed the folder to an ordinary
// user and become that user.
void SettingsFileTest::withoutRoot(const std::function<void()>& body) {
    if (geteuid() != 0) {
        body();
        return;
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            constexpr uid_t kNobody = 65534;
            const QByteArray path = QFile::encodeName(dir_.path());
            bool handedOver = ::chown(path.constData(), kNobody, kNobody) == 0;
            for (const QString& name : files())
                handedOver &=
                    ::chown(QFile::encodeName(folder() + name).constData(), kNobody, kNobody) == 0;
            if (!handedOver || ::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 ||
                ::setuid(kNobody) != 0)
                _exit(2);
            body();
            QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QDir(folder()).removeRecursively();
            _exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

const QByteArray kSaved = "3\r\n1\r\nArial\r\n12\r\nclRed\r\n3\r\n";

TEST_F(SettingsFileTest, AWritableFileInALockedFolderIsRewrittenInPlace) {
    put("Lexora.cfg", kSaved);
    withoutRoot([&] {
        Values v = windowValues();
        SettingsFile f = file();
        f.read(v);
        v.MojamType = K::fa2ar;
        v.font.name = QStringLiteral("A");
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_TRUE(f.write(v));
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Shorter than the old text: what lay past the new end is gone.
        EXPECT_EQ(get("Lexora.cfg"), "1\r\n1\r\nA\r\n12\r\nclRed\r\n3\r\n");
        EXPECT_EQ(files(), QStringList{"Lexora.cfg"});
    });
}

TEST_F(SettingsFileTest, ANewFileInALockedFolderIsAClearErrorAndLeavesNothing) {
    withoutRoot([&] {
        Values v = windowValues();
        SettingsFile f = file();
        f.read(v);
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner);
        try {
            f.write(v);
            ADD_FAILURE() << "wrote into a read-only folder";
        } catch (const lexora::Error& e) {
            EXPECT_TRUE(e.message().contains(u"lexora.cfg", Qt::CaseInsensitive))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(u"Permission denied")) << e.message().toStdString();
        }
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_TRUE(files().isEmpty());
    });
}

TEST_F(SettingsFileTest, AReadOnlyFileIsNotReplaced) {
    put("Lexora.cfg", kSaved);
    withoutRoot([&] {
        Values v = windowValues();
        SettingsFile f = file();
        f.read(v);
        QFile::setPermissions(folder() + "Lexora.cfg", QFile::ReadOwner);
        EXPECT_THROW(f.write(v), lexora::Error);
        EXPECT_EQ(get("Lexora.cfg"), kSaved);
    });
}

TEST_F(SettingsFileTest, AnUnreadableFileFailsTheStartAndIsNotOverwrittenAtStop) {
    put("Lexora.cfg", kSaved);
    withoutRoot([&] {
        QFile::setPermissions(folder() + "Lexora.cfg", QFile::WriteOwner);
        Values v = windowValues();
        SettingsFile f = file();
        EXPECT_THROW(f.read(v), lexora::Error);
        EXPECT_FALSE(f.wasRead());
        EXPECT_FALSE(f.write(v));
        QFile::setPermissions(folder() + "Lexora.cfg", QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(get("Lexora.cfg"), kSaved);
    });
}

} // namespace
