#include "cli.h"

#include "entry_list.h"
#include "entry_text.h"
#include "error.h"
#include "folding.h"
#include "paths.h"
#include "reverse_sync.h"
#include "store/dictionary_store.h"
#include "word_splitter.h"

namespace lexora::cli {

namespace {

const char kUsage[] =
    "Usage: lexora-cli [--db FILE] COMMAND ...\n"
    "Look-ups and edits on a Lexora dictionary database (data/Lexora.mdb beside the\n"
    "program unless --db names another). DICT is ar2fa, fa2ar, Lisan or Sihah.\n"
    "\n"
    "  list DICT                         every entry, in list order\n"
    "  filter DICT TEXT                  the entries the filter box shows for TEXT\n"
    "  search DICT TEXT                  the entry the search box moves to\n"
    "                                    (exit status 1 when there is none)\n"
    "  post DICT HEADWORD TRANSLATION    save an entry as the window does, with the\n"
    "                                    other bilingual dictionary kept in step\n"
    "  fold TEXT                         the folded key of TEXT\n"
    "  words TEXT                        the words a translation splits into\n"
    "  --help                            this text\n"
    "\n"
    "An entry is printed as one line: headword TAB translation, UTF-8, with TAB,\n"
    "LF, CR and backslash inside a field written as \\t, \\n, \\r and \\\\.\n";

struct UsageError {
    QString message;
};

void line(const Output& io, const QString& text) { io.out((text + u'\n').toUtf8()); }

void printEntry(const Output& io, const Dataset& ds) {
    line(io, escapeField(ds.text(u"vag")) + u'\t' + escapeField(ds.text(u"tarjome")));
}

void printAll(const Output& io, Dataset& ds) {
    // Reads rows by position: printing must not move a cursor or post anything.
    for (int i = 0; i < ds.displayCount(); ++i) {
        const Row& r = ds.rowAt(i);
        line(io, escapeField(r.text(Column::Vag)) + u'\t' + escapeField(r.text(Column::Tarjome)));
    }
}

int dictionaryKindOf(const QString& name) {
    const DictionaryKind* k = dictionaryKindOfTable(name);
    if (!k)
        throw UsageError{QStringLiteral("unknown dictionary \u201C%1\u201D (use ar2fa, fa2ar, Lisan "
                                        "or Sihah)")
                             .arg(name)};
    return k->mojamType;
}

void needArgs(const QStringList& args, int n, const char* usage) {
    if (args.size() != n)
        throw UsageError{QStringLiteral("usage: lexora-cli [--db FILE] %1").arg(QLatin1String(usage))};
}

// Saves as a post from the whole list does: the first entry in list order
// whose headword equals the given one exactly is changed, or a new one added.
void post(DictionaryStore& store, int kind, const QString& headword, const QString& translation) {
    TableDataset& table = *store.table(kind);
    int found = -1;
    for (int i = 0; i < table.displayCount(); ++i) {
        if (table.rowAt(i).text(Column::Vag) == headword) {
            found = i;
            break;
        }
    }
    if (found >= 0) {
        table.moveTo(found);
        table.edit();
    } else {
        table.append();
        table.setText(u"vag", headword);
    }
    table.setText(u"tarjome", translation);
    table.post();
}

} // namespace

int run(const QStringList& argsIn, const Output& io) {
    QStringList args = argsIn;
    try {
        QString dbPath;
        if (!args.isEmpty() && args.first() == QLatin1String("--db")) {
            if (args.size() < 2)
                throw UsageError{QStringLiteral("--db needs a file name")};
            dbPath = args[1];
            args = args.mid(2);
        }
        if (args.isEmpty())
            throw UsageError{QStringLiteral("no command given; see lexora-cli --help")};
        const QString command = args.takeFirst();
        if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
            io.out(kUsage);
            return 0;
        }
        if (command == QLatin1String("fold")) {
            needArgs(args, 1, "fold TEXT");
            line(io, myzip(args[0]));
            return 0;
        }
        if (command == QLatin1String("words")) {
            needArgs(args, 1, "words TEXT");
            for (const QString& w : splitTranslation(args[0]))
                line(io, escapeField(w));
            return 0;
        }
        static const QStringList kStoreCommands = {QStringLiteral("list"), QStringLiteral("filter"),
                                                   QStringLiteral("search"), QStringLiteral("post")};
        if (!kStoreCommands.contains(command))
            throw UsageError{QStringLiteral("unknown command \u201C%1\u201D; see lexora-cli --help")
                                 .arg(command)};
        if (args.isEmpty())
            throw UsageError{
                QStringLiteral("usage: lexora-cli [--db FILE] %1 DICT ...").arg(command)};
        const int kind = dictionaryKindOf(args[0]);
        if (command == QLatin1String("list"))
            needArgs(args, 1, "list DICT");
        else if (command == QLatin1String("post"))
            needArgs(args, 3, "post DICT HEADWORD TRANSLATION");
        else
            needArgs(args, 2, command == QLatin1String("filter") ? "filter DICT TEXT"
                                                                  : "search DICT TEXT");

        DictionaryStore store;
        store.open(dbPath.isEmpty() ? defaultDatabasePath() : dbPath);
        TableDataset& table = *store.table(kind);

        if (command == QLatin1String("list")) {
            printAll(io, table);
            return 0;
        }
        if (command == QLatin1String("filter")) {
            const std::optional<QString> pattern = entry_list::filterPattern(args[1]);
            if (!pattern) {
                printAll(io, table);
                return 0;
            }
            entry_list::runFilter(store.ADOQuery1, kind, *pattern);
            printAll(io, store.ADOQuery1);
            return 0;
        }
        if (command == QLatin1String("search")) {
            // The search box starts from the list's first row and moves only on a match.
            if (!entry_list::search(table, args[1]))
                return 1;
            printEntry(io, table);
            return 0;
        }
        // post
        ReverseSync sync;
        auto bind = [&](TableDataset& posted, TableDataset& opposite) {
            posted.onAfterPost = [&sync, &posted, &opposite](Dataset&) { sync.run(posted, opposite); };
        };
        bind(store.ADOTable2, store.ADOTable3);
        bind(store.ADOTable3, store.ADOTable2);
        post(store, kind, args[1], args[2]);
        return 0;
    } catch (const UsageError& e) {
        io.err(("lexora-cli: " + e.message + u'\n').toUtf8());
        return 2;
    } catch (const Error& e) {
        io.err(("lexora-cli: " + e.message() + u'\n').toUtf8());
        return 2;
    }
}

} // namespace lexora::cli
