#include "dictionary/store/row_store.h"

#include "dictionary/folding.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/database.h"
#include "dictionary/store/loose_keys.h"
#include "dictionary/store/utf8.h"

#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sqlite3.h>
#include <sys/mman.h>

namespace lexora {

// ---- SortedIndex -----------------------------------------------------------

namespace {
// Null first, then by code point, then by id.
inline int compareKeys(const QString& a, const QString& b) {
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    return compareCodePoints(a, b);
}
} // namespace

bool SortedIndex::less(uint32_t a, uint32_t b) const {
    const Row& ra = store_->row(a);
    const Row& rb = store_->row(b);
    const int c = compareKeys(ra.key(column_), rb.key(column_));
    return c != 0 ? c < 0 : ra.id < rb.id;
}

void SortedIndex::assign(std::vector<uint32_t> rows) {
    // Sorting a whole table is the larger part of opening it: sort compact
    // entries that carry the key itself rather than chasing each row.
    struct Entry {
        const QChar* key; // nullptr for Null
        qsizetype size;
        qint64 id;
        uint32_t row;
    };
    std::vector<Entry> entries;
    entries.reserve(rows.size());
    for (uint32_t r : rows) {
        const Row& row = store_->row(r);
        const QString& k = row.key(column_);
        entries.push_back({k.isNull() ? nullptr : k.constData(), k.size(), row.id, r});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (!a.key || !b.key) {
            if (a.key != b.key)
                return !a.key;
            return a.id < b.id;
        }
        const int c = compareCodePoints(QStringView(a.key, a.size), QStringView(b.key, b.size));
        return c != 0 ? c < 0 : a.id < b.id;
    });
    rows_.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        rows_[i] = entries[i].row;
}

qsizetype SortedIndex::insertPos(uint32_t row) const {
    auto it = std::upper_bound(rows_.begin(), rows_.end(), row,
                               [this](uint32_t a, uint32_t b) { return less(a, b); });
    return it - rows_.begin();
}

qsizetype SortedIndex::insert(uint32_t row) {
    const qsizetype pos = insertPos(row);
    insertAt(pos, row);
    return pos;
}

qsizetype SortedIndex::find(uint32_t row, const QString& key) const {
    const qint64 id = store_->row(row).id;
    auto it = std::lower_bound(rows_.begin(), rows_.end(), row, [&](uint32_t a, uint32_t) {
        // a < (key, id)?
        const Row& ra = store_->row(a);
        const int c = compareKeys(ra.key(column_), key);
        return c != 0 ? c < 0 : ra.id < id;
    });
    if (it != rows_.end() && *it == row)
        return it - rows_.begin();
    // The index was sorted under an older key: fall back to a scan.
    auto scan = std::find(rows_.begin(), rows_.end(), row);
    return scan == rows_.end() ? -1 : scan - rows_.begin();
}

qsizetype SortedIndex::find(uint32_t row) const {
    return find(row, store_->row(row).key(column_));
}

qsizetype SortedIndex::lowerBound(QStringView text) const {
    auto it = std::lower_bound(rows_.begin(), rows_.end(), text, [&](uint32_t a, QStringView t) {
        const QString& k = store_->row(a).key(column_);
        return k.isNull() || compareCodePoints(k, t) < 0;
    });
    return it - rows_.begin();
}

// ---- RowStore --------------------------------------------------------------

RowStore::RowStore(Database& db, const QString& table, bool bilingual)
    : db_(db), table_(table), bilingual_(bilingual), byZvag_(*this, Column::Zvag),
      byVag_(*this, Column::Vag) {}

RowStore::~RowStore() = default;

namespace {
// Blocks are aligned to and advised as huge pages: a table's texts are over
// a hundred megabytes, and faulting them in 4 KiB at a time is a large part
// of opening it. Left uninitialised: every byte is written before it is read.
constexpr size_t kHugePage = size_t(2) << 20;

char* allocateBlock(size_t bytes, bool hugePages) {
    void* p = nullptr;
    if (posix_memalign(&p, hugePages ? kHugePage : alignof(std::max_align_t), bytes) != 0)
        throw std::bad_alloc();
    if (hugePages)
        madvise(p, bytes, MADV_HUGEPAGE);
    return static_cast<char*>(p);
}
} // namespace

void TextArena::FreeBlock::operator()(char* p) const noexcept {
    std::free(p);
}

char* TextArena::allocate(size_t bytes, size_t align) {
    size_t start = (used_ + align - 1) & ~(align - 1);
    if (blocks_.empty() || start + bytes > capacity_) {
        capacity_ = std::max(blockSize(), bytes + align);
        blocks_.push_back(Block(allocateBlock(capacity_, hugePages_)));
        start = 0;
    }
    used_ = start + bytes;
    return blocks_.back().get() + start;
}

