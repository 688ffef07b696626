/*
 * Turns a command line into one dictionary operation and an exit status. run takes out the options
 * all commands share, then matches the command name: fold, roots and words answer without a
 * database, while look-ups, edits, imports and exports get their path from prepareDatabase, which
 * may convert an Access file on the way. The handlers here check their arguments before that step,
 * because a conversion changes files on disk. Entry lines pass from EntryReader through
 * EntryWriter to io.out, and messages go to io.err. Mistakes travel as UsageError or Error up to
 * run, which prints them and returns 2.
 */
#include "cli/cli.h"

#include "cli/copy_command.h"
#include "cli/fulltext_command.h"
#include "cli/lookup_command.h"
#include "cli/progress_bar.h"
#include "cli/read_failure.h"
#include "cli/stardict_command.h"
#include "dictionary/arabic_roots.h"
#include "dictionary/entry_list.h"
#include "dictionary/entry_text.h"
#include "dictionary/folding.h"
#include "dictionary/import/access_conversion.h"
#include "dictionary/import/access_file.h"
#include "dictionary/import/dsl_source.h"
#include "dictionary/import/entry_source.h"
#include "dictionary/import/text_transfer.h"
#include "dictionary/lexora_error.h"
#include "dictionary/like_pattern.h"
#include "dictionary/program_paths.h"
#include "dictionary/reverse_sync.h"
#include "dictionary/store/dictionary_store.h"
#include "dictionary/store/entry_reader.h"
#include "dictionary/store/plain/server_address.h"
#include "dictionary/store/schema.h"
#include "dictionary/word_lookup.h"
#include "dictionary/word_splitter.h"

#ifdef LEXORA_POSTGRES
#include "dictionary/store/pg/pg_connection.h"
#endif

#include <QFile>
#include <QHash>
#include <QSet>

