#include "dictionary/store/entry_reader.h"

#include "dictionary/folding.h"
#include "dictionary/like_pattern.h"
#include "dictionary/store/database.h"
#include "dictionary/store/schema.h"
#include "dictionary/store/utf8.h"

#include <algorithm>

namespace lexora {

namespace {

// Whether the file's BINARY order is code-point order: true for UTF-8 text,
// whose bytes compare as their code points do.
bool storesUtf8(Database& db) {
    Statement st(db, "PRAGMA encoding");
    return st.step() && st.utf8(0) == "UTF-8";
}

QByteArray statementText(const char* head, const QByteArray& table, const char* tail) {
    return head + table + tail;
}

} // namespace

EntryReader::EntryReader(Database& db, const QString& table) : db_(db) {
    schema::checkTable(db, table);
    // Only the four dictionary names pass the check; quoted all the same.
    table_ = '"' + table.toUtf8() + '"';
    fileOrderIsListOrder_ = storesUtf8(db);
    // One snapshot also spares each row read by id a lock and unlock of its own.
    if (!db.inTransaction()) {
        db.exec("BEGIN");
        ownTransaction_ = true;
    }
}

EntryReader::~EntryReader() {
    byId_.reset();
    if (ownTransaction_) {
        try {
            db_.exec("COMMIT"); // wrote nothing: this only lets the snapshot go
        } catch (const Error&) {
            // closing the connection lets it go all the same
        }
    }
}

void EntryReader::forEach(const EntryFn& fn) {
    if (!fileOrderIsListOrder_) {
        for (const Key& k : sortedKeys())
            readById(k.id, fn);
        return;
    }
    // The zvag index gives the order; the rows are read as it names them.
    Statement st(
        db_, statementText("SELECT vag, tarjome FROM ", table_, " ORDER BY zvag COLLATE BINARY, id")
                 .constData());
    while (st.step())
        fn(st.utf8(0), st.utf8(1));
}

void EntryReader::forEachMatch(const LikePattern& pattern, const EntryFn& fn, bool loose) {
    std::vector<qint64> ids;
    if (loose) {
        forEachKey([&](qint64 id, const QString& zvag) {
            if (pattern.matches(QStringView(looseKey(zvag))))
                ids.push_back(id);
            return true;
        });
    } else if (fileOrderIsListOrder_) {
        // A scan of the index alone: keys and ids, never the translations.
        Statement st(
            db_, statementText("SELECT id, zvag FROM ", table_, " ORDER BY zvag COLLATE BINARY, id")
                     .constData());
        while (st.step()) {
            const QByteArrayView key = st.utf8(1);
            if (!key.isNull() && pattern.matches(std::string_view(key.data(), size_t(key.size()))))
                ids.push_back(st.integer(0));
        }
    } else {
        for (const Key& k : sortedKeys())
            if (!k.zvag.isNull() && pattern.matches(QStringView(k.zvag)))
                ids.push_back(k.id);
    }
    for (qint64 id : ids)
        readById(id, fn);
}

bool EntryReader::firstWithPrefix(const QString& key, const EntryFn& fn) {
    // Keys that begin with a text follow it directly in code-point order, and
    // the empty key is the smallest text: the first key not below it decides.
    if (!fileOrderIsListOrder_) {
        const std::vector<Key> keys = sortedKeys();
        const auto it = std::find_if(keys.begin(), keys.end(), [&](const Key& k) {
            return !k.zvag.isNull() && compareCodePoints(k.zvag, key) >= 0;
        });
        if (it == keys.end() || !(key.isEmpty() ? it->zvag.isEmpty() : it->zvag.startsWith(key)))
            return false;
        readById(it->id, fn);
        return true;
    }
    Statement st(db_, statementText("SELECT vag, tarjome, zvag FROM ", table_,
                                    " WHERE zvag COLLATE BINARY >= ?1"
                                    " ORDER BY zvag COLLATE BINARY, id LIMIT 1")
                          .constData());
    const QByteArray wanted = key.toUtf8();
    st.bindUtf8(1, wanted.isNull() ? QByteArray("", 0) : wanted);
    if (!st.step())
        return false;
    const QByteArrayView found = st.utf8(2);
    if (!(wanted.isEmpty() ? found.isEmpty() : found.startsWith(wanted)))
        return false;
    fn(st.utf8(0), st.utf8(1));
    return true;
}

bool EntryReader::firstWithLoosePrefix(const QString& looseText, const EntryFn& fn) {
    qint64 found = -1;
    forEachKey([&](qint64 id, const QString& zvag) {
        const QString key = looseKey(zvag);
        if (looseText.isEmpty() ? key.isEmpty() : key.startsWith(looseText)) {
            found = id;
            return false;
        }
        return true;
    });
    if (found < 0)
        return false;
    readById(found, fn);
    return true;
}

void EntryReader::forEachKey(const std::function<bool(qint64, const QString&)>& fn) {
    // Null keys are never matched, so they are left out.
    if (!fileOrderIsListOrder_) {
        for (const Key& k : sortedKeys())
            if (!k.zvag.isNull() && !fn(k.id, k.zvag))
                return;
        return;
    }
    Statement st(db_, statementText("SELECT id, zvag FROM ", table_,
                                    " WHERE zvag IS NOT NULL ORDER BY zvag COLLATE BINARY, id")
                          .constData());
    QString zvag;
    while (st.step()) {
        const QByteArrayView z = st.utf8(1);
        zvag = decodeUtf8(z);
        if (!fn(st.integer(0), zvag))
            return;
    }
}

std::vector<EntryReader::Key> EntryReader::sortedKeys() {
    std::vector<Key> keys;
    Statement st(db_, statementText("SELECT id, zvag FROM ", table_, "").constData());
    while (st.step()) {
        const QByteArrayView z = st.utf8(1);
        keys.push_back({st.integer(0), z.isNull() ? QString() : decodeUtf8(z)});
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.zvag.isNull() != b.zvag.isNull())
            return a.zvag.isNull();
        const int c = compareCodePoints(a.zvag, b.zvag);
        return c != 0 ? c < 0 : a.id < b.id;
    });
    return keys;
}

bool EntryReader::readById(qint64 id, const EntryFn& fn) {
    if (!byId_)
        byId_ = std::make_unique<Statement>(
            db_, statementText("SELECT vag, tarjome FROM ", table_, " WHERE id = ?1").constData());
    byId_->reset();
    byId_->bindInt(1, id);
    if (!byId_->step())
        return false;
    fn(byId_->utf8(0), byId_->utf8(1));
    return true;
}

bool EntryReader::read(qint64 id, const EntryFn& fn) {
    return readById(id, fn);
}

std::vector<qint64> EntryReader::idsWithKey(const QString& key) {
    std::vector<qint64> ids;
    if (!fileOrderIsListOrder_) {
        for (const Key& k : sortedKeys())
            if (!k.zvag.isNull() && k.zvag == key)
                ids.push_back(k.id);
        return ids;
    }
    if (!byKey_)
        byKey_ = std::make_unique<Statement>(
            db_,
            statementText("SELECT id FROM ", table_, " WHERE zvag = ?1 ORDER BY id").constData());
    byKey_->reset();
    byKey_->bindText(1, key);
    while (byKey_->step())
        ids.push_back(byKey_->integer(0));
    return ids;
}

} // namespace lexora
