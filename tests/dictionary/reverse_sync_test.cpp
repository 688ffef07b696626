#include "dictionary/lexora_error.h"
#include "dictionary/reverse_sync.h"
#include "dictionary/store/dictionary_store.h"
#include "tests/support/temp_database.h"

#include <gtest/gtest.h>

using namespace lexora;
using namespace Qt::StringLiterals;
using lexora::testing::TempDatabase;

namespace {

// Both bilingual tables with the synchronisation bound as the window binds it,
// and a pump the test can fill with what "other handlers" do meanwhile.
class Sync : public ::testing::Test {
protected:
    explicit Sync(const TempDatabase::Entries& ar2fa = {},
                  const TempDatabase::Entries& fa2ar = {{u"نامه"_s, u"رسالة"_s}})
        : db(ar2fa, fa2ar) {
        // Every write to the two tables, in order, as another program sees it.
        if (TempDatabase::onServer())
            db.exec(uR"(CREATE TABLE log (n bigserial PRIMARY KEY, what text);
CREATE FUNCTION log_write() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO log(what) VALUES (TG_TABLE_NAME || TG_ARGV[0] || NEW.vag);
  RETURN NULL;
END $$;
CREATE TRIGGER a_ins AFTER INSERT ON ar2fa FOR EACH ROW EXECUTE FUNCTION log_write('+');
CREATE TRIGGER a_upd AFTER UPDATE ON ar2fa FOR EACH ROW EXECUTE FUNCTION log_write('=');
CREATE TRIGGER f_ins AFTER INSERT ON fa2ar FOR EACH ROW EXECUTE FUNCTION log_write('+');
CREATE TRIGGER f_upd AFTER UPDATE ON fa2ar FOR EACH ROW EXECUTE FUNCTION log_write('=');)"_s);
        else
            db.exec(
                u"CREATE TABLE log (n INTEGER PRIMARY KEY, what TEXT);"
                "CREATE TRIGGER a_ins AFTER INSERT ON ar2fa BEGIN INSERT INTO log(what) VALUES "
                "('ar2fa+' || new.vag); END;"
                "CREATE TRIGGER a_upd AFTER UPDATE ON ar2fa BEGIN INSERT INTO log(what) VALUES "
                "('ar2fa=' || new.vag); END;"
                "CREATE TRIGGER f_ins AFTER INSERT ON fa2ar BEGIN INSERT INTO log(what) VALUES "
                "('fa2ar+' || new.vag); END;"
                "CREATE TRIGGER f_upd AFTER UPDATE ON fa2ar BEGIN INSERT INTO log(what) VALUES ('fa2ar=' || new.vag); END;"_s);
        store.open(db.path());
        sync.setPump([this] {
            ++pumps;
            if (onPump)
                onPump();
        });
        sync.attach(store.ADOTable2, store.ADOTable3);
    }

    void postAr(const QString& headword, const QString& translation) {
        TableDataset& t = store.ADOTable2;
        if (!t.locate(u"vag", headword) || t.text(u"vag") != headword) {
            t.append();
            t.change({.vag = headword});
        } else {
            t.edit();
        }
        t.change({.tarjome = translation});
        t.post();
    }

    // Adds an entry as data already in the file, without synchronising it.
    void seed(TableDataset& table, const QString& headword, const QString& translation) {
        sync.Syncing = true;
        table.insertEntry(Row::entry(headword, translation));
        sync.Syncing = false;
    }

    // What another handler does during a pause: the user saves ماء with the
    // translation آب from the whole list.
    void userSavesWater() {
        TableDataset& t = store.ADOTable2;
        t.locate(u"vag", u"ماء");
        t.edit();
        t.change({.tarjome = u"آب"_s});
        t.post();
    }

    QStringList fa2ar() {
        return db.queryRows(u"SELECT vag, zvag, tarjome, flaq, cat FROM fa2ar ORDER BY id"_s);
    }
    QStringList log() { return db.queryRows(u"SELECT what FROM log ORDER BY n"_s); }

