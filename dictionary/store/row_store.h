#pragma once

#include "dictionary/store/packed_keys.h"
#include "dictionary/store/row.h"
#include "dictionary/store/sorted_index.h"
#include "dictionary/store/table_file.h"
#include "dictionary/store/text_arena.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace lexora {

class Database;
class LooseKeys;

// What changed in a RowStore, told to every dataset that shows it.
class RowStoreListener {
public:
    virtual ~RowStoreListener() = default;
    // A new row was written; origin is the dataset that posted it, null for
    // a row another program added.
    virtual void storeRowAdded(uint32_t row, const void* origin) = 0;
    // A row was rewritten; oldZvag is its key before the change. foreign: the
    // change is another program's, found when a save began.
    virtual void storeRowChanged(uint32_t row, const QString& oldZvag, bool foreign) = 0;
    virtual void storeRowRemoved(uint32_t row, const QString& zvag, bool foreign) = 0;
    // Other programs changed so much of the table that telling each row
    // would cost more than ordering every row again: the rows stand in their
    // slots as the file holds them now, with new ones added and deleted ones
    // no longer live. `changed` lists, in ascending order, the slots whose
    // values changed. A view orders its rows again and finds its current row
    // by slot, which a row keeps while its id lasts.
    virtual void storeReset(const std::vector<uint32_t>& changed) = 0;
};

// An optimistic write found its row no longer holding the values the writer
// read. The dataset that wrote knows whose change that was and says so.
struct RowConflict {
    uint32_t row;
};

// The rows of one dictionary table, read whole when the table is first opened
// and changed only through posts, each of which is written to the file first.
// Datasets are ordered views of it, so a write through one is seen by all.
class RowStore {
public:
    RowStore(Database& db, const QString& table, bool bilingual);
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    Database& database() const { return file_.database(); }
    // Moves the table to another connection to the same file, or to none
    // (null) while it passes between threads: the statements made on the
    // connection it leaves go with it.
    void attachTo(Database* db);
    const QString& table() const { return table_; }
    bool bilingual() const { return bilingual_; }
    // The row as memory holds it, its texts pointing into the store (valid
    // while the store lasts). In a table whose translations are deferred
    // its tarjome is always Null there: ask text() or fullRow().
    Row row(uint32_t index) const;
    // A row's vag or zvag as stored, without a copy; a null view for Null.
    QStringView key(uint32_t index, Column c) const;
    qint64 id(uint32_t index) const {
        const Slot& s = slots_[index];
        return s.idWide ? wideIds_.at(index) : s.id;
    }
    // False for a row being inserted or one deleted.
    bool live(uint32_t index) const { return slots_[index].live; }
    // Whether the translations stay in the file until a row needs one: the
    // monolingual dictionaries, whose definitions are most of the file and
    // which neither the list, the filter nor the synchronisation reads.
    bool translationsDeferred() const { return deferred_; }
    // A column of a row as text (Null reads as empty); a deferred
    // translation is read by id, or taken from the last ones read.
    QString text(uint32_t index, Column c);
    // The row with every value, a deferred translation read: what an edit
    // starts from and an optimistic write names.
    Row fullRow(uint32_t index);
    // Row slots, live or not, in the order they were read or added.
    uint32_t slotCount() const { return uint32_t(slots_.size()); }
    // Every live row, in zvag order (ties by id).
    const SortedIndex& byZvag() const { return byZvag_; }
    // Every live row, in vag order; built the first time it is asked for.
    const SortedIndex& byVag();

    // The loose second keys of the rows; built the first time they are asked for.
    const LooseKeys& looseKeys();
    // Every live row's zvag packed together, by slot, for the filter's scan.
    const PackedKeys& packedKeys() const { return packedKeys_; }
    // Changes whenever a row is added, changed or removed: a result worked
    // out from the rows at one generation holds while it lasts.
    uint64_t generation() const { return generation_; }