void TextArena::shrinkLast(char* end) {
    used_ = size_t(end - blocks_.back().get());
}

namespace {

// A text of the file decoded straight into the arena. UTF-8 never needs more
// UTF-16 units than it has bytes; the unused rest goes back to the arena.
QString arenaText(TextArena& arena, sqlite3_stmt* st, int col) {
    const auto* p = static_cast<const unsigned char*>(sqlite3_column_text(st, col));
    if (!p)
        return QString();
    const int bytes = sqlite3_column_bytes(st, col);
    if (bytes == 0)
        return QStringLiteral("");
    QChar* begin =
        reinterpret_cast<QChar*>(arena.allocate(size_t(bytes) * sizeof(QChar), alignof(QChar)));
    QChar* end = decodeUtf8(p, p + bytes, begin);
    arena.shrinkLast(reinterpret_cast<char*>(end));
    return QString::fromRawData(begin, end - begin);
}

QByteArray arenaBytes(TextArena& arena, sqlite3_stmt* st, int col) {
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    if (!p)
        return QByteArray();
    const int bytes = sqlite3_column_bytes(st, col);
    if (bytes == 0)
        return QByteArray("", 0);
    char* copy = arena.allocate(size_t(bytes), 1);
    std::memcpy(copy, p, size_t(bytes));
    return QByteArray::fromRawData(copy, bytes);
}

} // namespace

void RowStore::load() {
    db_.checkTable(table_);
    const QByteArray sql = bilingual_
                               ? "SELECT id, vag, zvag, tarjome, flaq, cat FROM " + table_.toUtf8()
                               : "SELECT id, vag, zvag, tarjome FROM " + table_.toUtf8();
    {
        // Counting goes through the small zvag index and saves regrowing the rows.
        Statement count(db_.handle(), ("SELECT count(*) FROM " + table_.toUtf8()).constData());
        count.step();
        rows_.reserve(size_t(sqlite3_column_int64(count.get(), 0)));
    }
    Statement st(db_.handle(), sql.constData());
    rows_.clear();
    while (st.step()) {
        sqlite3_stmt* s = st.get();
        Row r;
        r.id = sqlite3_column_int64(s, 0);
        r.vag = arenaText(arena_, s, 1);
        r.zvag = arenaText(keyArena_, s, 2);
        r.tarjome = arenaBytes(arena_, s, 3);
        if (bilingual_) {
            r.flaqNull = sqlite3_column_type(s, 4) == SQLITE_NULL;
            r.flaq = !r.flaqNull && sqlite3_column_int64(s, 4) != 0;
            r.catNull = sqlite3_column_type(s, 5) == SQLITE_NULL;
            r.cat = sqlite3_column_int64(s, 5);
        }
        r.live = true;
        rows_.push_back(std::move(r));
    }
    std::vector<uint32_t> all(rows_.size());
    for (uint32_t i = 0; i < all.size(); ++i)
        all[i] = i;
    byZvag_.assign(std::move(all));
}

const SortedIndex& RowStore::byVag() {
    if (!byVagBuilt_) {
        byVag_.assign(byZvag_.rows());
        byVagBuilt_ = true;
    }
    return byVag_;
}

const LooseKeys& RowStore::looseKeys() {
    if (!looseKeys_)
        looseKeys_ = std::make_unique<LooseKeys>(*this);
    return *looseKeys_;
}

uint32_t RowStore::newPendingRow() {
    rows_.emplace_back();
    return uint32_t(rows_.size() - 1);
}

void RowStore::dropPendingRow(uint32_t index) {
    // The slot is not reused, so a bookmark can never come to name another row.
    rows_[index] = Row{};
}

Statement& RowStore::statement(std::unique_ptr<Statement>& slot, const QByteArray& sql) {
    if (!slot)
        slot = std::make_unique<Statement>(db_.handle(), sql.constData());
    slot->reset();
    return *slot;
}

int RowStore::bindValues(Statement& st, const Row& r, int first) const {
    st.bindText(first++, r.vag);
    st.bindText(first++, r.zvag);
    st.bindUtf8(first++, r.tarjome);
    if (bilingual_) {
        if (r.flaqNull)
            st.bindNull(first++);
        else
            st.bindInt(first++, r.flaq ? 1 : 0);
        if (r.catNull)
            st.bindNull(first++);
        else
            st.bindInt(first++, r.cat);
    }
    return first;
}

void RowStore::refused(int code) const {
    throw Error(table_ + QStringLiteral(": ") + refusalReason(db_.handle()) + u'.', code);
}

