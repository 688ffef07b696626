// Importing a dictionary file from the window: the dialog, a dropped file,
// the progress and its Cancel, errors, and what the list shows afterwards.

#include "tests/app/window_test_support.h"

#include "app/import_dialog.h"
#include "app/import_texts.h"
#include "dictionary/store/schema.h"
#include "tests/support/full_disk.h"
#include "tests/support/save_entry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace lexora::app::testing {
namespace {

using Way = ImportChoice::Way;

QByteArray tsv(const TempDatabase::Entries& entries) {
    QByteArray out;
    for (const TempDatabase::Entry& e : entries)
        out += e.headword.toUtf8() + '\t' + e.translation.toUtf8() + '\n';
    return out;
}

TempDatabase::Entries newWords() {
    return {{QStringLiteral("شمس"), QStringLiteral("خورشید")},
            {QStringLiteral("قمر"), QStringLiteral("ماه")},
            {QStringLiteral("نهر"), QStringLiteral("رود")}};
}

class ImportWindowTest : public WindowTest {
protected:
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(files_.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }

    // Answers the import dialog once it is open: `fill` sets it up and says
    // whether to press its import button (else its cancel button). A dialog
    // that never opens, or stays open, fails the test instead of blocking.
    void whenDialogOpens(std::function<bool(ImportDialog&)> fill) {
        auto* poll = new QTimer(form.get());
        auto waited = std::make_shared<int>(0);
        QObject::connect(poll, &QTimer::timeout, form.get(), [this, poll, waited, fill] {
            auto* d = form->findChild<ImportDialog*>();
            if (!d || !d->isVisible()) {
                if (++*waited > 2000) {
                    poll->deleteLater();
                    ADD_FAILURE() << "the import dialog never opened";
                }
                return;
            }
            poll->stop();
            poll->deleteLater();
            const bool ok = fill(*d);
            QPushButton* button =
                d->findChild<QPushButton*>(QLatin1String(ok ? "ImportOk" : "ImportCancel"));
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isEnabled());
            button->click();
            if (d->isVisible()) {
                ADD_FAILURE() << "the import dialog stayed open";
                d->reject();
            }
        });
        poll->start(5);
    }
    // The dialog answered with a file, a dictionary and a way.
    void importThrough(const QString& path, DictionaryKind kind, Way way, bool sync = false) {
        whenDialogOpens([=](ImportDialog& d) {
            d.setFile(path);
            auto* dictionary = d.findChild<QComboBox*>(QStringLiteral("ImportDictionary"));
            dictionary->setCurrentIndex(dictionary->findData(int(kind)));
            const char* radio = way == Way::Add     ? "ImportAdd"
                                : way == Way::Merge ? "ImportMerge"
                                                    : "ImportReplace";
            d.findChild<QRadioButton*>(QLatin1String(radio))->click();
            if (sync)
                d.findChild<QCheckBox*>(QStringLiteral("ImportSync"))->click();
            return true;
        });
        EXPECT_TRUE(form->ImportDictionary->isEnabled());
        form->ImportDictionary->trigger();
    }

    QStringList listed() const {
        QStringList out;
        const QAbstractItemModel* m = form->DBGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString();
        return out;
    }
    QList<Dialogs::Shown> shownOf(Dialogs::Kind kind) const {
        QList<Dialogs::Shown> out;
        for (const Dialogs::Shown& s : Dialogs::shown())
            if (s.kind == kind)
                out << s;
        return out;
    }
    qint64 rowsInFile(const TempDatabase& db, const char* table) const {
        return db.queryText(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table)))
            .toLongLong();
    }

    QTemporaryDir files_;
};

