/*
 * Checks the helpers that sit between the program and the desktop: colour values, text encoding,
 * keyboard and opener requests, font substitution and icons. The tests call a helper and compare
 * its answer with a fixed one or with what Qt reports. Fonts, the opener, the style and the icon
 * theme are settings of the whole process, so several tests end by putting them back. The font
 * cache tests work on real files in temporary folders and count on an Arabic-script font and Amiri
 * being installed.
 */
#include "dictionary/lexora_error.h"
#include "platform/code_page.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/images.h"
#include "platform/keyboard.h"
#include "platform/shell.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyle>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace lexora::platform {
namespace {

TEST(Colors, StoredValuesBecomeTheirColours) {
    const struct {
        quint32 value;
        QColor colour;
    } cases[] = {
        {kFilterTint, QColor(254, 211, 215)},
        {kHeadwordBackground, QColor(214, 216, 248)},
        {kMemoBackground, QColor(232, 243, 244)},
        {kSplitterColor, QColor(255, 255, 183)},
        {clSilver, QColor(192, 192, 192)},
        {clPurple, QColor(128, 0, 128)},
        {0x0000FF, QColor(255, 0, 0)}, // the low byte is red
        {clWindow, QGuiApplication::palette().color(QPalette::Base)},
        {clBtnFace, QGuiApplication::palette().color(QPalette::Button)},
        {clWindowText, QGuiApplication::palette().color(QPalette::Text)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vclColor(c.value), c.colour) << std::hex << c.value;
        // Plain colours fit in the low three bytes and must survive the round trip, for instance
        // 0x0000FF to red and back. Larger values name palette roles, and a colour taken from the
        // palette no longer tells which role it came from.
        if (c.value < 0x01000000) {
            EXPECT_EQ(vclValue(vclColor(c.value)), c.value);
        }
    }
    EXPECT_FALSE(vclColor(clNone).isValid());
    EXPECT_TRUE(vclColor(clDefault).isValid());
}

TEST(TextFileEncoding, TextIsWrittenInTheNamedSetWithoutAMark) {
    // ISO-8859-6 has the Arabic kaf but not the Persian keheh.
    EXPECT_EQ(lexora::codepage::encode(u"كک : a"_qs, "ISO-8859-6"), QByteArray("\xE3? : a"));
    EXPECT_EQ(lexora::codepage::encode(u"کتاب"_qs, "UTF-8"), u"کتاب"_qs.toUtf8());
    // A character outside the basic plane is one character, so one "?".
    EXPECT_EQ(lexora::codepage::encode(u"a\U0001F600b"_qs, "ASCII"), QByteArray("a?b"));
    EXPECT_EQ(lexora::codepage::encode(QString(), "UTF-8"), QByteArray());
    EXPECT_THROW(lexora::codepage::encode(u"a"_qs, "NO-SUCH-SET"), lexora::Error);
    EXPECT_FALSE(lexora::codepage::localeCodeSet().isEmpty());
}

TEST(Keyboard, TheRequestIsRecorded) {
    requestRightToLeftKeyboard(u"00000429"_qs);
    EXPECT_EQ(requestedKeyboardLayout(), u"00000429"_qs);
}

TEST(Shell, AnInstalledOpenerSeesWhatWouldBeOpened) {
    struct Recorder : ShellOpener {
        QList<QUrl> opened;
        bool open(const QUrl& url) override {
            opened << url;
            return true;
        }
    } recorder;
    ShellOpener& desktop = shellOpener();
    setShellOpener(&recorder);
    shellOpener().open(QUrl::fromLocalFile(u"/opt/lexora/data/Help.htm"_qs));
    // The recorder lives on this test's stack, so it has to be taken out before the ASSERT below,
    // which may leave the test early.
    setShellOpener(nullptr);
    EXPECT_EQ(&shellOpener(), &desktop);
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened[0].toLocalFile(), u"/opt/lexora/data/Help.htm"_qs);
}