void RowStore::insertRow(uint32_t index, const Row& values, const void* origin,
                         const std::function<void()>& written) {
    const QByteArray sql =
        bilingual_ ? "INSERT INTO " + table_.toUtf8() +
                         " (vag, zvag, tarjome, flaq, cat) VALUES (?1, ?2, ?3, ?4, ?5)"
                   : "INSERT INTO " + table_.toUtf8() + " (vag, zvag, tarjome) VALUES (?1, ?2, ?3)";
    Statement& st = statement(insert_, sql);
    bindValues(st, values, 1);
    const int rc = sqlite3_step(st.get());
    sqlite3_reset(st.get());
    if (rc != SQLITE_DONE)
        refused(rc);
    Row& r = rows_[index];
    r = values;
    r.id = sqlite3_last_insert_rowid(db_.handle());
    r.live = true;
    byZvag_.insert(index);
    if (byVagBuilt_)
        byVag_.insert(index);
    if (written)
        written();
    const auto listeners = listeners_;
    for (RowStoreListener* l : listeners)
        l->storeRowAdded(index, origin);
}

void RowStore::updateRow(uint32_t index, const Row& original, const Row& values,
                         const std::function<void()>& written) {
    if (!rows_[index].live)
        throw Error(QStringLiteral("%1: the entry has been deleted.").arg(table_));
    const QByteArray sql =
        bilingual_
            ? "UPDATE " + table_.toUtf8() +
                  " SET vag=?1, zvag=?2, tarjome=?3, flaq=?4, cat=?5 WHERE id=?6 AND vag IS ?7 "
                  "AND zvag IS ?8 AND tarjome IS ?9 AND flaq IS ?10 AND cat IS ?11"
            : "UPDATE " + table_.toUtf8() +
                  " SET vag=?1, zvag=?2, tarjome=?3 WHERE id=?4 AND vag IS ?5 AND zvag IS ?6 "
                  "AND tarjome IS ?7";
    Statement& st = statement(update_, sql);
    int next = bindValues(st, values, 1);
    st.bindInt(next++, rows_[index].id);
    bindValues(st, original, next);
    const int rc = sqlite3_step(st.get());
    sqlite3_reset(st.get());
    if (rc != SQLITE_DONE)
        refused(rc);
    // Optimistic writing: the row must still hold what was read, or someone
    // else changed it and this write would silently undo their change.
    if (sqlite3_changes(db_.handle()) == 0)
        throw Error(QStringLiteral("%1: the entry \u201C%2\u201D was changed or deleted by another "
                                   "program since it was read; nothing was saved.")
                        .arg(table_, original.vag));
    Row& r = rows_[index];
    const QString oldZvag = r.zvag;
    const QString oldVag = r.vag;
    const qint64 id = r.id;
    r = values;
    r.id = id;
    r.live = true;
    if (oldZvag != r.zvag || oldZvag.isNull() != r.zvag.isNull()) {
        byZvag_.removeAt(byZvag_.find(index, oldZvag));
        byZvag_.insert(index);
    }
    if (byVagBuilt_ && (oldVag != r.vag || oldVag.isNull() != r.vag.isNull())) {
        byVag_.removeAt(byVag_.find(index, oldVag));
        byVag_.insert(index);
    }
    if (written)
        written();
    const auto listeners = listeners_;
    for (RowStoreListener* l : listeners)
        l->storeRowChanged(index, oldZvag);
}

void RowStore::deleteRow(uint32_t index, const Row& original) {
    if (!rows_[index].live)
        throw Error(QStringLiteral("%1: the entry has already been deleted.").arg(table_));
    const QByteArray sql =
        bilingual_
            ? "DELETE FROM " + table_.toUtf8() +
                  " WHERE id=?1 AND vag IS ?2 AND zvag IS ?3 AND tarjome IS ?4 AND flaq IS ?5 "
                  "AND cat IS ?6"
            : "DELETE FROM " + table_.toUtf8() +
                  " WHERE id=?1 AND vag IS ?2 AND zvag IS ?3 AND tarjome IS ?4";
    Statement& st = statement(delete_, sql);
    st.bindInt(1, rows_[index].id);
    bindValues(st, original, 2);
    const int rc = sqlite3_step(st.get());
    sqlite3_reset(st.get());
    if (rc != SQLITE_DONE)
        refused(rc);
    if (sqlite3_changes(db_.handle()) == 0)
        throw Error(QStringLiteral("%1: the entry \u201C%2\u201D was changed or deleted by another "
                                   "program since it was read; nothing was deleted.")
                        .arg(table_, original.vag));
    const QString zvag = rows_[index].zvag;
    byZvag_.removeAt(byZvag_.find(index));
    if (byVagBuilt_)
        byVag_.removeAt(byVag_.find(index));
    const auto listeners = listeners_;
    for (RowStoreListener* l : listeners)
        l->storeRowRemoved(index, zvag);
    Row& r = rows_[index];
    r = Row{};
    r.id = -1;
}

void RowStore::addListener(RowStoreListener* l) {
    listeners_.push_back(l);
}

void RowStore::removeListener(RowStoreListener* l) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

} // namespace lexora
