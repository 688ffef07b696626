/*
 * Runs the import and export commands of lexora-cli and checks their exit status, their messages
 * and what ends up in the database. Tests on the CliImport fixture start from a fresh database
 * with one ar2fa entry, write their input to temporary files and query the tables afterwards.
 * Failed commands must exit with status 2, say why, and leave the existing entries alone. Round
 * trips through export and import must give the same listing, and the last test feeds a separate
 * process through a pipe.
 */
#include "cli/cli.h"
#include "tests/import/corpus.h"
#include "tests/support/cli_runner.h"
#include "tests/support/temp_database.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using lexora::testing::runCliOn;
using lexora::testing::TempDatabase;

namespace {

using Result = lexora::testing::CliResult;

// Adds no --db option, so callers that need another database, or none, use this one instead of
// cli().
Result run(const QStringList& args, bool terminal = false) {
    return lexora::testing::runCli(args, terminal);
}

class CliImport : public ::testing::Test {
protected:
    // The single entry goes into ar2fa. Tests rely on it to see whether a refused import kept what
    // was there, and to have something to merge with.
    CliImport() : db({{u"قلم"_s, u"خودکار"_s}}) {}

    Result cli(const QStringList& args, bool terminal = false) {
        return run(QStringList{u"--db"_s, db.path()} + args, terminal);
    }
    // The counter gives each call a new file name, so one test can hold several inputs. The bytes
    // are written without line-end translation, which keeps CRLF as given, and the file is closed
    // on return, before a command reads it.
    QString write(const QByteArray& text) {
        const QString path = dir.filePath(u"in%1.txt"_s.arg(++files));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }

    TempDatabase db;
    QTemporaryDir dir;
    int files = 0;
};

} // namespace

TEST_F(CliImport, ImportThenExportGivesTheSameEntries) {
    // After a byte order mark comes the headword b and an escaped backslash, then a translation
    // with an escaped tab, ended by CRLF. The second line holds a zero-width non-joiner. The
    // literal is broken after \xBF because the b would otherwise be read as another hex digit.
    const QString in = write("\xEF\xBB\xBF"
                             "b\\\\\tx\\ty\r\na\t\xd9\x85\xe2\x80\x8c\xd9\x86\n");
    const Result imported = cli({u"import"_s, u"--replace"_s, u"Lisan"_s, in});
    EXPECT_EQ(imported.status, 0) << imported.err.toStdString();
    // No bar when stderr is not a terminal: only what was done.
    EXPECT_EQ(
        imported.err,
        u"lexora-cli: Lisan: 2 added, 0 merged, 2 with a headword in Latin letters only.\n"_s);

    const Result out = cli({u"export"_s, u"Lisan"_s});
    // The entries come out sorted, a before b, although b was first in the file. The byte order
    // mark and the carriage return are gone, while the escapes are written again, so a real tab
    // still marks only the border between headword and translation.
    EXPECT_EQ(out.out, u"a\t\u0645\u200C\u0646\nb\\\\\tx\\ty\n"_s);
    const QString file = dir.filePath(u"out.txt"_s);
    EXPECT_EQ(cli({u"export"_s, u"Lisan"_s, file}).status, 0);
    EXPECT_EQ(lexora::testing::fileBytes(file), out.out.toUtf8());

    // A second database without entries shows that the exported file carries everything by itself.
    // For Lisan, list prints the same text as export.
    TempDatabase empty;
    EXPECT_EQ(run({u"--db"_s, empty.path(), u"import"_s, u"Lisan"_s, file}).status, 0);
    EXPECT_EQ(run({u"--db"_s, empty.path(), u"list"_s, u"Lisan"_s}).out, out.out);
}

TEST_F(CliImport, SyncKeepsTheOtherDictionaryInStep) {
    const Result r = cli({u"import"_s, u"--sync"_s, u"ar2fa"_s, write(u"كتاب\tنامه\n"_s.toUtf8())});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // The pair is turned round for the other direction: the translation becomes the headword in
    // fa2ar, and the headword its translation.
    EXPECT_EQ(db.queryRows(u"SELECT vag, tarjome FROM fa2ar"_s), QStringList{u"نامه|كتاب"_s});

    const Result mono = cli({u"import"_s, u"--sync"_s, u"Lisan"_s, write("a\tb\n")});
    EXPECT_EQ(mono.status, 2);
    EXPECT_TRUE(mono.err.contains(u"no opposite dictionary"_s)) << mono.err.toStdString();
}