TEST(Fonts, TahomaStandsForAnInstalledArabicFont) {
    const QString family = installFontSubstitutes();
    ASSERT_FALSE(family.isEmpty()) << "no Arabic-script font installed";
    EXPECT_EQ(tahomaSubstitute(), family);
    // What a control asking for Tahoma really gets.
    EXPECT_EQ(QFontInfo(QFont(u"Tahoma"_qs, 12)).family(), family);
}

// The measured choice is kept with what it depends on and taken from there
// while that is unchanged; anything else measures again.
TEST(Fonts, TheChoiceIsRememberedWhileTheCaptionsAreUnchanged) {
    QTemporaryDir dir;
    // The folders in this path do not exist yet, so reading the file back below also proves that
    // the installer creates them.
    const QString cache = dir.path() + u"/cache/lexora/tahoma-stand-in"_qs;
    const QList<TextToFit> captions = {{u"المعجم"_qs, 11, 400}};
    const QString measured = installFontSubstitutes(captions);
    ASSERT_FALSE(measured.isEmpty()) << "no Arabic-script font installed";
    // Amiri in an answer is used below as the sign that the cache was believed, which works only
    // when measuring would have picked another font.
    ASSERT_NE(measured, u"Amiri"_qs) << "the test needs Amiri to be a later choice";

    EXPECT_EQ(installFontSubstitutes(captions, cache), measured);
    QFile file(cache);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> remembered = file.readAll().trimmed().split('\t');
    file.close();
    ASSERT_EQ(remembered.size(), 2);
    EXPECT_EQ(remembered[1], measured.toUtf8());

    // What the file names is used without measuring, if it is a candidate and
    // the captions are the same.
    const auto rememberAs = [&](const QByteArray& key, const QByteArray& family) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(key + '\t' + family + '\n');
        file.close();
    };
    rememberAs(remembered[0], "Amiri");
    EXPECT_EQ(installFontSubstitutes(captions, cache), u"Amiri"_qs);
    EXPECT_EQ(QFontInfo(QFont(u"Tahoma"_qs, 12)).family(), u"Amiri"_qs);

    // Each entry departs from a valid cache in one respect and must be rejected. The NUL case
    // gives its length of 6, because a QByteArray built from a plain C string would stop before
    // the NUL. For the other captions the same font is expected to win the measuring, since all
    // entries are compared with measured.
    const struct {
        const char* what;
        QByteArray key;
        QByteArray family;
        QList<TextToFit> captions;
    } stale[] = {
        {"other captions", remembered[0], "Amiri", {{u"الم"_qs, 11, 300}}},
        {"another key", QByteArray(remembered[0]).replace(0, 4, "0000"), "Amiri", captions},
        {"not a candidate", remembered[0], "Liberation Sans", captions},
        // Only the exact form the program writes is taken.
        {"the family in another case", remembered[0], "amiri", captions},
        {"the key in capitals", remembered[0].toUpper(), "Amiri", captions},
        {"a NUL after the family", remembered[0], QByteArray("Amiri\0", 6), captions},
        {"a carriage return", remembered[0], "Amiri\r", captions},
        {"a second line", remembered[0], "Amiri\nAmiri", captions},
        {"a blank before the key", ' ' + remembered[0], "Amiri", captions},
    };
    // After a rejected cache the measured family must be both returned and written back. The check
    // looks at the end of the file because the key in front may differ when the captions do.
    for (const auto& c : stale) {
        rememberAs(c.key, c.family);
        EXPECT_EQ(installFontSubstitutes(c.captions, cache), measured) << c.what;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().endsWith('\t' + measured.toUtf8() + '\n')) << c.what;
        file.close();
    }
    // A cache that cannot be written costs only the measuring.
    EXPECT_EQ(installFontSubstitutes(captions, cache + u"/under-a-file"_qs), measured);
    // The substitute for Tahoma is set for the whole process; choosing again without captions or a
    // cache keeps this test's own choice from reaching later tests.
    installFontSubstitutes();
}

