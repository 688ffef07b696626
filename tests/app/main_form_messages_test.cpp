// The program's own messages in the window's language: errors the
// dictionary core raises are made in the language chosen at that moment,
// and follow a switch.

#include "tests/app/window_test_support.h"

#include "dictionary/translate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace lexora::app::testing {
namespace {

// One step of the language switching in the first test. The choose member is called directly on
// the window, and farsi picks which of a Message's two expected texts the error box must equal.
struct Language {
    const char* name;
    void (TMainForm::*choose)();
    bool farsi;
};
const Language kLanguages[] = {{"Persian", &TMainForm::N10Click, true},
                               {"Arabic", &TMainForm::N9Click, false},
                               // Back to Persian: the switch replaces the catalogue.
                               {"Persian again", &TMainForm::N10Click, true}};

// One way to make a post fail, with the full text expected in each language. The raise function
// runs once per language against the same database, so it has to work again after its own earlier
// runs.
struct Message {
    const char* name;
    // Makes the window raise the message while it shows the entry قلم of
    // ar2fa in edit mode; the text of the error box follows.
    std::function<void(TMainForm&, const TempDatabase&)> raise;
    const char16_t* arabic;
    const char16_t* persian;
};

// Takes the window as a parameter because the raise lambdas capture nothing and so cannot reach
// the fixture's members.
void clickPost(TMainForm& w) {
    QTest::mouseClick(w.findChild<QToolButton*>(QStringLiteral("nbPost")), Qt::LeftButton);
}

// Crosses each message with each language. The text must match whole, so a fragment left in the
// other language fails the comparison.
TEST_F(WindowTest, CoreMessagesAreShownInTheInterfaceLanguage) {
    const Message messages[] = {
        {"a change by another program met by a save",
         [](TMainForm& w, const TempDatabase& db) {
             Dataset* d = w.DBGrid1->dataSource()->dataset();
             // The edit has to begin before the UPDATE below, so that the stored row changes under
             // a pending edit. Each pass appends another '!', so the row differs again every time.
             d->edit();
             d->change({.tarjome = QStringLiteral("خودکار، مداد")});
             db.exec(QStringLiteral("UPDATE ar2fa SET tarjome = tarjome || '!' WHERE vag='قلم'"));
             clickPost(w);
         },
         u"ar2fa: تغيّرت الكلمة «قلم» من قِبَل برنامج آخر منذ أن بدأت بتعديلها؛ لم يُحفظ تعديلك. "
         u"الإلغاء يعرض النص المحفوظ، والحفظ مرة أخرى يكتب نصك مكانه.",
         u"ar2fa: کلمه «قلم» از وقتی ویرایش آن را آغاز کردید به دست برنامه\u200Cای دیگر تغییر کرده "
         u"است؛ تغییر شما ذخیره نشد. انصراف متن ذخیره\u200Cشده را نشان می\u200Cدهد؛ ذخیره دوباره "
         u"متن شما را به جای آن می\u200Cنویسد."},
        {"a NUL in the translation",
         [](TMainForm& w, const TempDatabase&) {
             Dataset* d = w.DBGrid1->dataSource()->dataset();
             d->edit();
             // The three letters of خود come first, so the NUL has index 3, which the message
             // counts from one as character 4.
             d->change({.tarjome = QStringLiteral("خود") + QChar(0) + QStringLiteral("کار")});
             clickPost(w);
         },
         u"ar2fa: في الترجمة حرف NUL (U+0000) عند الحرف 4، وعنده كانت قاعدة البيانات ستقطع النص.",
         u"ar2fa: ترجمه در نویسه 4 یک نویسه NUL (U+0000) دارد که بانک اطلاعات متن را همان\u200Cجا "
         u"می\u200Cبُرد."},
        {"a synchronisation the database rolled back: one message, nothing saved",
         [](TMainForm& w, const TempDatabase& db) {
             // RAISE(ROLLBACK) ends the whole transaction, where ABORT would undo just the one
             // statement. IF NOT EXISTS lets the second and third languages run this again on the
             // same database.
             db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS refuse BEFORE INSERT ON fa2ar "
                                    "WHEN new.vag='مداد' BEGIN SELECT RAISE(ROLLBACK, 'refused "
                                    "by test'); END;"));
             Dataset* d = w.DBGrid1->dataSource()->dataset();
             d->edit();
             d->change({.tarjome = QStringLiteral("خودکار، مداد")});
             clickPost(w);
         },
         u"لم تُحفظ الكلمة \u201Cقلم\u201D في ar2fa: تعذّرت مواكبة fa2ar لها، إذ رُفضت الكلمة "
         u"\u201Cمداد\u201D (fa2ar: رفضت قاعدة البيانات الكلمة: refused by test.). ألغت قاعدة "
         u"البيانات عملية الحفظ بعد خطأ؛ لم يُحفظ منها شيء.",
         u"کلمه \u201Cقلم\u201D در ar2fa ذخیره نشد: fa2ar با آن هماهنگ نشد، چون کلمه "
         u"\u201Cمداد\u201D پذیرفته نشد (fa2ar: بانک اطلاعات کلمه را نپذیرفت: refused by test.). "
         u"بانک اطلاعات پس از خطایی ذخیره را رها کرد؛ چیزی از آن ذخیره نشد."},
        {"a headword longer than the database takes",
         [](TMainForm& w, const TempDatabase&) {
             Dataset* d = w.DBGrid1->dataSource()->dataset();
             d->edit();
             // 256 letters is one more than the 255 the message names as the limit.
             d->change({.vag = QString(256, QChar(u'ب'))});
             clickPost(w);
         },
         u"ar2fa: ترفض قاعدة البيانات كلمة أطول من 255 حرفًا.",
         u"ar2fa: بانک اطلاعات کلمه بلندتر از ۲۵۵ نویسه را نمی\u200Cپذیرد."},
    };
    for (const Message& m : messages) {
        SCOPED_TRACE(m.name);
        // A new database for each message keeps the trigger and the altered rows of one case out
        // of the next.
        TempDatabase db(sampleAr2fa(), sampleFa2ar());
        TMainForm& w = open(db);
        w.N12->trigger();
        for (const Language& l : kLanguages) {
            SCOPED_TRACE(l.name);
            (w.*l.choose)();
            w.Edit3->setText(QStringLiteral("قلم"));
            // The raise functions edit whatever entry is current, so the pass stops here if the
            // search did not land on قلم.
            ASSERT_EQ(currentHeadword(), QStringLiteral("قلم"));
            // Clears the boxes of the previous language, so that the count and shown()[0] below
            // belong to this pass alone.
            Dialogs::reset();
            Dialogs::setTesting(true);
            m.raise(w, db);
            ASSERT_EQ(errorBoxes(), 1);
            EXPECT_EQ(Dialogs::shown()[0].text, QString::fromUtf16(l.farsi ? m.persian : m.arabic));
            // Drops the refused edit, so the next language starts from the stored entry and not
            // from pending text.
            shown()->cancel();
        }
        // Nothing of the refused edits reached the file.
        EXPECT_EQ(db.queryText(QStringLiteral("SELECT count(*) FROM ar2fa WHERE vag='قلم' AND "
                                              "tarjome LIKE 'خودکار%'")),
                  QStringLiteral("1"));
    }
    // The language belongs to the window: without it, messages are English.
    form.reset();
    // The last pass left the window in Persian, so getting the English source text back shows that
    // the translation went away with the form.
    EXPECT_EQ(lexora::tr("The list"), QStringLiteral("The list"));
}