TEST_F(CliImport, AMalformedLineStopsTheImportWithItsNumber) {
    const QString in = write("a\tb\nc\\x\td\n");
    const Result r = cli({u"import"_s, u"--replace"_s, u"ar2fa"_s, in});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              u"lexora-cli: "_s + in + u", line 2: unknown escape \\x; nothing was imported.\n"_s);
    // Even with --replace the old entry stays: the table is not emptied for an import that fails.
    EXPECT_EQ(db.queryRows(u"SELECT vag FROM ar2fa"_s), QStringList{u"قلم"_s});
}

TEST_F(CliImport, ShowsABarOnlyOnATerminal) {
    QByteArray text;
    for (int i = 0; i < 5000; ++i)
        text += "w" + QByteArray::number(i) + "\tt\n";
    const Result r = cli({u"import"_s, u"fa2ar"_s, write(text)}, true);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.startsWith(u"\rimporting into fa2ar ["_s)) << r.err.toStdString();
    // Progress is counted in bytes, not lines. Each line has four fixed characters and the digits
    // of its number, so 5000 lines give 20000 + 18890 = 38890, and the bar ends with 100%
    // 38890/38890. The newline after it puts the summary on a line of its own.
    EXPECT_TRUE(r.err.contains(u"100% %1/%1\n"_s.arg(text.size()))) << r.err.toStdString();
    EXPECT_TRUE(r.err.endsWith(u"\nlexora-cli: fa2ar: 5000 added, 0 merged, 5000 with a headword "
                               "in Latin letters only.\n"_s))
        << r.err.toStdString();
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM fa2ar"_s), u"5000"_s);
}

TEST_F(CliImport, ImportsOneTableOfAnyAccessFile) {
    LEXORA_CORPUS_FILE(nwind, "access/nwind.mdb");
    const Result r =
        cli({u"import-access"_s, nwind, u"--table"_s, u"Umsätze"_s, u"--headword"_s, u"ShipName"_s,
             u"--translation"_s, u"ShipCity"_s, u"--into"_s, u"Sihah"_s});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM Sihah"_s), u"830"_s);
    // No column was named for zvag, so it is filled from the headword; in the 15 rows for München
    // the two are equal.
    EXPECT_EQ(
        db.queryText(u"SELECT count(*) FROM Sihah WHERE tarjome = 'München' AND zvag = vag"_s),
        u"15"_s);

    // A bad column writes nothing, even with --replace.
    const Result bad = cli({u"import-access"_s, nwind, u"--table"_s, u"Products"_s, u"--headword"_s,
                            u"ProductName"_s, u"--translation"_s, u"Nope"_s, u"--into"_s,
                            u"Sihah"_s, u"--replace"_s});
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(bad.err.contains(u"has no column \u201CNope\u201D"_s)) << bad.err.toStdString();
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM Sihah"_s), u"830"_s);
}

TEST_F(CliImport, AnAccessDatabaseThatCannotBeConvertedIsLeftAsItWas) {
    LEXORA_CORPUS_FILE(nwind, "access/nwind.mdb");
    const QString access = dir.filePath(u"Lexora.mdb"_s);
    ASSERT_TRUE(QFile::copy(nwind, access));
    // One command only reads and the other writes, yet both have to convert the Access file first
    // and must stop with the same message.
    for (const QStringList& command : {QStringList{u"list"_s, u"ar2fa"_s},
                                       QStringList{u"import"_s, u"ar2fa"_s, write("a\tb\n")}}) {
        const Result r = run(QStringList{u"--db"_s, access} + command);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(
            r.err.contains(u"was not converted and is left as it was: it has no table ar2fa"_s))
            << r.err.toStdString();
    }
    EXPECT_EQ(lexora::testing::fileBytes(access), lexora::testing::fileBytes(nwind));
    // The name for the kept original must not appear when nothing was converted.
    EXPECT_FALSE(QFileInfo::exists(access + u".access-original"_s));
}