TEST_F(ImportWindowTest, AddMergeAndReplaceGoIntoTheFileAndTheListAtOnce) {
    const struct {
        Way way;
        int rows;
    } cases[] = {{Way::Add, 8}, {Way::Merge, 8}, {Way::Replace, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.way));
        form.reset();
        Dialogs::reset();
        TempDatabase db(sampleAr2fa(), sampleFa2ar());
        TMainForm& w = open(db);
        w.ArabiFarsi->trigger();
        ASSERT_TRUE(shown()->locate(u"vag", QStringLiteral("قلم")));
        if (c.way == Way::Replace)
            Dialogs::queueAnswer(QMessageBox::Yes);

        importThrough(file(QStringLiteral("words.tsv"), tsv(newWords())), DictionaryKind::ar2fa,
                      c.way);

        EXPECT_EQ(errorBoxes(), 0);
        EXPECT_EQ(Dialogs::pendingAnswers(), 0);
        EXPECT_EQ(rowsInFile(db, "ar2fa"), c.rows);
        EXPECT_EQ(rowsInFile(db, "fa2ar"), qint64(sampleFa2ar().size())) << "no sync asked for";
        // The list holds the file's rows without waiting for an activation.
        EXPECT_EQ(shown()->rowCount(), c.rows);
        EXPECT_EQ(listed().size(), c.rows);
        for (const TempDatabase::Entry& e : newWords())
            EXPECT_TRUE(listed().contains(e.headword)) << e.headword.toStdString();
        EXPECT_EQ(panel(1),
                  QString::fromUtf16(texts::kCountLabel.arabic) + QString::number(c.rows));
        if (c.way == Way::Replace) {
            EXPECT_EQ(shown()->currentPos(), 0);
            EXPECT_FALSE(listed().contains(QStringLiteral("قلم")));
        } else {
            EXPECT_EQ(currentHeadword(), QStringLiteral("قلم"));
        }
        // A truthful summary: three new entries, in the interface language.
        const auto notes = shownOf(Dialogs::Kind::Information);
        ASSERT_EQ(notes.size(), 1);
        EXPECT_TRUE(notes[0].text.startsWith(
            QString::fromUtf16(texts::kImportDone.arabic)
                .arg(texts::kKindTexts[int(DictionaryKind::ar2fa)].title.arabic)
                .arg(3)))
            << notes[0].text.toStdString();
        EXPECT_EQ(notes[0].text.contains(QStringView(texts::kImportMerged.arabic).left(10)),
                  c.way == Way::Merge);
        EXPECT_EQ(panel(0), QString::fromUtf16(texts::kImportStatus.arabic).arg(3).arg(0));
        EXPECT_TRUE(w.ImportDictionary->isEnabled());
    }
}