namespace lexora::cli {

namespace {

// Printed by --help with filesText after it. The short usage lines passed to needArgs and
// parseArgs are separate strings, so a changed option has to be changed here and there.
const char kUsage[] =
    "Usage: lexora-cli [--db FILE|URL] [--loose] COMMAND ...\n"
    "Look-ups and edits on a Lexora dictionary database. DICT is ar2fa, fa2ar,\n"
    "Lisan or Sihah. Options may stand anywhere; after -- nothing is an option.\n"
    "--loose makes filter and search ignore Arabic marks, tatweel and zero-width\n"
    "joiners, and treat the hamza forms of alef, waw and yeh, alef maksura and teh\n"
    "marbuta as their plain letters.\n"
    "\n"
    "  list DICT                         every entry, in list order\n"
    "  filter DICT TEXT                  the entries the filter box shows for TEXT\n"
    "  search DICT TEXT                  the entry the search box moves to\n"
    "                                    (exit status 1 when there is none)\n"
    "  grep DICT TEXT                    the entries whose translation or definition\n"
    "                                    contains TEXT (3 letters or more), in list\n"
    "                                    order (exit status 1 when there is none);\n"
    "                                    the first grep of a dictionary builds its\n"
    "                                    full-text index, kept in FILE.fulltext\n"
    "  post DICT HEADWORD TRANSLATION    save an entry as the window does, with the\n"
    "                                    other bilingual dictionary kept in step\n"
    "  import [--header] [--replace] [--sync] [--merge] [--force] DICT FILE\n"
    "                                    add the entries of FILE (- for standard\n"
    "                                    input); --header skips its first line,\n"
    "                                    --replace empties DICT first, --sync keeps\n"
    "                                    the other bilingual dictionary in step as\n"
    "                                    a post does, --merge adds an entry whose\n"
    "                                    headword DICT has to that entry (the words\n"
    "                                    it lacks) instead of doubling it, --force\n"
    "                                    takes headwords that look like the other\n"
    "                                    language of ar2fa/fa2ar. All or nothing:\n"
    "                                    a bad line stops it and names it; a line\n"
    "                                    on stderr says what was added and merged\n"
    "  export DICT [FILE]                every entry in list order, to FILE or to\n"
    "                                    standard output; import reads it back\n"
    "  import-dsl [OPTIONS] DICT FILE.dsl[.dz]\n"
    "                                    add a DSL dictionary (UTF-16 or UTF-8,\n"
    "                                    gzip/dictzip compressed or not) as plain\n"
    "                                    text; OPTIONS are import's but --header\n"
    "  export-dsl DICT FILE              every entry as a DSL dictionary (UTF-16LE)\n"
    "                                    that import-dsl reads back\n"
    "  import-openiti [OPTIONS] DICT FILE\n"
    "                                    add a classical dictionary in OpenITI\n"
    "                                    mARkdown: its roots and cross-references\n"
    "                                    become entries; OPTIONS are import's but\n"
    "                                    --header\n"
    "  import-stardict [--replace] [--sync] [--merge] [--force] DICT FILE.ifo\n"
    "                                    add the entries of a StarDict dictionary\n"
    "                                    (FILE.idx or .idx.gz, FILE.dict or\n"
    "                                    .dict.dz, FILE.syn beside it), with the\n"
    "                                    options of import; HTML and other markup\n"
    "                                    becomes plain text, pictures and sounds\n"
    "                                    are left out and counted\n"
    "  export-stardict DICT DIR          DIR/DICT.ifo, .idx and .dict.dz: StarDict\n"
    "                                    3.0.0, for other dictionary programs and\n"
    "                                    e-readers; import-stardict reads it back\n"
    "  import-access ACCESSFILE --table T --headword COL --translation COL\n"
    "                --into DICT [--replace] [--code-page N]\n"
    "                                    add one table of any Access database;\n"
    "                                    --code-page is for Access 97 files whose\n"
    "                                    text is not in the code page they record\n"
    "  fold TEXT                         the folded key of TEXT\n"
    "  words TEXT                        the words a translation splits into\n"
    "  lookup DICT WORD [--why]          the entries for a word as met in text, best\n"
    "                                    first, at most 10: its exact and loose\n"
    "                                    keys, its dictionary forms, in Lisan and\n"
    "                                    Sihah its roots; --why adds how each was\n"
    "                                    reached (exit status 1 when none)\n"
    "  roots WORD                        the roots an Arabic word may come from,\n"
    "                                    likeliest first, at most 10 (exit status\n"
    "                                    1 when there is none)\n"
    "  init                              make a new, empty dictionary database: the\n"
    "                                    file --db names, or the tables in the empty\n"
    "                                    server database --db names\n"
    "  copy SRC DST                      copy all four dictionaries, every entry with\n"
    "                                    its id, from SRC into DST, each a file or a\n"
    "                                    server's connection string; DST is a new\n"
    "                                    file or an empty database. All or nothing\n"
    "  --db FILE|URL                     work on FILE, or on the dictionary on a\n"
    "                                    PostgreSQL server (a postgresql:// URL or\n"
    "                                    \"host=... dbname=...\"), instead of the\n"
    "                                    database below; without --db, the\n"
    "                                    environment variable LEXORA_DB names it\n"
    "  --help                            this text\n"
    "  --version                         the program's version\n"
    "\n"
    "An entry is printed as one line: headword TAB translation, UTF-8, with TAB,\n"
    "LF, CR and backslash inside a field written as \\t, \\n, \\r and \\\\.\n"
    "import reads the same form, UTF-8 with or without a byte-order mark.\n"
    "\n"
    "When the database is an Access file, as dictionaries from earlier versions\n"
    "are, it is first converted into Lexora's own format; the Access file is kept\n"
    "beside it as NAME.access-original.\n"
    "\n"
    "A database this user may not write (a read-only file, folder or mount, or a\n"
    "server role that may only read) is read as usual; post and import then fail\n"
    "with exit status 2. Keep a server's password in ~/.pgpass, not in the\n"
    "connection string.\n";

// Where the database is, as this copy of the program finds it.
QString filesText() {
    // Shows the default location. A path from --db or LEXORA_DB is not taken into account here.
    const QString program = programFolder();
    const UserFiles files = userFiles(program);
    QString text = QStringLiteral("\nDatabase: %1\n").arg(files.database);
    if (files.besideProgram)
        text += QStringLiteral("(the program's folder is writable, so its data/ folder holds "
                               "the database)\n");
    else
        text += QStringLiteral("(copied from %1data/Lexora.mdb at first use; the window "
                               "keeps its settings in %2)\n")
                    .arg(program, files.settingsFolder);
    return text;
}

// A mistake in the command line, as opposed to Error, which reports a failure of the work itself.
// It has no base class, so a handler for Error lets it pass through to run.
struct UsageError {
    QString message;
};

// Tells a server's connection string from a file path, so that file checks are not tried on a
// server address.
bool isServer(const QString& where) {
    return plain::isServerAddress(where.toStdString());
}

// A password written into a connection string on the command line is seen
// by every user of the computer: the run goes on, with a word on keeping it
// elsewhere.
void warnOfPassword(const QString& where, const Output& io) {
#ifdef LEXORA_POSTGRES
    if (isServer(where) && pg::holdsPassword(where))
        io.err(("lexora-cli: " + pg::passwordWarning() + QStringLiteral(".\n")).toUtf8());
#else
    // Without PostgreSQL support there is no password check to call; the macros keep the compiler
    // from warning about unused parameters.
    Q_UNUSED(where);
    Q_UNUSED(io);
#endif
}

// One write per line, which suits commands with short output. The text is not escaped here: a
// caller whose text may hold a tab or line break passes it through escapeField first.
void line(const Output& io, const QString& text) {
    io.out((text + u'\n').toUtf8());
}

// Entry lines gathered into large writes: a whole dictionary goes out in a
// few dozen writes rather than one per entry. Everything still goes through
// io.out, the one place output is written.
class EntryWriter {
public:
    explicit EntryWriter(const Output& io) : io_(io) {}
    void operator()(QByteArrayView headword, QByteArrayView translation) {
        // The start text depends on the first headword and goes out once per writer, ahead of the
        // first line. flush does not set first_ again, so later chunks continue the same output.
        if (first_)
            buffer_ += entryTextStart(headword);
        first_ = false;
        appendEntryLine(buffer_, headword, translation);
        // Tested after the append, so a line is never split between two writes and a chunk may
        // exceed kChunk by part of the last entry.
        if (buffer_.size() >= kChunk)
            flush();
    }
    // Must be called after the last entry: there is no destructor that does it, and whatever is
    // below kChunk is still waiting in the buffer. When reading fails halfway, those waiting lines
    // are dropped.
    void flush() {
        // An empty buffer causes no write and leaves wrote_ alone. wroteAny therefore tells
        // whether bytes have reached io.out, not whether entries were seen: after three short
        // entries it is still false.
        if (!buffer_.isEmpty()) {
            io_.out(buffer_);
            wrote_ = true;
        }
        buffer_.clear();
    }
    // Whether any line has gone out.
    bool wroteAny() const { return wrote_; }

private:
    // 1 << 16 is 65,536 bytes.
    static constexpr qsizetype kChunk = qsizetype(1) << 16;
    // Held by reference, so the Output must outlive the writer.
    const Output& io_;
    QByteArray buffer_;
    bool first_ = true;
    bool wrote_ = false;
};

// Several callers ignore the result and use this purely as a check, so that an unknown name is
// refused before a database is opened or converted.
DictionaryKind dictionaryKindOf(const QString& name) {
    const std::optional<DictionaryKind> kind = kindOfTable(name);
    if (!kind)
        throw UsageError{
            QStringLiteral("unknown dictionary \u201C%1\u201D (use ar2fa, fa2ar, Lisan "
                           "or Sihah)")
                .arg(name)};
    return *kind;
}

// Demands exactly n arguments, neither fewer nor more. It also guards the indexing that follows at
// the call sites, so it has to come before args[0] and the like are read.
void needArgs(const QStringList& args, int n, const char* usage) {
    if (args.size() != n)
        throw UsageError{
            QStringLiteral("usage: lexora-cli [--db FILE|URL] %1").arg(QLatin1String(usage))};
}

// Saves as a post from the whole list does: the first entry in list order
// whose headword equals the given one exactly is changed, or a new one added.
void post(DictionaryStore& store, DictionaryKind kind, const QString& headword,
          const QString& translation) {
    // The table must already be open; run opens it before calling.
    TableDataset& table = store.table(kind);
    int found = -1;
    // The scan goes by list position and stops at the first hit, so when a headword occurs twice
    // the later entry stays as it is. The comparison is on the exact text, without folding: a
    // headword that differs in one mark is added as a new entry.
    for (int i = 0; i < table.displayCount(); ++i) {
        if (table.rowAt(i).text(Column::Vag) == headword) {
            found = i;
            break;
        }
    }
    if (found >= 0) {
        // updateCurrent works on the current row, so the move has to come first.
        table.moveTo(found);
        table.updateCurrent({.tarjome = translation});
    } else {
        table.insertEntry(Row::entry(headword, translation));
    }
}

// Used after the conversion of a whole Access file and after the import of a single table. A count
// of zero prints nothing.
void reportUnconverted(const Output& io, qint64 count, const QStringList& places) {
    if (count == 0)
        return;
    // The places are filled in last because they are free text: a "%2" in a value inserted earlier
    // would be taken for the next placeholder.
    io.err(QStringLiteral(
               "lexora-cli: %1 character(s) could not be converted and stand as \u201C?\u201D "
               "(first at: %2).\n")
               .arg(count)
               .arg(places.join(QStringLiteral("; ")))
               .toUtf8());
}

// The database the command works on. An Access dictionary found there is
// converted into our own format first, and the user is told once: the next
// run finds the converted file.
QString prepareDatabase(const QString& given, const Output& io) {
    // The given path is what --db or LEXORA_DB supplied. With neither it is empty, and the default
    // location is used.
    const QString path = given.isEmpty() ? defaultDatabasePath() : given;
    // The server test stands first so that a connection string is never examined as if it were a
    // file name.
    if (isServer(path) || !import::isAccessFile(path))
        return path;
    ProgressBar bar(io, QStringLiteral("converting the Access dictionary"));
    const import::AccessConversion c = import::convertAccessDatabase(path, bar.callback());
    bar.finish();
    QStringList counts;
    // Gives pieces such as "Lisan 9000", which are joined with commas in the message below.
    for (const import::TableCount& t : c.rows)
        counts << QStringLiteral("%1 %2").arg(t.dictionary).arg(t.rows);
    // All three values go into one arg call, which fills the placeholders in a single pass. A path
    // that holds a percent sign and a digit is thus left as it is.
    io.err(QStringLiteral(
               "lexora-cli: %1 was an Access database. Its dictionaries (%2 entries) are now "
               "in Lexora's own format under the same name; the Access file is kept "
               "unchanged as %3.\n")
               .arg(path, counts.join(QStringLiteral(", ")), c.originalKeptAs)
               .toUtf8());
    reportUnconverted(io, c.unconvertedChars, c.unconvertedPlaces);
    // The converted database stands under the same name, so the caller goes on with the path it
    // would have used anyway.
    return path;
}

// Splits arguments into positional ones, flags and options with a value.
struct ParsedArgs {
    QStringList positional;
    QSet<QString> flags;
    QHash<QString, QString> values;
};

// Knows just the flags and options it is handed; another argument that starts with two hyphens is
// an error. A lone "-" counts as positional, which is how import receives its name for standard
// input. Repeating a flag changes nothing, and a repeated option keeps its last value.
ParsedArgs parseArgs(const QStringList& args, const QStringList& flags, const QStringList& options,
                     const char* usage) {
    ParsedArgs p;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (flags.contains(a)) {
            p.flags.insert(a);
        } else if (options.contains(a)) {
            if (i + 1 >= args.size())
                throw UsageError{QStringLiteral("%1 needs a value").arg(a)};
            // Takes the next argument as the value whatever it looks like and steps over it:
            // "--table --into" stores "--into" as the table's name.
            p.values.insert(a, args[++i]);
        } else if (a.startsWith(QLatin1String("--"))) {
            throw UsageError{
                QStringLiteral(
                    "unknown option \u201C%1\u201D; usage: lexora-cli [--db FILE|URL] %2")
                    .arg(a, QLatin1String(usage))};
        } else {
            p.positional << a;
        }
    }
    return p;
}

// The line that says what an import did, on stderr.
void reportImport(const Output& io, const QString& dict, const import::ImportSummary& s) {
    // With 12 added, 3 merged and 2 skipped this reads "lexora-cli: ar2fa: 12 added, 3 merged;
    // skipped 2 ...", the last word coming from the summary. The note on Latin headwords appears
    // only when there are some.
    QString text =
        QStringLiteral("lexora-cli: %1: %2 added, %3 merged").arg(dict).arg(s.added).arg(s.merged);
    if (s.latinHeadwords > 0)
        text += QStringLiteral(", %1 with a headword in Latin letters only").arg(s.latinHeadwords);
    for (const auto& [what, count] : s.skipped)
        text += QStringLiteral("; skipped %1 %2").arg(count).arg(what);
    io.err((text + QStringLiteral(".\n")).toUtf8());
}

// import, import-dsl, import-openiti and import-stardict: the same options and the same all or
// nothing; only the reader differs.
int importCommandOf(import::Format format, const QStringList& args, const QString& dbPath,
                    const Output& io, const char* usageLine) {
    const QString header = QStringLiteral("--header"), replace = QStringLiteral("--replace"),
                  sync = QStringLiteral("--sync"), merge = QStringLiteral("--merge"),
                  force = QStringLiteral("--force");
    QStringList flags{replace, sync, merge, force};
    // For the other formats --header stays off the list, so parseArgs refuses it as an unknown
    // option.
    if (format == import::Format::Tsv)
        flags << header;
    const ParsedArgs a = parseArgs(args, flags, {}, usageLine);
    needArgs(a.positional, 2, usageLine);
    const QString dict = a.positional[0];
    const QString file = a.positional[1];
    // Called for its exception alone: a wrong dictionary name stops the command before the file or
    // the database is opened.
    dictionaryKindOf(dict);
    // The message takes the command's name from the first word of usageLine, for example
    // "import-dsl". Each usage line passed in must therefore begin with the command.
    if (file == QLatin1String("-") && format != import::Format::Tsv)
        throw UsageError{QStringLiteral("%1 reads a file, not standard input")
                             .arg(QString::fromLatin1(usageLine).section(u' ', 0, 0))};
    // The file is opened before the database is touched: a file that
    // cannot be read changes nothing, not even an Access conversion.
    std::unique_ptr<import::EntrySource> source;
    try {
        // The force flag is needed twice: by the reader here and again by importFrom below.
        source = import::openSource(
            format, file, {.header = a.flags.contains(header), .force = a.flags.contains(force)});
    } catch (const Error& e) {
        // A reader that checks its file whole before the first entry says
        // what is wrong with it here.
        QString why = e.message();
        // The addition is skipped when the reader's message already contains "nothing was".
        // Otherwise "Bad header." becomes "Bad header; nothing was imported." The test depends on
        // the wording of those messages, so rewording them can double the statement or lose it.
        if (!why.contains(QLatin1String("nothing was"))) {
            if (why.endsWith(u'.'))
                why.chop(1);
            why += QStringLiteral("; nothing was imported.");
        }
        // The engine code is carried over, so a handler further up can still tell what kind of
        // failure it was.
        throw Error(why, e.engineCode());
    }
    // From here on files may change: the arguments are valid and the source is open, so an Access
    // database may now be converted.
    const QString path = prepareDatabase(dbPath, io);
    ProgressBar bar(io, QStringLiteral("importing into %1").arg(dict));
    // A failure leaves by exception, so the summary line below is printed only for an import that
    // went through.
    const import::ImportSummary summary = import::importFrom(path, dict, *source,
                                                             {.replace = a.flags.contains(replace),
                                                              .sync = a.flags.contains(sync),
                                                              .merge = a.flags.contains(merge),
                                                              .force = a.flags.contains(force)},
                                                             bar.callback());
    bar.finish();
    reportImport(io, dict, summary);
    return 0;
}

int importCommand(const QStringList& args, const QString& dbPath, const Output& io) {
    return importCommandOf(import::Format::Tsv, args, dbPath, io,
                           "import [--header] [--replace] [--sync] [--merge] [--force] DICT FILE");
}

int exportCommand(const QStringList& args, const QString& dbPath, const Output& io) {
    static const char kUsageLine[] = "export DICT [FILE]";
    const ParsedArgs a = parseArgs(args, {}, {}, kUsageLine);
    // The count is 0 or above 2 here, so this needArgs call always throws. It serves to raise the
    // usual usage message.
    if (a.positional.isEmpty() || a.positional.size() > 2)
        needArgs(a.positional, 1, kUsageLine);
    const QString dict = a.positional[0];
    dictionaryKindOf(dict);
    const QString path = prepareDatabase(dbPath, io);
    // With a file name the transfer code writes the file itself, and io.out is not used.
    if (a.positional.size() == 2) {
        import::exportEntries(path, dict, a.positional[1]);
        return 0;
    }
    Database db;
    schema::open(db, path);
    EntryReader reader(db, dict);
    EntryWriter out(io);
    // The views are passed straight to the writer, which copies their bytes into its buffer during
    // the call.
    reader.forEach([&out](QByteArrayView vag, QByteArrayView tarjome) { out(vag, tarjome); });
    // Sends what is left below kChunk. A dictionary smaller than that goes out here in one write.
    out.flush();
    return 0;
}

int exportDslCommand(const QStringList& args, const QString& dbPath, const Output& io) {
    static const char kUsageLine[] = "export-dsl DICT FILE";
    const ParsedArgs a = parseArgs(args, {}, {}, kUsageLine);
    needArgs(a.positional, 2, kUsageLine);
    // Checked ahead of the next statement, whose prepareDatabase call may already convert a file.
    dictionaryKindOf(a.positional[0]);
    import::exportDsl(prepareDatabase(dbPath, io), a.positional[0], a.positional[1]);
    return 0;
}

// Copies one table of a foreign Access file, with the columns named by the user, into a
// dictionary. Two databases are involved: ACCESSFILE is the source, and dbPath is the target that
// prepareDatabase gets ready.
int importAccessCommand(const QStringList& args, const QString& dbPath, const Output& io) {
    static const char kUsageLine[] =
        "import-access ACCESSFILE --table T --headword COL --translation COL --into DICT "
        "[--replace] [--code-page N]";
    const QString table = QStringLiteral("--table"), headword = QStringLiteral("--headword"),
                  translation = QStringLiteral("--translation"), into = QStringLiteral("--into"),
                  codePage = QStringLiteral("--code-page");
    const ParsedArgs a = parseArgs(args, {QStringLiteral("--replace")},
                                   {table, headword, translation, into, codePage}, kUsageLine);
    needArgs(a.positional, 1, kUsageLine);
    // These four options are compulsory although they are written as options; the first one
    // missing in this order is named. --code-page is left out of the list because it may be
    // omitted.
    for (const QString& o : {table, headword, translation, into})
        if (!a.values.contains(o))
            throw UsageError{
                QStringLiteral("import-access needs %1; usage: lexora-cli [--db FILE|URL] %2")
                    .arg(o, QLatin1String(kUsageLine))};
    dictionaryKindOf(a.values[into]);
    // Zero stands for "no code page given". The user cannot ask for it, since values of zero and
    // below are refused.
    int page = 0;
    if (a.values.contains(codePage)) {
        bool ok = false;
        page = a.values[codePage].toInt(&ok);
        // toInt clears ok for text that is no number or does not fit an int: "1256" passes,
        // "cp1256" is refused.
        if (!ok || page <= 0)
            throw UsageError{
                QStringLiteral("--code-page takes a Windows code page number, such as 1256")};
    }
    const QString path = prepareDatabase(dbPath, io);
    ProgressBar bar(io, QStringLiteral("importing %1").arg(a.values[table]));
    const import::AccessTableImport r = import::importAccessTable(
        a.positional[0], a.values[table], a.values[headword], a.values[translation], path,
        a.values[into], a.flags.contains(QStringLiteral("--replace")), page, bar.callback());
    bar.finish();
    // An import with unconverted characters still counts as a success; the message says how many
    // there were and the status stays 0.
    reportUnconverted(io, r.unconvertedChars, r.unconvertedPlaces);
    return 0;
}

} // namespace

