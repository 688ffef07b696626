/*
 * Checks the about box by reading its live widgets and by sending it synthetic key and mouse
 * events. The static tests inspect texts, geometry, fonts and the logo without showing the box;
 * expected sizes go through the box's own scale, so they hold at other screen resolutions. The
 * modal tests run the box's event loop and act from a callback inside it, since the call blocks
 * until the box closes. Links are recorded by an injected opener, so no browser starts.
 */
#include "app/about/about.h"
#include "app/about/about_texts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace lexora::about;

// GoogleTest builds a new fixture for each test, so every test starts with an unshown box and an
// empty list of opened links.
class AboutBoxTest : public testing::Test {
protected:
    // The opener writes to a member declared after the box, so it may run only once the fixture is
    // fully built, as it does when a test clicks.
    TAboutBox box{nullptr, [this](const QUrl& url) { opened.push_back(url); }};
    std::vector<QUrl> opened;

    // Runs the box modally, doing `whileOpen` once it is up. A watchdog ends
    // the loop with an impossible result if the box never closes.
    int runModally(const std::function<void()>& whileOpen) {
        // Queued before exec(), which blocks: the zero timer fires when the modal loop starts
        // handling events.
        QTimer::singleShot(0, &box, whileOpen);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // 99 is told apart from the 1 that OK gives, so a test comparing the result fails instead
        // of hanging. The timer is local and dies when exec() returns, so it cannot end a later
        // showing.
        QObject::connect(&watchdog, &QTimer::timeout, &box, [this] { box.done(99); });
        watchdog.start(10000);
        return box.exec();
    }

    QLabel* label(const char* name) { return box.findChild<QLabel*>(QString::fromLatin1(name)); }

    // Rounds to the nearest pixel: at 96 dpi the scale is 0.8, so 14 layout pixels become 11.2 and
    // then 11.
    int px(int layoutPixels) const { return qRound(layoutPixels * box.scale()); }
};

TEST_F(AboutBoxTest, ShowsItsTextsExactly) {
    EXPECT_EQ(box.windowTitle(), u"About");
    const std::pair<const char*, QString> texts[] = {
        {"ProductName", QStringLiteral(u"معجم  لکسورا الإلکتروني")},
        {"Version", QStringLiteral(u"الإصدار الثاني، رقم: 2.0")},
        {"Label2", QStringLiteral(u"1431 ق - 1388 ش")},
        {"Copyright", QStringLiteral(u"اعداد و اخراج: ") + QString::fromUtf16(kAuthorArabic)},
        {"Comments", QString::fromUtf16(kContactMail) + u' '},
        {"Label1", QStringLiteral(u"المبرمج یستقبل مساهماتکم فی تطویر بنک معلومات هذا البرنامج")},
        {"Label3", QStringLiteral(u"یتم الاتصال به عبر البرید المذکور")},
        {"Label5", QStringLiteral("Arabic to Persian & Persian to Arabic dictionary - by ") +
                       QString::fromUtf16(kAuthorLatin)},
        {"Label6", QStringLiteral("lexora.example.org")},
        {"Label4", QString::fromUtf16(kDedication)},
    };
    for (const auto& [name, text] : texts) {
        QLabel* l = label(name);
        // Stops the test here when no label has this object name, before the pointer is used
        // below.
        ASSERT_NE(l, nullptr) << name;
        EXPECT_EQ(l->text(), text) << name;
        EXPECT_EQ(l->parentWidget(), box.Panel1) << name;
    }
    // The product name's two spaces stay.
    EXPECT_TRUE(box.ProductName->text().startsWith(QStringLiteral(u"معجم  ل")));
    EXPECT_EQ(box.OKButton->text(), QStringLiteral(u"الرجوع"));
    EXPECT_EQ(box.OKButton->parentWidget(), &box);
    EXPECT_EQ(box.layoutDirection(), Qt::RightToLeft);
}

TEST_F(AboutBoxTest, LayoutIsScaledFromItsDesignResolution) {
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    EXPECT_DOUBLE_EQ(box.scale(), dpi / 120.0);
    EXPECT_EQ(box.size(), QSize(px(532), px(437)));
    EXPECT_EQ(box.minimumSize(), box.maximumSize()) << "fixed size";
    // Each edge is scaled and rounded by itself, and sizes are differences of rounded edges.
    // Scaling a width directly can be a pixel off: at 72 dpi the button's edges 213 and 319 become
    // 128 and 191, a width of 63, while px(106) is 64.
    EXPECT_EQ(box.Panel1->geometry(), QRect(px(9), px(9), px(524) - px(9), px(379) - px(9)));
    EXPECT_EQ(box.OKButton->geometry(),
              QRect(px(213), px(387), px(319) - px(213), px(426) - px(387)));
    EXPECT_EQ(box.ProgramIcon->geometry(),
              QRect(px(285), px(20), px(489) - px(285), px(173) - px(20)));
    // Labels fitted to their text keep every letter visible.
    for (QLabel* l : box.Panel1->findChildren<QLabel*>()) {
        // A wrapping label may be narrower than its size hint, as its text continues on the next
        // line.
        if (!l->wordWrap() && !l->text().isEmpty()) {
            EXPECT_GE(l->width(), l->sizeHint().width()) << l->objectName().toStdString();
        }
    }
}