// The import runs on the file the window has open, through a connection of
// its own; the lists of other dictionaries it writes follow too, and a
// filtered list is run again so that it shows what matches now.
TEST_F(ImportWindowTest, SyncAndAFilteredListShowTheImportToo) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar());
    TMainForm& w = open(db);
    w.ArabiFarsi->trigger();
    ASSERT_TRUE(shown()->locate(u"vag", QStringLiteral("بيت")));

    // Into fa2ar with its opposite kept in step: the ar2fa list on the
    // screen gains the translations' words.
    const QString persian =
        file(QStringLiteral("fa.tsv"), tsv({{QStringLiteral("ماه"), QStringLiteral("قمر، شهر")}}));
    importThrough(persian, DictionaryKind::fa2ar, Way::Add, true);
    EXPECT_EQ(errorBoxes(), 0);
    EXPECT_EQ(db.queryText(QStringLiteral("SELECT tarjome FROM ar2fa WHERE vag='شهر'")),
              QStringLiteral("ماه"));
    EXPECT_TRUE(listed().contains(QStringLiteral("قمر")));
    EXPECT_TRUE(listed().contains(QStringLiteral("شهر")));
    EXPECT_EQ(currentHeadword(), QStringLiteral("بيت"));

    // The filter "كت" shows كتاب and مكتبة; the import adds مكتوب to them.
    w.Edit2->setText(QStringLiteral("كت"));
    ASSERT_EQ(w.DBGrid1->dataSource(), &w.store.DataSource4);
    const int before = shown()->rowCount();
    shown()->last();
    const QString current = currentHeadword();
    importThrough(
        file(QStringLiteral("ar.tsv"), tsv({{QStringLiteral("مكتوب"), QStringLiteral("نوشته")},
                                            {QStringLiteral("باب"), QStringLiteral("در")}})),
        DictionaryKind::ar2fa, Way::Add);
    EXPECT_EQ(errorBoxes(), 0);
    EXPECT_EQ(w.DBGrid1->dataSource(), &w.store.DataSource4);
    EXPECT_EQ(shown()->rowCount(), before + 1);
    EXPECT_TRUE(listed().contains(QStringLiteral("مكتوب")));
    EXPECT_FALSE(listed().contains(QStringLiteral("باب")));
    EXPECT_EQ(currentHeadword(), current);

    // A replace while the filter is shown: the filter over the new rows,
    // from its first.
    Dialogs::queueAnswer(QMessageBox::Yes);
    importThrough(
        file(QStringLiteral("ar2.tsv"), tsv({{QStringLiteral("كتف"), QStringLiteral("شانه")},
                                             {QStringLiteral("سكت"), QStringLiteral("خاموش شد")},
                                             {QStringLiteral("باب"), QStringLiteral("در")}})),
        DictionaryKind::ar2fa, Way::Replace);
    EXPECT_EQ(errorBoxes(), 0);
    EXPECT_EQ(w.DBGrid1->dataSource(), &w.store.DataSource4);
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("سكت"), QStringLiteral("كتف")}));
    EXPECT_EQ(shown()->currentPos(), 0);
    EXPECT_EQ(w.store.ADOTable2.rowCount(), 3);
    EXPECT_EQ(panel(1), QString::fromUtf16(texts::kCountLabel.arabic) + u'2');

    // Sync is offered for the two bilingual dictionaries only.
    whenDialogOpens([](ImportDialog& d) {
        auto* dictionary = d.findChild<QComboBox*>(QStringLiteral("ImportDictionary"));
        auto* sync = d.findChild<QCheckBox*>(QStringLiteral("ImportSync"));
        for (DictionaryKind k : {DictionaryKind::ar2fa, DictionaryKind::fa2ar,
                                 DictionaryKind::Lisan, DictionaryKind::Sihah}) {
            dictionary->setCurrentIndex(dictionary->findData(int(k)));
            EXPECT_EQ(sync->isEnabled(), kindInfo(k).bilingual) << tableName(k).toStdString();
        }
        // The browse button's choice goes into the box, its format read.
        Dialogs::queueFileName(QStringLiteral("/books/lughat.dsl"));
        d.findChild<QPushButton*>(QStringLiteral("ImportBrowse"))->click();
        EXPECT_EQ(d.choice().file, QStringLiteral("/books/lughat.dsl"));
        EXPECT_EQ(d.choice().format, import::Format::Dsl);
        return false;
    });
    w.ImportDictionary->trigger();
}

TEST_F(ImportWindowTest, CancellingMidWayWritesNothingAndSaysSo) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    w.ArabiFarsi->trigger();
    ASSERT_TRUE(shown()->locate(u"vag", QStringLiteral("قلم")));
    TempDatabase::Entries many;
    for (int i = 0; i < 5000; ++i)
        many.push_back({QStringLiteral("كلمة%1").arg(i), QStringLiteral("واژه")});
    const QString path = file(QStringLiteral("many.tsv"), tsv(many));

    // A replace, cancelled once the bar has moved: by then the dictionary
    // was emptied and part of the file written, in the open transaction.
    bool pressed = false;
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        auto* progress = w.findChild<QProgressDialog*>(QStringLiteral("ImportProgress"));
        if (!pressed && progress && progress->value() > 0) {
            pressed = true;
            progress->cancel();
        }
    });
    cancel.start(0);
    Dialogs::queueAnswer(QMessageBox::Yes);
    importThrough(path, DictionaryKind::ar2fa, Way::Replace);
    cancel.stop();
    ASSERT_TRUE(pressed) << "the progress never moved";

    EXPECT_EQ(errorBoxes(), 0);
    const auto notes = shownOf(Dialogs::Kind::Information);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].text, QString::fromUtf16(texts::kImportCancelled.arabic));
    EXPECT_EQ(rowsInFile(db, "ar2fa"), qint64(sampleAr2fa().size()));
    EXPECT_EQ(db.queryText(QStringLiteral("SELECT count(*) FROM ar2fa WHERE vag='قلم'")),
              QStringLiteral("1"));
    EXPECT_EQ(shown()->rowCount(), int(sampleAr2fa().size()));
    EXPECT_EQ(currentHeadword(), QStringLiteral("قلم"));
    EXPECT_TRUE(w.ImportDictionary->isEnabled());
}

