#include "dictionary/import/text_transfer.h"

#include "dictionary/atomic_file.h"
#include "dictionary/entry_text.h"
#include "dictionary/folding.h"
#include "dictionary/lexora_error.h"
#include "dictionary/reverse_sync.h"
#include "dictionary/store/database.h"
#include "dictionary/store/dictionary_store.h"
#include "dictionary/store/entry_reader.h"
#include "dictionary/store/row_store.h"
#include "dictionary/text_integrity.h"

#include <QStringDecoder>
#include <cstring>
#include <functional>

namespace lexora::import {

namespace {

// Reports often enough for a smooth bar, seldom enough to cost nothing.
constexpr qint64 kProgressStep = 1024;

void report(const ProgressFn& progress, const QString& table, qint64 done, qint64 total) {
    if (progress && !progress(Progress{table, done, total}))
        throw Error(QStringLiteral("The import was cancelled; nothing was written."));
}

QString lineError(qint64 line, const QString& why) {
    return QStringLiteral("line %1: %2").arg(line).arg(why);
}

} // namespace

QString checkedDictionary(const QString& name) {
    const std::optional<DictionaryKind> kind = kindOfTable(name);
    if (!kind)
        throw Error(QStringLiteral("There is no dictionary named \u201C%1\u201D (use ar2fa, fa2ar, "
                                   "Lisan or Sihah).")
                        .arg(name));
    return tableName(*kind);
}

std::vector<TextEntry> parseEntries(const QByteArray& data) {
    std::vector<TextEntry> out;
    const char* p = data.constData();
    const char* const end = p + data.size();
    if (data.startsWith("\xEF\xBB\xBF"))
        p += 3;
    // Only the file's one mark is dropped: each line is decoded alone, and a
    // field that begins with U+FEFF keeps it.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    qint64 line = 0;
    while (p < end) {
        ++line;
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* stop = nl ? nl : end;
        const char* next = nl ? nl + 1 : end;
        // A CR that ends a line is the line end of a CRLF file; a CR inside a
        // field is always written as \r.
        if (stop > p && stop[-1] == '\r')
            --stop;
        const QByteArrayView raw(p, stop - p);
        p = next;
        const QString text = utf8.decode(raw);
        if (utf8.hasError())
            throw Error(lineError(line, QStringLiteral("not valid UTF-8")));
        QString why;
        std::optional<EntryLine> e = parseEntryLine(text, &why);
        if (!e)
            throw Error(lineError(line, why));
        out.push_back(TextEntry{std::move(e->headword), std::move(e->translation), line});
    }
    return out;
}

// ---- EntryBatch ------------------------------------------------------------

EntryBatch::EntryBatch(const QString& databasePath, const QString& dictionary, bool replace)
    : db_(std::make_unique<Database>()), dictionary_(checkedDictionary(dictionary)) {
    db_->open(databasePath);
    db_->checkTable(dictionary_);
    tx_ = std::make_unique<Transaction>(*db_);
    if (replace)
        db_->emptyTable(dictionary_);
    insert_ = std::make_unique<Statement>(db_->appendStatement(dictionary_, false));
}

EntryBatch::~EntryBatch() {
    // The statement goes before the transaction rolls back and the
    // connection closes.
    insert_.reset();
    tx_.reset();
}

void EntryBatch::add(const QString& headword, const QString& translation) {
    checkEntryText(headword, translation);
    insert_->reset();
    insert_->bindText(1, headword);
    // The key a post would store for this headword.
    insert_->bindText(2, storedKey(headword));
    insert_->bindText(3, translation);
    try {
        insert_->run();
    } catch (const Error& e) {
        throw Error(db_->refusalReason(e.message()), e.engineCode());
    }
    ++added_;
}

void EntryBatch::commit() {
    insert_.reset();
    tx_->commit();
}

// ---- import and export -----------------------------------------------------

namespace {

qint64 importPlain(const QString& databasePath, const QString& dictionary,
                   const std::vector<TextEntry>& entries, bool replace,
                   const ProgressFn& progress) {
    EntryBatch batch(databasePath, dictionary, replace);
    const qint64 total = qint64(entries.size());
    for (qint64 i = 0; i < total; ++i) {
        const TextEntry& e = entries[size_t(i)];
        try {
            batch.add(e.headword, e.translation);
        } catch (const Error& err) {
            throw Error(lineError(e.line, err.message() + QStringLiteral("; nothing was written")),
                        err.engineCode());
        }
        if ((i + 1) % kProgressStep == 0)
            report(progress, dictionary, i + 1, total);
    }
    report(progress, dictionary, total, total);
    batch.commit();
    return batch.added();
}

// Posts each entry as the window does, so the after-post synchronisation
// runs exactly as it would there. Its writes join the one transaction: the
// store posts in autocommit mode, and a statement run while a transaction is
// open on the connection becomes part of it. After a failure the rollback
// empties the file of this import, and the store with its rows in memory is
// thrown away with it, so memory and file never disagree.
qint64 importSynced(const QString& databasePath, const QString& dictionary,
                    const std::vector<TextEntry>& entries, bool replace,
                    const ProgressFn& progress) {
    if (!Database::isBilingual(dictionary))
        throw Error(QStringLiteral("Only ar2fa and fa2ar are kept in step with each other; %1 has "
                                   "no opposite dictionary to synchronise.")
                        .arg(dictionary));
    DictionaryStore store;
    Database& db = store.database();
    db.open(databasePath);
    Transaction tx(db);
    if (replace)
        db.emptyTable(dictionary);
    // Opened after the emptying so that their rows are the ones in the file.
    store.table(DictionaryKind::ar2fa).open();
    store.table(DictionaryKind::fa2ar).open();
    ReverseSync sync;
    sync.attach(store);
    TableDataset& table = store.table(*kindOfTable(dictionary));
    const qint64 total = qint64(entries.size());
    for (qint64 i = 0; i < total; ++i) {
        const TextEntry& e = entries[size_t(i)];
        try {
            table.append();
            table.setText(u"vag", e.headword);
            table.setText(u"tarjome", e.translation);
            table.post();
        } catch (const Error& err) {
            // All or nothing: the failure is told as of a save rolled back.
            QString why = err.messageIfRolledBack();
            if (why.endsWith(u'.'))
                why.chop(1);
            throw Error(lineError(e.line, why + QStringLiteral("; nothing was written")),
                        err.engineCode());
        }
        if ((i + 1) % 64 == 0)
            report(progress, dictionary, i + 1, total);
    }
    report(progress, dictionary, total, total);
    tx.commit();
    return total;
}

} // namespace

qint64 importEntries(const QString& databasePath, const QString& dictionary,
                     const std::vector<TextEntry>& entries, const ImportOptions& options,
                     const ProgressFn& progress) {
    const QString table = checkedDictionary(dictionary);
    return options.sync ? importSynced(databasePath, table, entries, options.replace, progress)
                        : importPlain(databasePath, table, entries, options.replace, progress);
}

namespace {

// Hands the dictionary's lines to `sink` in list order, a block at a time.
void exportBlocks(const QString& databasePath, const QString& dictionary,
                  const std::function<void(const QByteArray&)>& sink) {
    const QString table = checkedDictionary(dictionary);
    Database db;
    db.open(databasePath);
    // Streamed from the file in list order: an export never holds the table.
    EntryReader reader(db, table);
    QByteArray buffer;
    bool first = true;
    reader.forEach([&](QByteArrayView vag, QByteArrayView tarjome) {
        if (first)
            buffer += entryTextStart(vag);
        first = false;
        appendEntryLine(buffer, vag, tarjome);
        if (buffer.size() >= 1 << 16) {
            sink(buffer);
            buffer.clear();
        }
    });
    sink(buffer);
}

} // namespace

void exportEntries(const QString& databasePath, const QString& dictionary, QIODevice& out) {
    exportBlocks(databasePath, dictionary, [&out](const QByteArray& block) {
        if (out.write(block) != block.size())
            throw Error(QStringLiteral("Writing the export failed: %1").arg(out.errorString()));
    });
}

void exportEntries(const QString& databasePath, const QString& dictionary, const QString& file) {
    // The database is read before the file is begun, so a dictionary that
    // cannot be opened leaves no trace; the file then appears whole or not at all.
    AtomicFile* target = nullptr;
    std::unique_ptr<AtomicFile> owned;
    exportBlocks(databasePath, dictionary, [&](const QByteArray& block) {
        if (!target) {
            owned = std::make_unique<AtomicFile>(file);
            target = owned.get();
        }
        target->write(block);
    });
    owned->commit();
}

} // namespace lexora::import