// The error comes up while the window opens its folder, so the language has to be taken from the
// settings before the database is reported. No menu choice is made here.
TEST_F(WindowTest, AFileTroubleAtStartIsShownInTheLanguageOfTheSettingsFile) {
    struct Case {
        const char* name;
        QByteArray settings; // empty: no settings file, so Arabic
        // Starts with a space because the expected text is the file's path followed by this
        // sentence.
        const char16_t* sentence;
    };
    const Case cases[] = {
        {"Arabic, the default", {}, u" ليس قاعدة بيانات معجم لكسورا."},
        {"Persian", "2\r\n1\r\nTahoma\r\n8\r\nclWindowText\r\n0\r\n",
         u" بانک اطلاعات فرهنگ لکسورا نیست."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        // Opening a QFile for writing does not create missing folders, so data has to exist first.
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("data")));
        const QString path = folder.path() + QStringLiteral("/data/Lexora.mdb");
        QFile garbage(path);
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write("vag\ttarjome\n");
        // Closing writes out the buffered bytes before the window reads the file. The settings
        // file below is closed by its destructor at the end of its block, also before the window
        // opens.
        garbage.close();
        if (!c.settings.isEmpty()) {
            QFile cfg(folder.path() + QStringLiteral("/Lexora.cfg"));
            ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
            cfg.write(c.settings);
        }
        Dialogs::reset();
        Dialogs::setTesting(true);
        openFolder(folder.path() + u'/');
        // Further boxes may follow; the first one is what must name the file.
        ASSERT_GE(errorBoxes(), 1);
        EXPECT_EQ(Dialogs::shown()[0].text,
                  QDir::toNativeSeparators(path) + QString::fromUtf16(c.sentence));
        // The window goes before the temporary folder is removed at the end of the pass.
        form.reset();
    }
}

} // namespace
} // namespace lexora::app::testing