// A file the reader refuses part-way, one it cannot read at all: the error
// box says which file, that nothing was written, and why; nothing was.
TEST_F(ImportWindowTest, AFileThatCannotBeImportedShowsWhyAndWritesNothing) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    w.ArabiFarsi->trigger();
    const struct {
        const char* name;
        QByteArray bytes;
        const char* detail;
        bool farsi;
    } cases[] = {
        {"no-tab.tsv", tsv(newWords()) + "\xD8\xB4\xD9\x85\xD8\xB3 without a tab\n", "line 4",
         false},
        {"broken.tsv", tsv(newWords()) + "\xD8\xB4\xFF\tx\n", "line 4", true},
        {"", QByteArray(), "", false}, // a file that is not there
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.farsi)
            w.N10Click();
        else
            w.N9Click();
        Dialogs::reset();
        const QString path = *c.name ? file(QLatin1String(c.name), c.bytes)
                                     : QDir(files_.path()).filePath(QStringLiteral("gone.tsv"));
        for (Way way : {Way::Add, Way::Replace}) {
            if (way == Way::Replace)
                Dialogs::queueAnswer(QMessageBox::Yes);
            importThrough(path, DictionaryKind::ar2fa, way);
        }
        const auto errors = shownOf(Dialogs::Kind::Error);
        ASSERT_EQ(errors.size(), 2);
        for (const Dialogs::Shown& e : errors) {
            const QString start = texts::kImportFailed.of(c.farsi)
                                      .toString()
                                      .arg(QDir::toNativeSeparators(path))
                                      .section(u'\n', 0, 0);
            EXPECT_TRUE(e.text.startsWith(start)) << e.text.toStdString();
            EXPECT_TRUE(e.text.contains(QLatin1String(c.detail))) << e.text.toStdString();
        }
        EXPECT_TRUE(shownOf(Dialogs::Kind::Information).isEmpty());
        EXPECT_EQ(rowsInFile(db, "ar2fa"), qint64(sampleAr2fa().size()));
        EXPECT_EQ(shown()->rowCount(), int(sampleAr2fa().size()));
    }
}

// A file whose first line names its columns: refused as it is, saying why;
// with the dialog's box for it ticked, the names are skipped and the entries
// come in. The box is for the plain-text form only.
TEST_F(ImportWindowTest, AFirstLineOfColumnNamesIsSkippedWhenTheDialogIsToldSo) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    w.ArabiFarsi->trigger();
    const QString path =
        file(QStringLiteral("named.tsv"), "headword\ttranslation\n" + tsv(newWords()));
    for (const bool header : {false, true}) {
        SCOPED_TRACE(header ? "told" : "not told");
        Dialogs::reset();
        whenDialogOpens([&](ImportDialog& d) {
            d.setFile(path);
            auto* box = d.findChild<QCheckBox*>(QStringLiteral("ImportHeader"));
            EXPECT_TRUE(box->isEnabled());
            if (header)
                box->click();
            auto* format = d.findChild<QComboBox*>(QStringLiteral("ImportFormat"));
            format->setCurrentIndex(int(lexora::import::Format::Dsl));
            EXPECT_FALSE(box->isEnabled());
            format->setCurrentIndex(int(lexora::import::Format::Tsv));
            return true;
        });
        w.ImportDictionary->trigger();
        if (!header) {
            const auto errors = shownOf(Dialogs::Kind::Error);
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors[0].text.contains(QLatin1String("headword")))
                << errors[0].text.toStdString();
            EXPECT_EQ(rowsInFile(db, "ar2fa"), qint64(sampleAr2fa().size()));
        } else {
            EXPECT_TRUE(shownOf(Dialogs::Kind::Error).isEmpty());
            EXPECT_EQ(rowsInFile(db, "ar2fa"), qint64(sampleAr2fa().size() + newWords().size()));
            EXPECT_FALSE(listed().contains(QStringLiteral("headword")));
        }
    }
}