// A FIFO at the cache's name is not waited on, a link there is not read or
// written through: each is replaced by a regular cache file.
TEST(Fonts, OnlyARegularFileIsTakenForTheCacheAndNothingIsWrittenThroughIt) {
    QTemporaryDir dir, elsewhere;
    const QString cache = dir.path() + u"/lexora-font.cache"_qs;
    const QList<TextToFit> captions = {{u"المعجم"_qs, 11, 400}};
    // This call writes a genuine cache, from which the key is read. With that key the planted
    // Amiri line below would be accepted if it were read.
    const QString measured = installFontSubstitutes(captions, cache);
    ASSERT_FALSE(measured.isEmpty()) << "no Arabic-script font installed";
    ASSERT_NE(measured, u"Amiri"_qs) << "the test needs Amiri to be a later choice";
    QFile file(cache);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray key = file.readAll().split('\t').value(0);
    file.close();

    // A file that would choose Amiri, were it read through the link.
    const QString target = elsewhere.path() + u"/not-a-cache"_qs;
    const QByteArray pointedTo = key + "\tAmiri\n";
    QFile other(target);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(pointedTo);
    other.close();

    const auto make = [&](const char* kind) {
        // Removing a link takes away the link and not its target. This also clears the regular
        // file that the previous round left under the name.
        QFile::remove(cache);
        const QByteArray name = QFile::encodeName(cache);
        return qstrcmp(kind, "FIFO") == 0 ? ::mkfifo(name.constData(), 0600) == 0
                                          : QFile::link(target, cache);
    };
    for (const char* kind : {"FIFO", "link"}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(make(kind));
        // Opening a FIFO for reading normally waits for a writer, so a plain read would hang here;
        // reading through the link would return Amiri instead.
        EXPECT_EQ(installFontSubstitutes(captions, cache), measured);
        const QFileInfo now(cache);
        // isFile() follows links, so isSymLink() is needed to tell a real file from a link to one.
        EXPECT_TRUE(now.isFile() && !now.isSymLink());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), key + '\t' + measured.toUtf8() + '\n');
        file.close();
    }
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    // The target must still hold its old line: a cache written through the link would have
    // replaced Amiri in it.
    EXPECT_EQ(other.readAll(), pointedTo);
    installFontSubstitutes();
}

TEST(Images, TheUsedSlotsHavePicturesOfSixteenPixels) {
    for (int slot :
         {kImageFont, kImageCopy, kImageExit, kImageNext, kImagePrior, kImageHelp, kImageSave}) {
        const QIcon icon = imageListIcon(slot);
        ASSERT_FALSE(icon.isNull()) << slot;
        EXPECT_FALSE(icon.pixmap(16, 16).isNull()) << slot;
    }
    EXPECT_TRUE(imageListIcon(0).isNull());
    EXPECT_TRUE(imageListIcon(kImageListCount).isNull());
}