TEST_F(CliImport, UsageErrorsSayWhatIsWrong) {
    struct Case {
        QStringList args;
        QString says;
    };
    // Several cases name files that do not exist, such as x.mdb, but expect a complaint about the
    // options: the arguments are checked before a file is opened. Only the last case, with its
    // options complete, gets as far as the missing database.
    const std::vector<Case> cases = {
        {{u"import"_s, u"ar2fa"_s},
         u"usage: lexora-cli [--db FILE|URL] import [--header] [--replace] [--sync] [--merge] "
         "[--force] DICT FILE"_s},
        {{u"import"_s, u"--frobnicate"_s, u"ar2fa"_s, u"f"_s},
         u"unknown option \u201C--frobnicate\u201D"_s},
        {{u"import-dsl"_s, u"--header"_s, u"ar2fa"_s, u"f.dsl"_s},
         u"unknown option \u201C--header\u201D"_s},
        {{u"import-openiti"_s, u"Sihah"_s, u"-"_s}, u"import-openiti reads a file"_s},
        {{u"export-dsl"_s, u"Sihah"_s},
         u"usage: lexora-cli [--db FILE|URL] export-dsl DICT FILE"_s},
        {{u"import"_s, u"en2fa"_s, u"f"_s}, u"unknown dictionary \u201Cen2fa\u201D"_s},
        {{u"import"_s, u"ar2fa"_s, u"/no/such/file"_s}, u"cannot read /no/such/file"_s},
        {{u"export"_s}, u"usage: lexora-cli [--db FILE|URL] export DICT [FILE]"_s},
        {{u"import-access"_s, u"x.mdb"_s, u"--table"_s, u"T"_s},
         u"import-access needs --headword"_s},
        {{u"import-access"_s, u"x.mdb"_s, u"--table"_s, u"T"_s, u"--headword"_s, u"a"_s,
          u"--translation"_s, u"b"_s, u"--into"_s, u"ar2fa"_s, u"--code-page"_s, u"arabic"_s},
         u"--code-page takes a Windows code page number"_s},
        {{u"import-access"_s, u"x.mdb"_s, u"--table"_s, u"T"_s, u"--headword"_s, u"a"_s,
          u"--translation"_s, u"b"_s, u"--into"_s, u"ar2fa"_s},
         u"The Access database x.mdb does not exist."_s},
    };
    for (const Case& c : cases) {
        const Result r = cli(c.args);
        EXPECT_EQ(r.status, 2) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
    }
    const QString help = run({u"--help"_s}).out;
    // The two leading spaces tie each text to its entry in the command list, so a mention of the
    // command elsewhere in the help is less likely to satisfy the check.
    for (const char* command :
         {"  import [--header] [--replace] [--sync] [--merge] [--force] DICT FILE",
          "  export DICT [FILE]", "  import-access ACCESSFILE", "  import-dsl [OPTIONS] DICT",
          "  export-dsl DICT FILE", "  import-openiti [OPTIONS] DICT FILE"})
        EXPECT_TRUE(help.contains(QLatin1String(command))) << command;
}

TEST_F(CliImport, HeaderMergeAndForceAndTheSummaryLine) {
    const QString named = write(u"headword\ttranslation\nقلم\tخامه\nدفتر\tکتابچه\n"_s.toUtf8());
    const Result refused = cli({u"import"_s, u"ar2fa"_s, named});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.contains(named + u", line 1: "_s)) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(u"--header"_s)) << refused.err.toStdString();

    const Result merged = cli({u"import"_s, u"--header"_s, u"--merge"_s, u"ar2fa"_s, named});
    EXPECT_EQ(merged.status, 0) << merged.err.toStdString();
    // The header line is in neither count. One word is already in ar2fa, so it is merged and its
    // new translation joined to the old one with " , ". The other word is new and becomes a row of
    // its own.
    EXPECT_EQ(merged.err, u"lexora-cli: ar2fa: 1 added, 1 merged.\n"_s);
    EXPECT_EQ(db.queryRows(u"SELECT vag, tarjome FROM ar2fa ORDER BY id"_s),
              (QStringList{u"قلم|خودکار , خامه"_s, u"دفتر|کتابچه"_s}));

    // An Arabic list is not taken into fa2ar, unless forced.
    const QString arabic = write(u"مدرسة\tx\nكتاب\ty\n"_s.toUtf8());
    const Result wrong = cli({u"import"_s, u"fa2ar"_s, arabic});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(wrong.err.contains(u"look Arabic"_s)) << wrong.err.toStdString();
    EXPECT_TRUE(wrong.err.endsWith(u"; nothing was imported.\n"_s)) << wrong.err.toStdString();
    // The whole list is refused, not just the suspicious headwords; with --force both entries go
    // in.
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM fa2ar"_s), u"0"_s);
    EXPECT_EQ(cli({u"import"_s, u"--force"_s, u"fa2ar"_s, arabic}).status, 0);
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM fa2ar"_s), u"2"_s);
}