// The disk fills while the import writes: the error box says so and that
// nothing was written, and the file and the list are as they were.
TEST_F(ImportWindowTest, ADiskThatFillsDuringTheImportLeavesTheDictionaryAsItWas) {
    LEXORA_FULL_DISK(disk, 1024);
    TempDatabase db(sampleAr2fa());
    ASSERT_TRUE(QDir().mkpath(disk.path(QStringLiteral("data"))));
    const QString copy = disk.path(QStringLiteral("data/Lexora.mdb"));
    ASSERT_TRUE(QFile::copy(db.path(), copy));
    TMainForm& w = openFolder(disk.path(QString()) + u'/');
    w.ArabiFarsi->trigger();
    ASSERT_TRUE(shown()->locate(u"vag", QStringLiteral("قلم")));
    TempDatabase::Entries many;
    for (int i = 0; i < 6000; ++i)
        many.push_back({QStringLiteral("كلمة%1").arg(i),
                        QStringLiteral("ترجمة%1 طويلة بعض الشيء لتملأ الصفحات").arg(i)});
    const QString path = file(QStringLiteral("many.tsv"), tsv(many));
    disk.fill();
    importThrough(path, DictionaryKind::ar2fa, Way::Add);
    disk.unfill();
    const auto errors = shownOf(Dialogs::Kind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].text.startsWith(
        QString::fromUtf16(texts::kImportFailed.arabic).arg(path).section(u'\n', 0, 0)))
        << errors[0].text.toStdString();
    EXPECT_TRUE(errors[0].text.contains(QLatin1String("full"))) << errors[0].text.toStdString();
    EXPECT_TRUE(shownOf(Dialogs::Kind::Information).isEmpty());
    EXPECT_EQ(shown()->rowCount(), int(sampleAr2fa().size()));
    EXPECT_EQ(currentHeadword(), QStringLiteral("قلم"));
    form.reset();
    Database file;
    schema::open(file, copy);
    EXPECT_EQ(schema::rowCount(file, QStringLiteral("ar2fa")), qint64(sampleAr2fa().size()));
}

// A file dragged from a file manager onto any part of the window opens the
// dialog with the file in it, its format read from it, on the dictionary
// shown, in the interface language.
TEST_F(ImportWindowTest, ADroppedFileOpensTheDialogWithItsFormatDetected) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar(), sampleLisan());
    TMainForm& w = open(db);
    w.LisanArab->trigger();
    w.N10Click();
    EXPECT_EQ(w.ImportDictionary->text(),
              QString::fromUtf16(texts::kImportDictionary.caption.persian));
    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<import::Format> format;
    } cases[] = {
        {"words.tsv", tsv(newWords()), import::Format::Tsv},
        {"book.ifo", "StarDict's dict ifo file\nversion=2.4.2\nbookname=x\nwordcount=0\n",
         import::Format::StarDict},
        {"lughat.dsl", "#NAME \"x\"\n#INDEX_LANGUAGE \"Arabic\"\n", import::Format::Dsl},
        {"notes.bin", QByteArray("\x00\x01\x02", 3), std::nullopt},
    };
    QWidget* targets[] = {w.DBGrid1->viewport(), w.Edit2, w.DBMemo2->viewport()};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QLatin1String(c.name), c.bytes);
        QWidget* target = targets[n++ % std::size(targets)];
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        bool opened = false;
        whenDialogOpens([&](ImportDialog& d) {
            opened = true;
            EXPECT_EQ(d.windowTitle(), QString::fromUtf16(texts::kImportTitle.persian));
            EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("ImportFile"))->text(),
                      QDir::toNativeSeparators(path));
            const auto* format = d.findChild<QComboBox*>(QStringLiteral("ImportFormat"));
            const auto* note = d.findChild<QLabel*>(QStringLiteral("ImportFormatNote"));
            EXPECT_EQ(note->isVisible(), !c.format);
            if (c.format) {
                EXPECT_EQ(format->currentIndex(), int(*c.format));
            }
            EXPECT_EQ(d.choice().kind, DictionaryKind::Lisan);
            return false;
        });
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        EXPECT_TRUE(drop.isAccepted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened; }, 10000));
    }
    // Dropped text is still the boxes' own.
    QMimeData text;
    text.setText(QStringLiteral("كتاب"));
    QDragEnterEvent enter(w.Edit2->rect().center(), Qt::CopyAction, &text, Qt::LeftButton,
                          Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(w.Edit2, &enter);
    QTest::qWait(20);
    EXPECT_EQ(w.findChild<ImportDialog*>(), nullptr);
    EXPECT_EQ(rowsInFile(db, "Lisan"), qint64(sampleLisan().size()));
}

