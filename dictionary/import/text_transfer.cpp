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
#include "dictionary/store/schema.h"
#include "dictionary/text_integrity.h"
#include "dictionary/word_splitter.h"

#include <QStringDecoder>
#include <cstring>
#include <functional>

namespace lexora::import {

namespace {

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

TextEntry parseEntryLineBytes(QByteArrayView raw, qint64 line) {
    // Each line is decoded alone, so a field that begins with U+FEFF keeps it:
    // only the file's one mark, dropped by the caller, is not text.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The common line, one TAB: each field decoded straight from the bytes
    // (a TAB byte is never part of a longer UTF-8 sequence). Any other line
    // goes the whole way below, which words its fault.
    const qsizetype tab = raw.indexOf('\t');
    if (tab >= 0 && raw.indexOf('\t', tab + 1) < 0) {
        const QString head = utf8.decode(raw.first(tab));
        const bool headValid = !utf8.hasError();
        const QString trans = utf8.decode(raw.sliced(tab + 1));
        if (headValid && !utf8.hasError()) {
            QString why;
            std::optional<QString> h = unescapeField(head, &why);
            std::optional<QString> t = h ? unescapeField(trans, &why) : std::nullopt;
            if (!t)
                throw Error(lineError(line, why));
            return TextEntry{std::move(*h), std::move(*t), line};
        }
        utf8.resetState();
    }
    const QString text = utf8.decode(raw);
    if (utf8.hasError())
        throw Error(lineError(line, QStringLiteral("not valid UTF-8")));
    QString why;
    std::optional<EntryLine> e = parseEntryLine(text, &why);
    if (!e)
        throw Error(lineError(line, why));
    return TextEntry{std::move(e->headword), std::move(e->translation), line};
}

std::vector<TextEntry> parseEntries(const QByteArray& data) {
    std::vector<TextEntry> out;
    const char* p = data.constData();
    const char* const end = p + data.size();
    if (data.startsWith("\xEF\xBB\xBF"))
        p += 3;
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
        out.push_back(parseEntryLineBytes(QByteArrayView(p, stop - p), line));
        p = next;
    }
    return out;
}

// ---- EntryBatch ------------------------------------------------------------

EntryBatch::EntryBatch(const QString& databasePath, const QString& dictionary, bool replace)
    : db_(std::make_unique<Database>()), dictionary_(checkedDictionary(dictionary)) {
    schema::open(*db_, databasePath);
    schema::checkTable(*db_, dictionary_);
    // Keys arrive in any order, so the key index's pages are met again and
    // again; keeping them costs far less than the memory bound of an import.
    schema::setPageCacheKiB(*db_, 24 * 1024);
    tx_ = std::make_unique<Transaction>(*db_);
    if (replace)
        schema::emptyTable(*db_, dictionary_);
    insert_ = std::make_unique<Statement>(schema::appendStatement(*db_, dictionary_, false));
}

EntryBatch::~EntryBatch() {
    // The statements go before the transaction rolls back and the
    // connection closes.
    find_.reset();
    update_.reset();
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

bool EntryBatch::addOrMerge(const QString& headword, const QString& translation) {
    if (!find_) {
        find_ = std::make_unique<Statement>(schema::firstWithKeyStatement(*db_, dictionary_));
        update_ = std::make_unique<Statement>(schema::setTranslationStatement(*db_, dictionary_));
    }
    find_->reset();
    find_->bindText(1, storedKey(headword));
    if (!find_->step()) {
        add(headword, translation);
        return false;
    }
    const qint64 id = find_->integer(0);
    const QString current = find_->text(1);
    find_->reset();
    const QString merged = mergedTranslation(current, translation);
    if (merged == current)
        return true;
    checkEntryText(headword, merged);
    update_->reset();
    update_->bindInt(1, id);
    update_->bindText(2, merged);
    try {
        update_->run();
    } catch (const Error& e) {
        throw Error(db_->refusalReason(e.message()), e.engineCode());
    }
    return true;
}

void EntryBatch::commit() {
    find_.reset();
    update_.reset();
    insert_.reset();
    tx_->commit();
}

// ---- merging ----------------------------------------------------------------

QString mergedTranslation(const QString& current, const QString& incoming) {
    QString out = current;
    QStringList words = splitTranslation(current);
    QStringList segments = translationSegments(current);
    for (const QString& segment : translationSegments(incoming)) {
        const QStringList split = splitTranslation(segment);
        const QString word = split.isEmpty() ? segment : split.first();
        if (words.contains(word) || segments.contains(word) || segments.contains(segment))
            continue;
        out = trimControls(out).isEmpty() ? word : out + QStringLiteral(" , ") + word;
        words.append(word);
        segments.append(word);
    }
    return out;
}

namespace {

// Hands the dictionary's lines to `sink` in list order, a block at a time.
void exportBlocks(const QString& databasePath, const QString& dictionary,
                  const std::function<void(const QByteArray&)>& sink) {
    const QString table = checkedDictionary(dictionary);
    Database db;
    schema::open(db, databasePath);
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
