/*
 * Reads one dictionary table in list order by running plain::TableReads over the store's Database,
 * through a thin adapter. The constructor checks the table, decides once whether the file's own
 * order is the list's, and then takes the snapshot. The look-ups that depend on order branch on
 * that flag: they either stream from the table reads, or sort all keys in memory and read the
 * chosen rows by id. Loose look-ups walk the keys through forEachKey, which hides the difference.
 */
#include "dictionary/store/entry_reader.h"

#include "dictionary/folding.h"
#include "dictionary/like_pattern.h"
#include "dictionary/store/database.h"
#include "dictionary/store/file_trouble.h"
#include "dictionary/store/plain/reader.h"
#include "dictionary/store/schema.h"
#include "dictionary/store/utf8.h"
#include "dictionary/word_lookup.h"

#include <algorithm>
#include <optional>

namespace lexora {

namespace {

QByteArrayView bytesOf(std::string_view bytes) {
    // A null view stays null: it is a Null column.
    return bytes.data() ? QByteArrayView(bytes.data(), qsizetype(bytes.size())) : QByteArrayView();
}

// The store's connection as plain::TableReads reads through it.
class StoreConnection {
public:
    explicit StoreConnection(Database& db) : db_(db) {}

    class Statement {
    public:
        Statement(Database& db, const std::string& sql) : st_(db, sql.c_str()) {}
        bool step() { return st_.step(); }
        // Keeps a Null column apart from an empty text: Null gives a view without data. The view
        // points at the statement's own bytes and lasts until the next step.
        std::string_view text(int column) const {
            const QByteArrayView bytes = st_.utf8(column);
            return bytes.isNull() ? std::string_view()
                                  : std::string_view(bytes.data(), size_t(bytes.size()));
        }
        std::int64_t integer(int column) const { return st_.integer(column); }
        void bindText(int index, std::string_view value) {
            // An empty text is bound as one, never as Null.
            st_.bindUtf8(index, value.empty() ? QByteArray("", 0)
                                              : QByteArray(value.data(), qsizetype(value.size())));
        }
        void bindInt(int index, std::int64_t value) { st_.bindInt(index, value); }
        void reset() { st_.reset(); }

    private:
        // Qualified, since inside this class the bare name means the wrapper itself.
        lexora::Statement st_;
    };