    // A slot for a row being inserted. It is in no index until it is written.
    uint32_t newPendingRow();
    void dropPendingRow(uint32_t index);

    // Writes a pending row to the file and makes it live. The id the
    // database gives it is stored in the row. `written` runs once the file
    // and memory hold the row and before any dataset is told, so the posting
    // dataset is out of its edit state when views react.
    void insertRow(uint32_t index, const Row& values, const void* origin,
                   const std::function<void()>& written = {});
    // Writes new values over a live row, if the file still holds the values
    // the caller read (original); throws RowConflict otherwise and changes
    // nothing.
    void updateRow(uint32_t index, const Row& original, const Row& values,
                   const std::function<void()>& written = {});
    void deleteRow(uint32_t index, const Row& original);

    void addListener(RowStoreListener* l);
    void removeListener(RowStoreListener* l);

    // Reads the whole table, or with firstRows only that many rows from the
    // start of the key order: a list's first page, painted before the table
    // is read. Called once by the TableSet that holds it.
    void load(uint32_t firstRows = 0);
    // Whether only the first rows were read, the table holding more: a
    // stand-in until the whole table replaces it (TableSet::completeTable).
    bool partial() const { return partialAt_ != 0; }
    // Whether a partial table was written to since it was read.
    bool changedSincePartialRead() const { return partial() && generation_ != partialAt_; }
    // Reads the table again and takes over, by id, the rows other programs
    // added, changed and deleted since it was read, telling every dataset:
    // row by row, or in one reset when many rows changed (a dictionary
    // replaced by an import).
    void refresh();

private:
    // A row as the store keeps it: a table holds one per entry, hundreds of
    // thousands, so 28 bytes rather than a Row's 112. Its key is its slot's
    // packed key. The other texts live in the arena, named by their offset
    // there; a headword that is its own key is read from the packed keys.
    // Neither gives a text back while the store lasts, so a Row made from a
    // slot stays valid after the slot changes.
    enum Place : uint8_t { kNull, kEmpty, kKey, kArena };
    struct Slot {
        int32_t id = 0;       // in wideIds_ instead when it does not fit here
        uint32_t vag = 0;     // offset in arena_, when vagPlace is kArena
        uint32_t tarjome = 0; // the same for the translation, UTF-8
        uint32_t vagSize = 0;
        uint32_t tarjomeSize = 0;
        int32_t cat = 0; // in wideCats_ instead when it does not fit here
        uint8_t vagPlace : 2 = kNull;
        uint8_t tarjomePlace : 2 = kNull;
        bool idWide : 1 = false;
        bool catWide : 1 = false;
        bool flaq : 1 = false;
        bool flaqNull : 1 = true;
        bool catNull : 1 = true;
        bool live : 1 = false;
        bool inexact : 1 = false; // the file's own values are in stored_
    };
    static_assert(sizeof(Slot) == 28);
    // A slot's translation as bytes: null for Null.
    QByteArrayView tarjomeOf(const Slot& s) const;
    // Where a slot finds a text just written to (or decoded into) the arena.
    struct Placed {
        uint8_t where;
        uint32_t offset;
    };
    Placed placed(const void* text, uint32_t size) const;
    // The engine's type of each column of a read row, asked before the
    // columns are read (reading converts them); by Column.
    std::array<EngineValue::Type, 5> columnTypes(const FileRow& r) const;
    // A row read from the file, decoded straight into the arenas while a
    // table loads; its key goes to loadingKeys_.
    Slot readSlot(const FileRow& r, uint32_t index);
    void setCat(uint32_t index, Slot& s, qint64 cat);
    void setId(uint32_t index, Slot& s, qint64 id);
    // Empties a slot: no key, no values, not live.
    void clearSlot(uint32_t index);
    qint64 cat(uint32_t index) const;
    // The same row as values of its own, for comparing with what memory holds.
    Row readRow(const FileRow& r) const;
    // The columns of the row a statement stands on that memory cannot hold
    // exactly, as the file holds them; null when it holds them all. `types`
    // are the columns' types, asked before any was read.
    std::shared_ptr<const StoredValues> inexactColumns(const FileRow& r,
                                                       const EngineValue::Type* types,
                                                       bool vagDamaged, bool zvagDamaged) const;
    // A slot's own stored values (null when memory holds the row exactly).
    std::shared_ptr<const StoredValues> storedOf(uint32_t index) const;
    void setStored(uint32_t index, std::shared_ptr<const StoredValues> stored);
    // Copies a row's values into a slot, its texts into the arenas; the
    // translation only when withTranslation, otherwise it is left Null.
    void storeValues(uint32_t index, const Row& values, bool withTranslation);
    // Sorts and packs the keys of the rows just read.
    void finishLoad();
    void packKeys();
    // The translation of a deferred row: from the cache, or read by id.
    QByteArray translation(uint32_t index);
    const QByteArray* cachedTranslation(uint32_t index) const;
    void cacheTranslation(uint32_t index, const QByteArray& text);
    void forgetTranslation(uint32_t index);
    // The memory side of a write, shared by posts and refreshes.
    void applyInsert(uint32_t index, const void* origin, const std::function<void()>& written = {});
    // values carries the translation unless withTranslation is false (a
    // deferred row read again without it).
    void applyUpdate(uint32_t index, const Row& values, bool foreign,
                     const std::function<void()>& written = {}, bool withTranslation = true);
    void applyRemove(uint32_t index, bool foreign);
    // The slot side of an update: values, stored values and the translation
    // cache, no index and no listener.
    void updateSlot(uint32_t index, const Row& values, bool withTranslation);
    // A row another program added, put in a new slot and made live; in no
    // index yet.
    uint32_t addSlot(const Row& values);
    // Orders every live row again and tells the listeners once.
    void applyReset(std::vector<uint32_t> changed);