    TempDatabase db;
    DictionaryStore store;
    ReverseSync sync;
    std::function<void()> onPump;
    int pumps = 0;
};

TEST_F(Sync, WorkedExample) {
    // كتاب with kaf, translated by کتاب with keheh and نامه
    postAr(u"كتاب"_s, u"کتاب، نامه"_s);
    EXPECT_EQ(fa2ar(),
              (QStringList{u"نامه|نامه|رسالة , كتاب|NULL|NULL"_s, u"کتاب|كتاب|كتاب|1|1"_s}));
    EXPECT_EQ(db.queryRows(u"SELECT vag, zvag, flaq, cat FROM ar2fa"_s),
              QStringList{u"كتاب|كتاب|1|1"_s});
    // The order of writes: the user's post, then word by word, the posted entry last.
    EXPECT_EQ(log(), (QStringList{u"ar2fa+كتاب"_s, u"fa2ar+کتاب"_s, u"fa2ar=کتاب"_s,
                                  u"fa2ar=نامه"_s, u"ar2fa=كتاب"_s}));
    EXPECT_EQ(pumps, 3); // after the append, after the extension, after the loop
    EXPECT_FALSE(sync.Syncing);

    // Posting it again finds both words named: only the posted entry is written.
    db.exec(u"DELETE FROM log"_s);
    postAr(u"كتاب"_s, u"کتاب، نامه"_s);
    EXPECT_EQ(log(), (QStringList{u"ar2fa=كتاب"_s, u"ar2fa=كتاب"_s}));
}

TEST_F(Sync, AppendsWhereTheExactHeadwordIsMissing) {
    // named twice: one entry; only a longer headword begins with the word;
    // keheh and kaf are different headwords though they share a key
    seed(store.ADOTable3, u"دستور"_s, u"قاعدة"_s);
    seed(store.ADOTable3, u"كشور"_s, u"بلد"_s);
    postAr(u"يد"_s, u"دست، دست"_s);
    postAr(u"وطن"_s, u"کشور"_s);
    const QStringList rows = fa2ar();
    EXPECT_EQ(rows.filter(u"دست|"_s).size(), 1);
    EXPECT_TRUE(rows.contains(u"دست|دست|يد|1|1"_s));
    EXPECT_TRUE(rows.contains(u"کشور|كشور|وطن|1|1"_s));
    EXPECT_TRUE(rows.contains(u"كشور|كشور|بلد|NULL|NULL"_s));
}

TEST_F(Sync, ExtendsAnExistingEntryOnceAndLeavesItsMarks) {
    db.exec(u"UPDATE fa2ar SET tarjome='', flaq=0, cat=7"_s);
    store.close();
    store.open(db.path());
    postAr(u"رسالة"_s, u"نامه"_s);
    EXPECT_EQ(fa2ar(), QStringList{u"نامه|نامه| , رسالة|0|7"_s});
    postAr(u"رسالة"_s, u"نامه"_s);
    EXPECT_EQ(fa2ar(), QStringList{u"نامه|نامه| , رسالة|0|7"_s});
}

TEST_F(Sync, AHeadwordTheSplitterWouldChangeIsStillRecognised) {
    // A full stop, a Latin letter, or more than 99 letters: never equal to a
    // split word, but found among the segments, so a repost appends nothing.
    const QString longHead(120, QChar(0x0628));
    for (const QString& head : {u"ق.م"_s, u"DNA"_s, longHead}) {
        postAr(head, u"نامه"_s);
        postAr(head, u"نامه"_s);
    }
    EXPECT_EQ(fa2ar(),
              QStringList{u"نامه|نامه|رسالة , ق.م , DNA , "_s + longHead + u"|NULL|NULL"_s});
}

TEST_F(Sync, AnEmptyHeadwordIsNeverAppendedToAnExistingEntry) {
    postAr(u""_s, u"نامه، کاغذ"_s);
    EXPECT_EQ(fa2ar(), (QStringList{u"نامه|نامه|رسالة|NULL|NULL"_s, u"کاغذ|كاغذ||1|1"_s}));
}

TEST_F(Sync, AnEmptyTranslationOnlyWritesKeyAndMarks) {
    postAr(u"شيء"_s, u"  ,  (abc) "_s);
    EXPECT_EQ(fa2ar().size(), 1);
    EXPECT_EQ(db.queryText(u"SELECT flaq||cat FROM ar2fa"_s), u"11"_s);
}

TEST_F(Sync, PostsThroughTheFilterOrToLisanAreNotCarriedOver) {
    seed(store.ADOTable2, u"قلم"_s, u""_s);
    const QStringList before = fa2ar();
    QueryDataset& q = store.ADOQuery1;
    q.open(DictionaryKind::ar2fa, u"قلم"_s);
    q.edit();
    q.change({.tarjome = u"خودکار"_s});
    q.post();
    store.ADOTable5.append();
    store.ADOTable5.change({.vag = u"نامه"_s});
    store.ADOTable5.change({.tarjome = u"کاغذ"_s});
    store.ADOTable5.post();
    EXPECT_EQ(fa2ar(), before);
}

// The user saves another ar2fa entry while the synchronisation pauses after
// its append, with Syncing set: that post waits for the running
// synchronisation and is carried over right after it, in the same save.
TEST_F(Sync, APostDuringAPauseWhileSyncingIsSynchronisedWhenTheRunEnds) {
    seed(store.ADOTable2, u"ماء"_s, u""_s);
    bool once = false;
    onPump = [&] {
        if (once)
            return;
        once = true;
        EXPECT_TRUE(sync.Syncing);
        userSavesWater();
    };
    postAr(u"كتاب"_s, u"کتاب"_s);
    EXPECT_TRUE(fa2ar().contains(u"آب|آب|ماء|1|1"_s));
    EXPECT_EQ(db.queryText(u"SELECT flaq||cat FROM ar2fa WHERE vag='ماء'"_s), u"11"_s);
    // The follow-up edit and the final write still reached their own entries,
    // and the waiting post was synchronised after them.
    EXPECT_TRUE(fa2ar().contains(u"کتاب|كتاب|كتاب|1|1"_s));
    EXPECT_EQ(db.queryText(u"SELECT flaq||cat FROM ar2fa WHERE vag='كتاب'"_s), u"11"_s);
    const QStringList writes = log();
    ASSERT_GE(writes.size(), 2);
    EXPECT_LT(writes.indexOf(u"ar2fa=كتاب"_s), writes.indexOf(u"fa2ar+آب"_s));
    EXPECT_EQ(writes.last(), u"ar2fa=ماء"_s);
    EXPECT_FALSE(sync.Syncing);
    // Outside a run, a post made while Syncing is set stays as it is.
    seed(store.ADOTable2, u"نار"_s, u"آتش"_s);
    postAr(u"كتاب"_s, u"کتاب"_s);
    EXPECT_TRUE(db.queryRows(u"SELECT vag FROM fa2ar"_s).filter(u"آتش"_s).isEmpty());
}

TEST_F(Sync, APostInTheLastPauseRunsItsOwnSynchronisationFirst) {
    seed(store.ADOTable2, u"ماء"_s, u""_s);
    int pumpNo = 0;
    onPump = [&] {
        // The outer run pumps after appending its one word, then once after
        // its loop: the second pump is that last pause.
        if (++pumpNo != 2)
            return;
        EXPECT_FALSE(sync.Syncing);
        userSavesWater();
    };
    postAr(u"كتاب"_s, u"کتاب"_s);
    EXPECT_TRUE(fa2ar().contains(u"آب|آب|ماء|1|1"_s));
    const QStringList writes = log();
    // The nested run finished (its own final write) before the outer final write.
    ASSERT_GE(writes.size(), 2);
    EXPECT_EQ(writes.last(), u"ar2fa=كتاب"_s);
    EXPECT_TRUE(writes.contains(u"ar2fa=ماء"_s));
    EXPECT_EQ(store.ADOTable2.text(u"vag"), u"كتاب"_s);
}

TEST_F(Sync, TheFollowUpEditFindsTheAppendedEntryAfterThePumpMovedTheTable) {
    onPump = [&] { store.ADOTable3.first(); };
    postAr(u"ورق"_s, u"کاغذ"_s);
    EXPECT_TRUE(fa2ar().contains(u"کاغذ|كاغذ|ورق|1|1"_s));
    EXPECT_TRUE(fa2ar().contains(u"نامه|نامه|رسالة|NULL|NULL"_s));
}

TEST_F(Sync, AFailureKeepsEarlierWritesAndClearsTheFlag) {
    // A server ends the whole transaction at an error: the case below.
    LEXORA_SKIP_ON_SERVER("a server has no error that undoes only its own statement");
    db.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON fa2ar WHEN new.vag='بد' "
            "BEGIN SELECT RAISE(ABORT, 'refused by test'); END;"_s);
    EXPECT_THROW(postAr(u"سيء"_s, u"خوب، بد، زشت"_s), Error);
    EXPECT_FALSE(sync.Syncing);
    const QStringList heads = db.queryRows(u"SELECT vag FROM fa2ar"_s);
    EXPECT_TRUE(heads.contains(u"خوب"_s));
    EXPECT_FALSE(heads.contains(u"زشت"_s));
    // The posted entry keeps its marks until it is posted again.
    EXPECT_EQ(db.queryText(u"SELECT ifnull(flaq,'-')||ifnull(cat,'-') FROM ar2fa"_s), u"--"_s);
    // The failed append left no half row in memory either.
    EXPECT_EQ(store.ADOTable3.rowCount(), 2);
}