// The bars' overflow chevrons are drawn, pointing the way their bar reads,
// and read from no picture file: the first one read loads every image plugin.
TEST(Images, TheStyleDrawsTheOverflowChevronsWithoutImagePlugins) {
    const auto imagePlugins = [] {
        // Libraries mapped into the process are listed here by path, so a loaded image plugin
        // shows up. If the list cannot be read, the one entry returned counts as loaded before,
        // and the plugin check is skipped instead of passing on an empty list.
        QFile maps(u"/proc/self/maps"_qs);
        if (!maps.open(QIODevice::ReadOnly))
            return QStringList{u"unreadable"_qs};
        return QString::fromUtf8(maps.readAll()).split(u'\n').filter(u"/imageformats/"_qs);
    };
    // Only a test run before this one could have loaded them.
    const bool loadedBefore = !imagePlugins().isEmpty();
    QStyle* const chosen = QApplication::style();
    installDrawnStylePictures();
    installDrawnStylePictures(); // a second call changes nothing
    const auto* proxy = dynamic_cast<const QProxyStyle*>(QApplication::style());
    ASSERT_NE(proxy, nullptr);
    // An earlier call in this process may have installed the proxy already, and then chosen is the
    // proxy itself. Otherwise its base must be the chosen style; a second call that wrapped again
    // would leave the first proxy there.
    if (proxy != chosen) {
        EXPECT_EQ(proxy->baseStyle(), chosen) << "the application's chosen style stays behind";
    }
    QWidget ltr, rtl;
    rtl.setLayoutDirection(Qt::RightToLeft);
    QImage pictures[3];
    const std::tuple<QStyle::StandardPixmap, const QWidget*> asked[] = {
        {QStyle::SP_ToolBarHorizontalExtensionButton, &ltr},
        {QStyle::SP_ToolBarHorizontalExtensionButton, &rtl},
        {QStyle::SP_ToolBarVerticalExtensionButton, &ltr}};
    for (int i = 0; i < 3; ++i) {
        const auto [picture, widget] = asked[i];
        const QIcon icon = widget->style()->standardIcon(picture, nullptr, widget);
        ASSERT_FALSE(icon.isNull()) << i;
        pictures[i] = icon.pixmap(16, 16).toImage();
    }
    // Stands before the request for the arrow below, whose picture comes from the style itself and
    // could load plugins.
    if (!loadedBefore) {
        EXPECT_EQ(imagePlugins(), QStringList());
    }
    EXPECT_EQ(pictures[1], pictures[0].mirrored(true, false));
    EXPECT_NE(pictures[2], pictures[0]);
    // Other pictures are still the style's own.
    EXPECT_FALSE(ltr.style()->standardIcon(QStyle::SP_ArrowUp, nullptr, &ltr).isNull());
}

// A desktop icon theme's picture of an action is used where it has one; the
// bare fallback theme, which holds programs' own icons, is not searched.
TEST(Images, ADesktopThemesPictureIsUsedAndTheFallbackThemeIsNotSearched) {
    QTemporaryDir icons;
    // Both themes get the same two pictures, so a difference in the answers can come only from the
    // theme's name.
    for (const QString& theme : {u"desk"_qs, u"hicolor"_qs}) {
        const QString actions = icons.path() + u'/' + theme + u"/16x16/actions"_qs;
        ASSERT_TRUE(QDir().mkpath(actions));
        QFile index(icons.path() + u'/' + theme + u"/index.theme"_qs);
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=" + theme.toLatin1() +
                    "\nDirectories=16x16/actions\n\n[16x16/actions]\nSize=16\n");
        QPixmap picture(16, 16);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(actions + u"/edit-copy.png"_qs));
        ASSERT_TRUE(picture.save(actions + u"/go-previous.png"_qs));
    }
    QWidget window;
    window.setLayoutDirection(Qt::LeftToRight);
    // Both settings are global to the application. The ASSERTs stand above this point, so none of
    // them can leave the test before the settings are put back.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeBefore = QIcon::themeName();
    QIcon::setThemeSearchPaths({icons.path()});
    QIcon::setThemeName(u"desk"_qs);
    // An icon taken from a theme carries its theme name, while a drawn one has none; that is how
    // the two are told apart.
    EXPECT_EQ(imageListIcon(kImageCopy).name(), u"edit-copy"_qs);
    EXPECT_TRUE(imageListIcon(kImageExit).name().isEmpty()) << "not in the theme: drawn";
    EXPECT_EQ(historyIcon(false, &window).name(), u"go-previous"_qs);
    QIcon::setThemeName(u"hicolor"_qs);
    for (const QIcon& icon : {imageListIcon(kImageCopy), historyIcon(false, &window)}) {
        EXPECT_TRUE(icon.name().isEmpty()) << "drawn";
        EXPECT_FALSE(icon.pixmap(16, 16).isNull());
    }
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeBefore);
}

} // namespace
} // namespace lexora::platform