    QString table_;
    bool bilingual_;
    // The file side: the reads and writes, on the connection it is attached to.
    TableFile file_;
    std::vector<Slot> slots_;
    // Ids and categories that do not fit in a slot, by slot; real ones are
    // small.
    std::unordered_map<uint32_t, qint64> wideIds_;
    std::unordered_map<uint32_t, qint64> wideCats_;
    // The file's own values of rows memory cannot hold exactly, by slot: a
    // few rows that other programs wrote.
    std::unordered_map<uint32_t, std::shared_ptr<const StoredValues>> stored_;
    // The keys while a table loads, by slot, until they are packed: where
    // each begins in keyArena_, which holds them one after another, so a key
    // ends where the next begins (the last entry marks the end of the last
    // key). Four bytes where a view takes sixteen, since they are alive at
    // the peak of a load.
    static constexpr uint32_t kNullKey = 0x80000000u;
    std::vector<uint32_t> loadingKeys_;
    QStringView loadingKey(uint32_t index) const;
    // Huge pages where the translations are kept: megabytes of them. A table
    // whose translations stay in the file keeps only the few headwords that
    // differ from their keys here, and a huge page would hold two megabytes
    // while it loads for a few kilobytes.
    TextArena arena_;
    // The keys as a read decodes them, until they are packed.
    TextArena keyArena_{false};
    PackedKeys packedKeys_;
    uint64_t generation_ = 0;
    // The generation a partial read ended at; 0 for a table read whole.
    uint64_t partialAt_ = 0;
    bool deferred_;
    // The translations of deferred rows read last, the latest at the end: the
    // current entry and the few before it, so scrolling back and forth and an
    // edit of the shown entry read the file once.
    struct CachedTranslation {
        uint32_t row;
        QByteArray text;
    };
    std::vector<CachedTranslation> cache_;
    SortedIndex byZvag_;
    SortedIndex byVag_;
    bool byVagBuilt_ = false;
    std::vector<RowStoreListener*> listeners_;
    // After the listeners: it leaves their list when it goes.
    std::unique_ptr<LooseKeys> looseKeys_;
};

} // namespace lexora