TEST_F(AboutBoxTest, LogoIsOurs169By140DrawnUnscaledAtTheTopLeft) {
    const QPixmap logo = box.ProgramIcon->pixmap();
    ASSERT_FALSE(logo.isNull()) << "the logo did not load (resource or JPEG plug-in missing)";
    EXPECT_EQ(logo.size(), QSize(169, 140));
    EXPECT_FALSE(box.ProgramIcon->hasScaledContents());
    // AlignAbsolute keeps the logo at the left; without it Qt mirrors AlignLeft to the right in a
    // right-to-left box.
    EXPECT_EQ(box.ProgramIcon->alignment(), Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignTop);
}

TEST_F(AboutBoxTest, FontsAndColours) {
    const QColor black(0, 0, 0), blue(0, 0, 255), maroon(128, 0, 0);
    EXPECT_EQ(box.font().family(), u"Tahoma");
    EXPECT_EQ(box.font().pixelSize(), px(14));
    EXPECT_FALSE(box.font().bold());
    EXPECT_EQ(box.palette().color(QPalette::Window), box.palette().color(QPalette::Button));

    struct Look {
        const char* name;
        // In layout pixels; the loop scales it with px() before comparing.
        int pixels;
        bool bold;
        QColor colour;
    };
    const Look looks[] = {
        {"ProductName", 15, true, black}, {"Version", 15, false, blue},
        {"Label2", 15, false, black},     {"Label6", 15, true, maroon},
        {"Label4", 15, true, blue},       {"Copyright", 14, false, black},
        {"Label5", 14, false, black},
    };
    for (const Look& look : looks) {
        QLabel* l = label(look.name);
        EXPECT_EQ(l->font().family(), u"Tahoma") << look.name;
        EXPECT_EQ(l->font().pixelSize(), px(look.pixels)) << look.name;
        EXPECT_EQ(l->font().bold(), look.bold) << look.name;
        EXPECT_EQ(l->palette().color(QPalette::WindowText), look.colour) << look.name;
    }
    EXPECT_EQ(box.Label6->cursor().shape(), Qt::PointingHandCursor);
    // Where Tahoma is missing, the stand-in's lines must fit the boxes made
    // for Tahoma: a fixed label as high as its box shows its whole line.
    EXPECT_LE(QFontMetrics(box.Label1->font()).height(), box.Label1->height())
        << QFontInfo(box.Label1->font()).family().toStdString();
}

TEST_F(AboutBoxTest, OpensModallyWithOkFocusedAndEnterClosesItWithOk) {
    // The second pass shows the same box again, so focus, centring and result must also hold after
    // it has been closed once.
    for (int showing = 0; showing < 2; ++showing) {
        bool checked = false;
        const int result = runModally([&] {
            EXPECT_TRUE(box.isVisible());
            EXPECT_TRUE(box.isModal());
            EXPECT_EQ(box.focusWidget(), box.OKButton);
            EXPECT_TRUE(box.OKButton->isDefault());
            const QRect screen = box.screen()->geometry();
            // Allows two pixels in total, because centres of odd and even sizes round differently.
            EXPECT_LE((box.frameGeometry().center() - screen.center()).manhattanLength(), 2);
            checked = true;
            // Sent to the box and not to the button, so it is the dialog that passes Enter on to
            // its default button.
            QTest::keyClick(&box, Qt::Key_Return);
        });
        EXPECT_TRUE(checked);
        EXPECT_EQ(result, 1) << "showing " << showing;
        EXPECT_FALSE(box.isVisible());
    }
}

TEST_F(AboutBoxTest, ClosingTheWindowEndsTheModalShowing) {
    const int result = runModally([&] { box.close(); });
    // Any result but the watchdog's will do: what matters is that close() ended the loop.
    EXPECT_NE(result, 99);
    EXPECT_FALSE(box.isVisible());
}

TEST_F(AboutBoxTest, SiteLinkOpensTheSiteAndLeavesTheBoxOpen) {
    bool stillOpen = false;
    const int result = runModally([&] {
        QTest::mouseClick(box.Label6, Qt::LeftButton);
        // Read before OK is clicked, as the box is hidden by the time exec() returns.
        stillOpen = box.isVisible();
        // Other labels are no links.
        QTest::mouseClick(box.Label4, Qt::LeftButton);
        QTest::mouseClick(box.OKButton, Qt::LeftButton);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, 1);
    // One entry after clicks on both labels shows that Label4 opened nothing, and makes the index
    // below valid.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://lexora.example.org/")));
    EXPECT_EQ(opened[0].host(), QString::fromUtf16(kSiteHost));
}

TEST_F(AboutBoxTest, AClickThatLeavesTheLinkBeforeReleaseOpensNothing) {
    QTest::mousePress(box.Label6, Qt::LeftButton);
    // The press landed at the label's centre; this point lies outside its top left corner, as when
    // a user drags off the link to call the click off.
    QTest::mouseRelease(box.Label6, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_TRUE(opened.empty());
}

} // namespace
