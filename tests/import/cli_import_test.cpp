#include "cli/cli.h"
#include "tests/import/corpus.h"
#include "tests/support/cli_runner.h"
#include "tests/support/temp_database.h"

#include <QDir>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using lexora::testing::TempDatabase;

namespace {

using Result = lexora::testing::CliResult;

Result run(const QStringList& args, bool terminal = false) {
    return lexora::testing::runCli(args, terminal);
}

class CliImport : public ::testing::Test {
protected:
    CliImport() : db({{u"قلم"_s, u"خودکار"_s}}) {}

    Result cli(const QStringList& args, bool terminal = false) {
        return run(QStringList{u"--db"_s, db.path()} + args, terminal);
    }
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
    const QString in = write("\xEF\xBB\xBF"
                             "b\\\\\tx\\ty\r\na\t\xd9\x85\xe2\x80\x8c\xd9\x86\n");
    const Result imported = cli({u"import"_s, u"--replace"_s, u"Lisan"_s, in});
    EXPECT_EQ(imported.status, 0) << imported.err.toStdString();
    EXPECT_EQ(imported.err, QString()) << "no bar when stderr is not a terminal";

    const Result out = cli({u"export"_s, u"Lisan"_s});
    EXPECT_EQ(out.out, u"a\t\u0645\u200C\u0646\nb\\\\\tx\\ty\n"_s);
    const QString file = dir.filePath(u"out.txt"_s);
    EXPECT_EQ(cli({u"export"_s, u"Lisan"_s, file}).status, 0);
    EXPECT_EQ(lexora::testing::fileBytes(file), out.out.toUtf8());

    TempDatabase empty;
    EXPECT_EQ(run({u"--db"_s, empty.path(), u"import"_s, u"Lisan"_s, file}).status, 0);
    EXPECT_EQ(run({u"--db"_s, empty.path(), u"list"_s, u"Lisan"_s}).out, out.out);
}

TEST_F(CliImport, SyncKeepsTheOtherDictionaryInStep) {
    const Result r = cli({u"import"_s, u"--sync"_s, u"ar2fa"_s, write(u"كتاب\tنامه\n"_s.toUtf8())});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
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
    EXPECT_EQ(db.queryRows(u"SELECT vag FROM ar2fa"_s), QStringList{u"قلم"_s});
}

TEST_F(CliImport, ShowsABarOnlyOnATerminal) {
    QByteArray text;
    for (int i = 0; i < 5000; ++i)
        text += "w" + QByteArray::number(i) + "\tt\n";
    const Result r = cli({u"import"_s, u"fa2ar"_s, write(text)}, true);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.startsWith(u"\rimporting into fa2ar ["_s)) << r.err.toStdString();
    EXPECT_TRUE(r.err.endsWith(u"100% 5000/5000\n"_s)) << r.err.toStdString();
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM fa2ar"_s), u"5000"_s);
}

TEST_F(CliImport, ImportsOneTableOfAnyAccessFile) {
    LEXORA_CORPUS_FILE(nwind, "access/nwind.mdb");
    const Result r =
        cli({u"import-access"_s, nwind, u"--table"_s, u"Umsätze"_s, u"--headword"_s, u"ShipName"_s,
             u"--translation"_s, u"ShipCity"_s, u"--into"_s, u"Sihah"_s});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM Sihah"_s), u"830"_s);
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
    for (const QStringList& command : {QStringList{u"list"_s, u"ar2fa"_s},
                                       QStringList{u"import"_s, u"ar2fa"_s, write("a\tb\n")}}) {
        const Result r = run(QStringList{u"--db"_s, access} + command);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(
            r.err.contains(u"was not converted and is left as it was: it has no table ar2fa"_s))
            << r.err.toStdString();
    }
    EXPECT_EQ(lexora::testing::fileBytes(access), lexora::testing::fileBytes(nwind));
    EXPECT_FALSE(QFileInfo::exists(access + u".access-original"_s));
}

TEST_F(CliImport, UsageErrorsSayWhatIsWrong) {
    struct Case {
        QStringList args;
        QString says;
    };
    const std::vector<Case> cases = {
        {{u"import"_s, u"ar2fa"_s},
         u"usage: lexora-cli [--db FILE] import [--replace] [--sync] DICT FILE"_s},
        {{u"import"_s, u"--force"_s, u"ar2fa"_s, u"f"_s}, u"unknown option \u201C--force\u201D"_s},
        {{u"import"_s, u"en2fa"_s, u"f"_s}, u"unknown dictionary \u201Cen2fa\u201D"_s},
        {{u"import"_s, u"ar2fa"_s, u"/no/such/file"_s}, u"cannot read /no/such/file"_s},
        {{u"export"_s}, u"usage: lexora-cli [--db FILE] export DICT [FILE]"_s},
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
    for (const char* command : {"  import [--replace] [--sync] DICT FILE", "  export DICT [FILE]",
                                "  import-access ACCESSFILE"})
        EXPECT_TRUE(help.contains(QLatin1String(command))) << command;
}