// A write the engine answers by rolling the whole save back: the message
// says only that nothing was saved - not that the entry was saved and the
// words before carried over - and the file and memory hold none of it.
TEST_F(Sync, AFailureTheEngineRolledBackIsToldAsOneTrueMessage) {
    if (TempDatabase::onServer())
        db.exec(uR"(CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION 'refused by test';
END $$;
CREATE TRIGGER refuse BEFORE INSERT ON fa2ar FOR EACH ROW WHEN (NEW.vag = 'بد')
  EXECUTE FUNCTION refuse();)"_s);
    else
        db.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON fa2ar WHEN new.vag='بد' "
                "BEGIN SELECT RAISE(ROLLBACK, 'refused by test'); END;"_s);
    QString message;
    try {
        postAr(u"سيء"_s, u"خوب، بد، زشت"_s);
    } catch (const Error& e) {
        message = e.message();
    }
    EXPECT_EQ(message.toStdString(),
              "The entry “سيء” was not saved in ar2fa: fa2ar could not be kept in step "
              "with it, as the entry “بد” was refused (fa2ar: the database refused the "
              "entry: refused by test.). The database gave up the save after an error; "
              "nothing of it was saved.");
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM ar2fa"_s), u"0"_s);
    EXPECT_EQ(db.queryRows(u"SELECT vag FROM fa2ar"_s), QStringList{u"نامه"_s});
    EXPECT_EQ(store.ADOTable2.rowCount(), 0);
    EXPECT_EQ(store.ADOTable3.rowCount(), 1);
    EXPECT_FALSE(sync.Syncing);
}