// Exit statuses: 0 for success, 1 when a look-up such as search or roots finds nothing, 2 for a
// usage mistake or an Error. Exceptions of other types are not caught here.
int run(const QStringList& argsIn, const Output& io) {
    QStringList args = argsIn;
    try {
        // The options every command shares may stand anywhere; "--" ends
        // them, so a headword that starts with two hyphens can still be given.
        QString dbPath;
        // Kept apart from the path itself, so that an empty value given with --db still counts as
        // given and LEXORA_DB is not consulted.
        bool dbGiven = false;
        bool help = false;
        bool version = false;
        bool loose = false;
        QStringList rest;
        for (qsizetype i = 0; i < args.size(); ++i) {
            const QString& a = args[i];
            if (a == QLatin1String("--")) {
                // Takes over everything after the "--" but not the "--" itself; when nothing
                // follows, mid returns an empty list.
                rest << args.mid(i + 1);
                break;
            }
            // Accepts "--db FILE" and "--db=FILE"; when both or several are given, the last one
            // counts.
            if (a == QLatin1String("--db")) {
                if (i + 1 >= args.size())
                    throw UsageError{
                        QStringLiteral("--db needs a file name or a server's connection string")};
                dbPath = args[++i];
                dbGiven = true;
            } else if (a.startsWith(QLatin1String("--db="))) {
                // "--db=" has five characters, so "--db=my.mdb" leaves "my.mdb".
                dbPath = a.mid(5);
                dbGiven = true;
            } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
                help = true;
            } else if (a == QLatin1String("--loose")) {
                loose = true;
            } else if (a == QLatin1String("--version")) {
                version = true;
            } else {
                // Unknown options are not judged here. "--replace", for instance, travels on to
                // the parser of the command that knows it.
                rest << a;
            }
        }
        args = rest;
        // The password warning concerns the command line, so a value taken from LEXORA_DB is not
        // checked.
        if (dbGiven)
            warnOfPassword(dbPath, io);
        else
            dbPath = qEnvironmentVariable("LEXORA_DB");
        // Answered before a command is looked for, so --help and --version work alone or beside
        // any command and open no database. With both given, help wins.
        if (help) {
            io.out(QByteArray(kUsage) + filesText().toUtf8());
            return 0;
        }
        if (version) {
            io.out("lexora-cli " LEXORA_VERSION "\n");
            return 0;
        }
        if (args.isEmpty())
            throw UsageError{QStringLiteral("no command given; see lexora-cli --help")};
        // Removes the command, so from here on args[0] is its first argument.
        const QString command = args.takeFirst();
        if (command == QLatin1String("fold")) {
            needArgs(args, 1, "fold TEXT");
            // Prints the same folded key that search builds from its text, which makes the command
            // useful for seeing why a word does or does not match.
            line(io, escapeField(myzip(args[0])));
            return 0;
        }
        if (command == QLatin1String("roots")) {
            needArgs(args, 1, "roots WORD");
            const std::vector<RootCandidate> roots = arabicRoots(u16(args[0]));
            // The size test comes first, so fewer than ten candidates, or none, are handled too.
            for (size_t i = 0; i < roots.size() && i < 10; ++i)
                line(io, qt(roots[i].root).toString());
            return roots.empty() ? 1 : 0;
        }
        if (command == QLatin1String("words")) {
            needArgs(args, 1, "words TEXT");
            for (const QString& w : splitTranslation(args[0]))
                line(io, escapeField(w));
            // Zero even when the text yields no words, unlike roots, which reports an empty result
            // as 1.
            return 0;
        }
        if (command == QLatin1String("init")) {
            needArgs(args, 0, "init");
            // init does not fall back on the default location as the other commands do: the
            // database to make has to be named, by --db or by LEXORA_DB.
            if (dbPath.isEmpty())
                throw UsageError{QStringLiteral(
                    "init needs the database to make: lexora-cli --db FILE|URL init")};
            return initCommand(dbPath, io);
        }
        if (command == QLatin1String("copy")) {
            needArgs(args, 2, "copy SRC DST");
            // copy takes its databases as arguments and not from --db, so the check made above has
            // not seen them.
            for (const QString& where : args)
                warnOfPassword(where, io);
            // The preparation is handed over as a function, so copyCommand decides for which file
            // and at what moment it runs.
            return copyCommand(
                args[0], args[1], [&io](const QString& file) { return prepareDatabase(file, io); },
                io);
        }
        if (command == QLatin1String("import"))
            return importCommand(args, dbPath, io);
        if (command == QLatin1String("export"))
            return exportCommand(args, dbPath, io);
        if (command == QLatin1String("import-dsl"))
            return importCommandOf(import::Format::Dsl, args, dbPath, io,
                                   "import-dsl [--replace] [--sync] [--merge] [--force] DICT "
                                   "FILE.dsl[.dz]");
        if (command == QLatin1String("export-dsl"))
            return exportDslCommand(args, dbPath, io);
        if (command == QLatin1String("import-openiti"))
            return importCommandOf(import::Format::OpenIti, args, dbPath, io,
                                   "import-openiti [--replace] [--sync] [--merge] [--force] DICT "
                                   "FILE");
        if (command == QLatin1String("import-access"))
            return importAccessCommand(args, dbPath, io);
        if (command == QLatin1String("import-stardict"))
            return importCommandOf(import::Format::StarDict, args, dbPath, io,
                                   "import-stardict [--replace] [--sync] [--merge] [--force] DICT "
                                   "FILE.ifo");
        // Here, as for lookup and grep below, the path is wrapped in a lambda: nothing is
        // converted until the command asks for its database, which leaves it room to check its
        // arguments first.
        if (command == QLatin1String("export-stardict"))
            return exportStarDictCommand(
                args, [&] { return prepareDatabase(dbPath, io); }, io);
        if (command == QLatin1String("lookup"))
            return lookupCommand(
                args, [&] { return prepareDatabase(dbPath, io); }, io);
        // --loose has an effect on grep, filter and search. The other commands accept it without
        // using it.
        if (command == QLatin1String("grep"))
            return grepCommand(
                args, [&] { return prepareDatabase(dbPath, io); }, loose, io);
        static const QStringList kStoreCommands = {QStringLiteral("list"), QStringLiteral("filter"),
                                                   QStringLiteral("search"),
                                                   QStringLiteral("post")};
        // Tested before the dictionary name, so a mistyped command is reported as such and not as
        // a wrong dictionary.
        if (!kStoreCommands.contains(command))
            throw UsageError{QStringLiteral("unknown command \u201C%1\u201D; see lexora-cli --help")
                                 .arg(command)};
        // Protects the args[0] just below. The full argument count is checked after the name:
        // "filter xyz" complains about the dictionary, "filter ar2fa" about the missing text.
        if (args.isEmpty())
            throw UsageError{
                QStringLiteral("usage: lexora-cli [--db FILE|URL] %1 DICT ...").arg(command)};
        const DictionaryKind kind = dictionaryKindOf(args[0]);
        if (command == QLatin1String("list"))
            needArgs(args, 1, "list DICT");
        else if (command == QLatin1String("post"))
            needArgs(args, 3, "post DICT HEADWORD TRANSLATION");
        else
            needArgs(args, 2,
                     command == QLatin1String("filter") ? "filter DICT TEXT" : "search DICT TEXT");

        // The arguments are fully checked by now, so a mistyped command line cannot set off a
        // conversion.
        const QString path = prepareDatabase(dbPath, io);
        if (command != QLatin1String("post")) {
            // Look-ups read only what they print, straight from the file.
            Database db;
            schema::open(db, path);
            EntryReader reader(db, args[0]);
            EntryWriter out(io);
            // A reference-capturing wrapper, so that all reader calls below feed the one writer
            // with its buffer and its wroteAny state.
            const auto print = [&out](QByteArrayView vag, QByteArrayView tarjome) {
                out(vag, tarjome);
            };
            int status = 0;
            try {
                if (command == QLatin1String("list")) {
                    reader.forEach(print);
                } else if (command == QLatin1String("filter")) {
                    // No key means there is nothing to filter by, and the whole dictionary is
                    // printed as list does. The loose flag goes both into building the key and
                    // into the matching, since the two sides must be folded alike.
                    const std::optional<QString> key = entry_list::filterKey(args[1], loose);
                    if (key)
                        reader.forEachMatch(LikePattern(containingPattern(*key)), print, loose);
                    else
                        reader.forEach(print);
                } else {
                    // The search box moves only on a match.
                    const bool found =
                        loose ? reader.firstWithLoosePrefix(looseKey(myzip(args[1])), print)
                              : reader.firstWithPrefix(myzip(args[1]), print);
                    // A miss is no error: nothing is printed and the status alone tells a script
                    // about it.
                    status = found ? 0 : 1;
                }
            } catch (const Error& e) {
                // The lines already out cannot be taken back: the message says so.
                if (!out.wroteAny() || e.engineCode() == 0)
                    throw;
                // Replaces the message but keeps the engine code, and ends in the outer handler
                // with status 2. An error without an engine code, or one that struck before the
                // first write, was passed on unchanged above.
                throw Error(QString::fromStdString(partialReadFailure(
                                db.displayName().toStdString(), e.message().toStdString())),
                            e.engineCode());
            }
            // Short results, such as the line search prints, have been waiting in the buffer and
            // go out here.
            out.flush();
            return status;
        }
        // post: the posted table, and the opposite one its synchronisation writes.
        DictionaryStore store;
        schema::open(store.database(), path);
        store.table(kind).open();
        // A post to ar2fa or fa2ar also changes the opposite table, which therefore has to be open
        // as well. Lisan and Sihah are not bilingual and need just their own table.
        if (kindInfo(kind).bilingual)
            store.table(kindInfo(kind).opposite).open();
        // Declared after the store, so it is destroyed before the store it is attached to.
        ReverseSync sync;
        // Attached before the post, because the synchronisation has to be in place when the entry
        // is written.
        sync.attach(store);
        post(store, kind, args[1], args[2]);
        return 0;
    } catch (const UsageError& e) {
        // Status 2 is shared with the handler below, so a script cannot tell a usage mistake from
        // a failed operation by the status; the message does that.
        io.err(("lexora-cli: " + e.message + u'\n').toUtf8());
        return 2;
    } catch (const Error& e) {
        io.err(("lexora-cli: " + e.message() + u'\n').toUtf8());
        return 2;
    }
}

} // namespace lexora::cli
