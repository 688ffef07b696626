#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace lexora {

class Database;
class LikePattern;

// Read-only look-ups on one dictionary table straight from the file, for a
// short-lived process that prints a few rows or streams them once: the
// reads of store/plain/reader.h (the ones lexora-cli's quick path makes) over
// the store's connection, with Qt's texts.
//
// Rows come in the list's order, the one the window shows: zvag by code
// point with Null first, ties by id. That is SQLite's BINARY order on a
// UTF-8 file, so there the zvag index gives it directly. A UTF-16 file orders
// its texts by code unit bytes instead; there the keys are read and sorted
// here, and the answer is the same.
//
// Everything one reader returns comes from one state of the file: it holds a
// snapshot (plain::Snapshot) for its lifetime.
class EntryReader {
public:
    // Raises when the table, one of its columns or its index on zvag is missing.
    EntryReader(Database& db, const QString& table);
    ~EntryReader();
    EntryReader(const EntryReader&) = delete;
    EntryReader& operator=(const EntryReader&) = delete;

    // Receives each entry's headword and translation as the file holds them
    // (UTF-8); a Null column is a null view. The views last until it returns.
    using EntryFn = std::function<void(QByteArrayView vag, QByteArrayView tarjome)>;

    // Every entry, in list order.
    void forEach(const EntryFn& fn);
    // The entries whose zvag matches the LIKE pattern, in list order. The
    // keys are read once from the index and matched in memory by the same
    // matcher the window's filter uses; only the matching rows are read.
    // Loose: the pattern is matched against each key's looseKey.
    void forEachMatch(const LikePattern& pattern, const EntryFn& fn, bool loose = false);
    // The first entry, in list order, whose zvag begins with the key (an
    // empty key: whose zvag is empty). Returns false when there is none.
    bool firstWithPrefix(const QString& key, const EntryFn& fn);
    // The first entry, in list order, whose zvag's looseKey begins with the
    // given loose key: one scan of the index's keys, as loose keys are not
    // in the index's order.
    bool firstWithLoosePrefix(const QString& looseText, const EntryFn& fn);

    // Each non-Null key with its id, in list order, until fn returns false.
    void forEachKey(const std::function<bool(qint64 id, const QString& zvag)>& fn);
    // One entry by its id; false when there is none.
    bool read(qint64 id, const EntryFn& fn);
    // The ids of the entries whose zvag is exactly the key, in list order.
    std::vector<qint64> idsWithKey(const QString& key);

private:
    struct Key {
        qint64 id;
        QString zvag; // null for Null
    };
    // The ids and keys of every row in list order, sorted here: for files
    // whose own order is not the list's.
    std::vector<Key> sortedKeys();

    struct Reads;
    std::unique_ptr<Reads> reads_;
    bool fileOrderIsListOrder_;
};

} // namespace lexora