// The opposite table holds an unposted change when a post is synchronised:
// the synchronisation's own locate posts it first, which runs a whole
// synchronisation of its own inside the outer one. Each run must walk its own
// words, whether the nested translation has fewer words or more.
TEST_F(Sync, ALocateThatPostsAPendingEditRunsANestedSynchronisationOfItsOwn) {
    const struct {
        const char16_t* nested;
        QStringList nestedWords;
    } cases[] = {
        {u"بيتي", {u"بيتي"_s}},
        {u"بيتي، منزل، دار، سكن، مأوى", {u"بيتي"_s, u"منزل"_s, u"دار"_s, u"سكن"_s, u"مأوى"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.nested).toStdString());
        store.close();
        db.exec(u"DELETE FROM ar2fa; DELETE FROM fa2ar; DELETE FROM log"_s);
        store.open(db.path());
        seed(store.ADOTable2, u"قلم"_s, u"خودکار"_s);
        seed(store.ADOTable3, u"خانه"_s, u"بيت"_s);
        TableDataset& fa = store.ADOTable3;
        ASSERT_TRUE(fa.locate(u"vag", u"خانه"));
        fa.edit();
        fa.change({.tarjome = QString::fromUtf16(c.nested)});

        postAr(u"قلم"_s, u"خودکار، مداد، خامه"_s);

        const QStringList outerWords = {u"خودکار"_s, u"مداد"_s, u"خامه"_s};
        for (const QString& w : outerWords)
            EXPECT_EQ(db.queryText(u"SELECT tarjome FROM fa2ar WHERE vag='"_s + w + u"'"_s),
                      u"قلم"_s)
                << w.toStdString();
        // Nothing but the outer words names قلم, nothing but the nested ones names خانه.
        EXPECT_EQ(db.queryText(u"SELECT count(*) FROM fa2ar WHERE tarjome='قلم'"_s), u"3"_s);
        EXPECT_EQ(db.queryRows(u"SELECT vag FROM ar2fa WHERE tarjome='خانه' ORDER BY id"_s),
                  c.nestedWords);
        EXPECT_EQ(db.queryText(u"SELECT tarjome||flaq||cat FROM fa2ar WHERE vag='خانه'"_s),
                  QString::fromUtf16(c.nested) + u"11"_s);
        EXPECT_EQ(db.queryText(u"SELECT tarjome||flaq||cat FROM ar2fa WHERE vag='قلم'"_s),
                  u"خودکار، مداد، خامه11"_s);
        EXPECT_FALSE(sync.Syncing);
    }
}