    Statement prepare(const std::string& sql) { return Statement(db_, sql); }
    void exec(const char* sql) { db_.exec(sql); }
    bool inTransaction() const { return db_.inTransaction(); }

private:
    // Only borrowed: the Database must outlive the reader.
    Database& db_;
};

} // namespace

// The order of the members matters. They are built top down, so the connection exists before the
// table reads take it, and destroyed bottom up: table, then snapshot, then connection.
struct EntryReader::Reads {
    Reads(Database& db, DictionaryKind kind) : connection(db), table(connection, kind) {}
    StoreConnection connection;
    // Let go after the table's statements are finalised.
    std::optional<plain::Snapshot<StoreConnection>> snapshot;
    plain::TableReads<StoreConnection> table;
};

EntryReader::EntryReader(Database& db, const QString& table) {
    const std::optional<DictionaryKind> kind = plain::kindOfTable(table.toStdString());
    if (!kind)
        throw Error(
            QString::fromStdString(plain::unknownDictionary(table.toStdString(), &translated)));
    reads_ = std::make_unique<Reads>(db, *kind);
    if (db.isServer()) {
        // The file checks ask SQLite's catalogue; a server's tables are
        // checked through its engine, and it keeps text as UTF-8 with keys
        // compared byte by byte, the list's order.
        schema::checkTable(db, table);
        fileOrderIsListOrder_ = true;
    } else {
        // An empty string means that no problem was found.
        const std::string problem = plain::tableProblem(reads_->connection, *kind, &translated);
        if (!problem.empty())
            throw Error(QString::fromStdString(problem));
        fileOrderIsListOrder_ = plain::keyState(reads_->connection).utf8;
    }
    // Taken last, so the checks above run before it and a failed check never starts one.
    reads_->snapshot.emplace(reads_->connection);
}

// Defined here because deleting reads_ needs the complete Reads, which the header only declares.
EntryReader::~EntryReader() = default;

void EntryReader::forEach(const EntryFn& fn) {
    // Each entry costs its own look-up by id here, as the sorted keys carry no headword or
    // translation.
    if (!fileOrderIsListOrder_) {
        for (const Key& k : sortedKeys())
            read(k.id, fn);
        return;
    }
    reads_->table.forEach([&fn](std::string_view vag, std::string_view tarjome) {
        fn(bytesOf(vag), bytesOf(tarjome));
        return true;
    });
}

void EntryReader::forEachMatch(const LikePattern& pattern, const EntryFn& fn, bool loose) {
    const auto print = [&fn](std::string_view vag, std::string_view tarjome) {
        fn(bytesOf(vag), bytesOf(tarjome));
        return true;
    };
    // The direct path matches the key's UTF-8 bytes as they are read. The other paths first
    // collect the ids of matching keys, already in list order, and read the rows once the key scan
    // is over.
    if (fileOrderIsListOrder_ && !loose) {
        reads_->table.forEachWhereKey([&](std::string_view key) { return pattern.matches(key); },
                                      print);
        return;
    }
    std::vector<qint64> ids;
    if (loose) {
        forEachKey([&](qint64 id, const QString& zvag) {
            if (pattern.matches(QStringView(looseKey(zvag))))
                ids.push_back(id);
            return true;
        });
    } else {
        // A Null key matches no pattern, not even a lone %, as with LIKE in SQL.
        for (const Key& k : sortedKeys())
            if (!k.zvag.isNull() && pattern.matches(QStringView(k.zvag)))
                ids.push_back(k.id);
    }
    for (const qint64 id : ids)
        read(id, fn);
}

bool EntryReader::firstWithPrefix(const QString& key, const EntryFn& fn) {
    if (!fileOrderIsListOrder_) {
        const std::vector<Key> keys = sortedKeys();
        // In code point order the keys sharing a prefix stand together, starting at the first key
        // not below the prefix, so testing that one key is enough. With keys a, abd and b, the
        // prefix ab stops at abd and succeeds, while ac stops at b and fails.
        const auto it = std::find_if(keys.begin(), keys.end(), [&](const Key& k) {
            return !k.zvag.isNull() && compareCodePoints(k.zvag, key) >= 0;
        });
        if (it == keys.end() || !plain::beginsWithKey(u16(it->zvag), u16(key)))
            return false;
        return read(it->id, fn);
    }
    // Owns the bytes that the view below points to, so it must live until the call returns.
    const QByteArray wanted = key.toUtf8();
    return reads_->table.firstWithPrefix(
        std::string_view(wanted.constData(), size_t(wanted.size())),
        [&fn](std::string_view vag, std::string_view tarjome) {
            fn(bytesOf(vag), bytesOf(tarjome));
        });
}

bool EntryReader::firstWithLoosePrefix(const QString& looseText, const EntryFn& fn) {
    qint64 found = -1;
    forEachKey([&](qint64 id, const QString& zvag) {
        if (plain::beginsWithKey(u16(looseKey(zvag)), u16(looseText))) {
            found = id;
            // Stops the scan: keys arrive in list order, so the first hit is the entry wanted. Its
            // row is read after the scan has ended.
            return false;
        }
        return true;
    });
    return found >= 0 && read(found, fn);
}

void EntryReader::forEachKey(const std::function<bool(qint64, const QString&)>& fn) {
    // Null keys are never matched, so they are left out.
    if (!fileOrderIsListOrder_) {
        for (const Key& k : sortedKeys())
            if (!k.zvag.isNull() && !fn(k.id, k.zvag))
                return;
        return;
    }
    // Reused for each row, so fn must copy the key if it wants to keep it.
    QString zvag;
    reads_->table.forEachKey([&](std::int64_t id, std::string_view key) {
        zvag = decodeUtf8(bytesOf(key));
        return fn(id, zvag);
    });
}

// Nothing is cached: each call reads and sorts the keys of the whole table again.
std::vector<EntryReader::Key> EntryReader::sortedKeys() {
    std::vector<Key> keys;
    reads_->table.forEachKeyInFileOrder([&](std::int64_t id, std::string_view key) {
        keys.push_back({id, key.data() ? decodeUtf8(bytesOf(key)) : QString()});
    });
    // QString's own < compares UTF-16 units, which would put characters above U+FFFF before those
    // from U+E000 to U+FFFF; the list's order is by code point.
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        // Decided before the texts are compared, as a null QString has no characters and would tie
        // with an empty key.
        if (a.zvag.isNull() != b.zvag.isNull())
            return a.zvag.isNull();
        const int c = compareCodePoints(a.zvag, b.zvag);
        // The id settles ties, so the result does not depend on std::sort being stable: ids 7 and
        // 3 with key b and id 9 with Null come out as 9, 3, 7.
        return c != 0 ? c < 0 : a.id < b.id;
    });
    return keys;
}

bool EntryReader::read(qint64 id, const EntryFn& fn) {
    return reads_->table.read(id, [&fn](std::string_view vag, std::string_view tarjome) {
        fn(bytesOf(vag), bytesOf(tarjome));
    });
}

std::vector<qint64> EntryReader::idsWithKey(const QString& key) {
    if (!fileOrderIsListOrder_) {
        std::vector<qint64> ids;
        // QString's == takes null and empty as equal, so without the isNull test an empty key
        // would also return the rows whose zvag is Null.
        for (const Key& k : sortedKeys())
            if (!k.zvag.isNull() && k.zvag == key)
                ids.push_back(k.id);
        return ids;
    }
    const QByteArray bytes = key.toUtf8();
    return reads_->table.idsWithKey(std::string_view(bytes.constData(), size_t(bytes.size())));
}

} // namespace lexora