// Export and import again give the same entries, code point for code
// point, in both text forms.
TEST_F(CliImport, HardTextsSurviveTsvAndDslRoundTrips) {
    // The fourth list fills Sihah. Its entries hold what each format must escape: tab, line breaks
    // and backslash for TSV; brackets, braces, tilde and @ for DSL. Blanks at the ends of a
    // headword, a leading U+FEFF and an empty translation are there because a reader could easily
    // trim or drop them.
    const TempDatabase hard({}, {}, {},
                            {{u"\u0645\u200C\u0646"_s, u"a\tb\nc\\d\r"_s},
                             {u"كَتَبَ"_s, u"[m1]نه[/m] {{x}} {y} ~ @ <<z>> \\[ ( )"_s},
                             {u" [\\] "_s, u"\n\t lines \n\n"_s},
                             {u"\uFEFF{b}"_s, u""_s}});
    const QString tsv = dir.filePath(u"hard.tsv"_s), dsl = dir.filePath(u"hard.dsl"_s);
    EXPECT_EQ(runCliOn(hard.path(), {u"export"_s, u"Sihah"_s, tsv}).status, 0);
    EXPECT_EQ(runCliOn(hard.path(), {u"export-dsl"_s, u"Sihah"_s, dsl}).status, 0);
    // Taken from the source database, this listing is what both imports have to reproduce.
    const QString listed = runCliOn(hard.path(), {u"list"_s, u"Sihah"_s}).out;
    for (const QStringList& command : {QStringList{u"import"_s, u"Sihah"_s, tsv},
                                       QStringList{u"import-dsl"_s, u"Sihah"_s, dsl}}) {
        // A new database for each format, so entries from the TSV import cannot hide a loss in the
        // DSL one.
        TempDatabase again;
        const Result r = runCliOn(again.path(), command);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        // The one Latin headword is {b}: the others have Arabic letters or no letters at all.
        EXPECT_EQ(r.err, u"lexora-cli: Sihah: 4 added, 0 merged, 1 with a headword in Latin "
                         "letters only.\n"_s);
        EXPECT_EQ(runCliOn(again.path(), {u"list"_s, u"Sihah"_s}).out, listed)
            << command[0].toStdString();
    }
}

TEST_F(CliImport, ImportsAnOpenItiTextIntoSihah) {
    // The text has a chapter heading, an entry that runs on after ~~, a milestone and a page mark.
    // Only the two entries count as added; the heading is reported as skipped.
    const QString text = write(u"######OpenITI#\n#META#Header#End#\n"
                               "# | 1 ( باب الهمزة )\n"
                               "# أ ب ه الأبهة العظمة ms001\n~~والكبر\n"
                               "# آفة في أ و ف PageV01P002\n"_s.toUtf8());
    const Result r = cli({u"import-openiti"_s, u"Sihah"_s, text});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, u"lexora-cli: Sihah: 2 added, 0 merged; skipped 1 chapter headings.\n"_s);
    // In the first entry the spaced letters are joined into the headword, and the continued line
    // follows after a blank. In the second the first word is the headword and also stays in the
    // text, where the spaced letters are joined too. The marks ms001 and PageV01P002 are gone from
    // both.
    EXPECT_EQ(db.queryRows(u"SELECT vag, tarjome FROM Sihah ORDER BY id"_s),
              (QStringList{u"أبه|الأبهة العظمة والكبر"_s, u"آفة|آفة في أوف"_s}));
}

// Standard input is read as a stream too, through a pipe from another process.
TEST_F(CliImport, ReadsStandardInputFromAPipe) {
    QByteArray text;
    for (int i = 0; i < 20000; ++i)
        text += u"كلمة%1\tمعنى %1\n"_s.arg(i).toUtf8();
    QProcess p;
    p.start(QStringLiteral(LEXORA_CLI), {u"--db"_s, db.path(), u"import"_s, u"Sihah"_s, u"-"_s});
    ASSERT_TRUE(p.waitForStarted());
    p.write(text);
    // Closes the pipe once the pending data is written. Without the end of input the program would
    // go on waiting for more lines.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    // The text after << is evaluated only when the check fails, so on success standard error is
    // still unread for the comparison that follows.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()),
              u"lexora-cli: Sihah: 20000 added, 0 merged.\n"_s);
    // The last line sent must be there, which shows that the stream was read to its end.
    EXPECT_EQ(db.queryText(u"SELECT tarjome FROM Sihah WHERE vag = 'كلمة19999'"_s),
              u"معنى 19999"_s);
}