// An entry being edited is saved before the import, when the user says so;
// otherwise the import does not start and the edit stays as typed.
TEST_F(ImportWindowTest, AnEntryBeingEditedIsSavedFirstOrTheImportWaits) {
    for (QMessageBox::StandardButton answer : {QMessageBox::Save, QMessageBox::Cancel}) {
        SCOPED_TRACE(int(answer));
        form.reset();
        Dialogs::reset();
        TempDatabase db(sampleAr2fa(), sampleFa2ar());
        TMainForm& w = open(db);
        w.ArabiFarsi->trigger();
        w.N12->trigger();
        ASSERT_TRUE(shown()->locate(u"vag", QStringLiteral("قلم")));
        shown()->edit();
        shown()->change({.tarjome = QStringLiteral("خودکار، مداد")});
        Dialogs::queueAnswer(answer);
        importThrough(file(QStringLiteral("words.tsv"), tsv(newWords())), DictionaryKind::ar2fa,
                      Way::Add);
        EXPECT_EQ(errorBoxes(), 0);
        EXPECT_EQ(Dialogs::pendingAnswers(), 0);
        const bool saved = answer == QMessageBox::Save;
        EXPECT_EQ(db.queryText(QStringLiteral("SELECT tarjome FROM ar2fa WHERE vag='قلم'")),
                  saved ? QStringLiteral("خودکار، مداد") : QStringLiteral("خودکار"));
        EXPECT_EQ(rowsInFile(db, "ar2fa"), saved ? 8 : 5);
        EXPECT_EQ(shown()->state(), saved ? Dataset::State::Browse : Dataset::State::Edit);
        EXPECT_EQ(currentHeadword(), QStringLiteral("قلم"));
        if (saved) { // the save's synchronisation ran too
            EXPECT_EQ(db.queryText(QStringLiteral("SELECT tarjome FROM fa2ar WHERE vag='مداد'")),
                      QStringLiteral("قلم"));
            EXPECT_EQ(shown()->rowCount(), 8);
        } else {
            EXPECT_EQ(shown()->text(u"tarjome"), QStringLiteral("خودکار، مداد"));
        }
    }
}

// lexora-cli importing into the file the window has open, as a program of
// its own: the window shows the new rows when it is next activated, on the
// row it was on.
TEST_F(ImportWindowTest, AnImportByLexoraCliShowsOnTheNextActivation) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar());
    TMainForm& w = open(db);
    w.ArabiFarsi->trigger();
    ASSERT_TRUE(shown()->locate(u"vag", QStringLiteral("كاتب")));
    QProcess cli;
    cli.start(QStringLiteral(LEXORA_CLI),
              {QStringLiteral("--db"), db.path(), QStringLiteral("import"), QStringLiteral("ar2fa"),
               file(QStringLiteral("words.tsv"), tsv(newWords()))});
    ASSERT_TRUE(cli.waitForFinished(60000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    EXPECT_EQ(shown()->rowCount(), int(sampleAr2fa().size())) << "not before the activation";

    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&w, &activate);
    EXPECT_EQ(shown()->rowCount(), int(sampleAr2fa().size() + newWords().size()));
    for (const TempDatabase::Entry& e : newWords())
        EXPECT_TRUE(listed().contains(e.headword)) << e.headword.toStdString();
    EXPECT_EQ(currentHeadword(), QStringLiteral("كاتب"));
    EXPECT_EQ(panel(1),
              QString::fromUtf16(texts::kCountLabel.arabic) + QString::number(shown()->rowCount()));
}

} // namespace
} // namespace lexora::app::testing