// ---- the plan -----------------------------------------------------------------

// A step as the cases below spell it.
QString shown(const SyncStep& s) {
    const QString at = s.addedBy >= 0 ? u"step "_s + QString::number(s.addedBy)
                       : s.entry      ? u"#"_s + QString::number(*s.entry)
                                      : u"nowhere"_s;
    switch (s.write) {
    case SyncStep::Write::Nothing:
        return u"named "_s + s.word + u" at "_s + at;
    case SyncStep::Write::AddEntry:
        return u"add "_s + s.word + u" = "_s + s.text + u" cat "_s + QString::number(s.cat);
    case SyncStep::Write::ExtendEntry:
        return u"extend "_s + at + u" "_s + s.word + u" = "_s + s.text;
    case SyncStep::Write::MarkPosted:
        return u"marks"_s;
    }
    return {};
}

TEST(SyncPlan, EveryWordIsAStepAndThePostedEntrysMarksComeLast) {
    // fa2ar's ids follow this order: نامه #1 ... باغ #6.
    TempDatabase db({}, {{u"نامه"_s, u"رسالة"_s},
                         {u"دستور"_s, u"قاعدة"_s},
                         {u"كشور"_s, u"بلد"_s},
                         {u"ورق"_s, u"ق.م , DNA"_s},
                         {u"آب"_s, u"ماء"_s},
                         {u" باغ"_s, u"بستان"_s}});
    DictionaryStore store;
    store.open(db.path());
    TableDataset& fa2ar = store.ADOTable3;

    const struct {
        const char* what;
        PostedEntry posted;
        QStringList steps;
        const char16_t* cursorOn = nullptr; // the opposite entry current when planning
    } cases[] = {
        {"a new word", {u"كتاب"_s, u"کتاب"_s, 0}, {u"add کتاب = كتاب cat 0"_s, u"marks"_s}},
        {"the category goes with a new entry",
         {u"كتاب"_s, u"کتاب"_s, 7},
         {u"add کتاب = كتاب cat 7"_s, u"marks"_s}},
        {"a headword without the translation",
         {u"كتاب"_s, u"نامه"_s, 0},
         {u"extend #1 نامه = رسالة , كتاب"_s, u"marks"_s}},
        {"a headword with the translation",
         {u"رسالة"_s, u"نامه"_s, 0},
         {u"named نامه at #1"_s, u"marks"_s}},
        {"only a longer headword begins with the word",
         {u"يد"_s, u"دست"_s, 0},
         {u"add دست = يد cat 0"_s, u"marks"_s}},
        {"the same key in other letters is another headword",
         {u"وطن"_s, u"کشور"_s, 0},
         {u"add کشور = وطن cat 0"_s, u"marks"_s}},
        {"a new word twice: the second finds the first's entry",
         {u"يد"_s, u"دست، دست"_s, 0},
         {u"add دست = يد cat 0"_s, u"named دست at step 0"_s, u"marks"_s}},
        {"a headword twice: extended once",
         {u"كتاب"_s, u"نامه، نامه"_s, 0},
         {u"extend #1 نامه = رسالة , كتاب"_s, u"named نامه at #1"_s, u"marks"_s}},
        {"an empty headword is added but never appended",
         {u""_s, u"نامه، کاغذ"_s, 0},
         {u"named نامه at #1"_s, u"add کاغذ =  cat 0"_s, u"marks"_s}},
        {"a translation without words", {u"شيء"_s, u"  ,  (abc) "_s, 0}, {u"marks"_s}},
        {"an empty translation", {u"شيء"_s, u""_s, 0}, {u"marks"_s}},
        {"a headword the splitter would change is found among the segments",
         {u"ق.م"_s, u"ورق"_s, 0},
         {u"named ورق at #4"_s, u"marks"_s}},
        {"a headword with a comma is never found whole, so it is appended",
         {u"ماء، مياه"_s, u"آب"_s, 0},
         {u"extend #5 آب = ماء , ماء، مياه"_s, u"marks"_s}},
        {"no entry begins with the word: the current entry stays and counts when it trims to it",
         {u"حديقة"_s, u"باغ"_s, 0},
         {u"extend #6 باغ = بستان , حديقة"_s, u"marks"_s},
         u" باغ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fa2ar.first();
        if (c.cursorOn) {
            ASSERT_TRUE(fa2ar.locate(u"vag", QString::fromUtf16(c.cursorOn)));
        }
        const int at = fa2ar.currentPos();
        QStringList steps;
        for (const SyncStep& s : planSync(c.posted, fa2ar))
            steps << shown(s);
        EXPECT_EQ(steps, c.steps);
        // Planning wrote nothing and moved nothing.
        EXPECT_EQ(fa2ar.currentPos(), at);
        EXPECT_EQ(fa2ar.state(), Dataset::State::Browse);
        EXPECT_EQ(fa2ar.rowCount(), 6);
    }
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM fa2ar WHERE flaq IS NOT NULL"_s), u"0"_s);
}

// Another handler names the posted headword in the next word's entry while
// the synchronisation pauses after its first write: the word after the pause
// sees it, as a look-up made then would, and appends nothing.
TEST_F(Sync, AChangeMadeInAPauseIsSeenByTheWordsAfterIt) {
    bool once = false;
    onPump = [&] {
        if (std::exchange(once, true))
            return;
        TableDataset& fa = store.ADOTable3;
        ASSERT_TRUE(fa.locate(u"vag", u"نامه"));
        fa.updateCurrent({.tarjome = u"رسالة، كتاب"_s});
    };
    postAr(u"كتاب"_s, u"کتاب، نامه"_s);
    EXPECT_EQ(db.queryText(u"SELECT tarjome FROM fa2ar WHERE vag='نامه'"_s), u"رسالة، كتاب"_s);
    EXPECT_TRUE(fa2ar().contains(u"کتاب|كتاب|كتاب|1|1"_s));
    EXPECT_FALSE(sync.Syncing);
}

} // namespace
