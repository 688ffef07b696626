#include "dictionary/store/row_store.h"

#include "dictionary/lexora_error.h"
#include "dictionary/store/database.h"
#include "dictionary/store/loose_keys.h"
#include "dictionary/store/utf8.h"
#include "dictionary/translate.h"

#include <QByteArrayView>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <unordered_map>

namespace lexora {

namespace {

// Generations are unique across stores: a store opened where a closed one
// was never looks like it.
uint64_t nextGeneration() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

} // namespace

RowStore::RowStore(Database& db, const QString& table, bool bilingual)
    : table_(table), bilingual_(bilingual), file_(db, table, bilingual, !bilingual),
      arena_(bilingual), deferred_(!bilingual), byZvag_(*this, Column::Zvag),
      byVag_(*this, Column::Vag) {
    generation_ = nextGeneration();
}

RowStore::~RowStore() = default;

void RowStore::attachTo(Database* db) {
    file_.attachTo(db);
}

namespace {

const char16_t kEmptyText[1] = u"";

// A text of the file decoded straight into the arena. UTF-8 never needs more
// UTF-16 units than it has bytes; the unused rest goes back to the arena.
void decodeInto(TextArena& arena, QByteArrayView text, const char16_t*& out, uint32_t& size,
                bool* damaged) {
    size = 0;
    if (text.isNull()) {
        out = nullptr;
        return;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const qsizetype bytes = text.size();
    if (bytes == 0) {
        out = kEmptyText;
        return;
    }
    QChar* begin =
        reinterpret_cast<QChar*>(arena.allocate(size_t(bytes) * sizeof(QChar), alignof(QChar)));
    QChar* end = decodeUtf8(p, p + bytes, begin, damaged);
    arena.shrinkLast(reinterpret_cast<char*>(end));
    out = reinterpret_cast<const char16_t*>(begin);
    size = uint32_t(end - begin);
}

// A text copied into the arena: null for Null, a static empty text for an
// empty one.
template <typename Char, typename Text>
void copyInto(TextArena& arena, const Text& text, const Char*& out, uint32_t& size) {
    static constexpr Char kEmpty[1] = {};
    size = uint32_t(text.size());
    if (text.isNull()) {
        out = nullptr;
    } else if (text.isEmpty()) {
        out = kEmpty;
    } else {
        char* copy = arena.allocate(size_t(size) * sizeof(Char), alignof(Char));
        std::memcpy(copy, text.data(), size_t(size) * sizeof(Char));
        out = reinterpret_cast<const Char*>(copy);
    }
}

QString rawText(QStringView text) {
    if (text.isNull())
        return QString();
    if (text.isEmpty())
        return QStringLiteral("");
    return QString::fromRawData(text.data(), text.size());
}

QByteArray rawBytes(const char* p, uint32_t size) {
    if (!p)
        return QByteArray();
    if (size == 0)
        return QByteArray("", 0);
    return QByteArray::fromRawData(p, qsizetype(size));
}

QByteArray ownBytes(QByteArrayView t) {
    return t.isNull() ? QByteArray() : t.isEmpty() ? QByteArray("", 0) : t.toByteArray();
}

using Type = EngineValue::Type;

// Whether memory holds a value of this type exactly: texts as texts (whose
// bytes are checked apart), marks as 0 or 1, categories as whole numbers.
bool textTypeExact(Type t) {
    return t == Type::Null || t == Type::Text;
}

// The stored values of two rows, the translation compared only when
// withTranslation (a translation kept in the file that was not read again).
bool sameStored(const StoredValues* a, const StoredValues* b, bool withTranslation) {
    for (int c = 0; c < 5; ++c) {
        if (!withTranslation && Column(c) == Column::Tarjome)
            continue;
        const std::optional<EngineValue> none;
        const std::optional<EngineValue>& x = a ? a->column[c] : none;
        const std::optional<EngineValue>& y = b ? b->column[c] : none;
        if (x != y)
            return false;
    }
    return true;
}

// A row's stored values with one column's replaced; null when none is left.
std::shared_ptr<const StoredValues> withStoredColumn(const std::shared_ptr<const StoredValues>& s,
                                                     Column c, std::optional<EngineValue> v) {
    StoredValues copy = s ? *s : StoredValues{};
    copy.column[int(c)] = std::move(v);
    return copy.empty() ? nullptr : std::make_shared<const StoredValues>(std::move(copy));
}

} // namespace

void RowStore::load(uint32_t firstRows) {
    file_.check();
    if (firstRows > 0) {
        // Ties of keys SQLite orders by UTF-8 bytes and memory by UTF-16 units
        // differ only above U+FFFF; the rows read are sorted as memory sorts.
        // A few kilobytes of text: a huge page would be taken whole.
        arena_ = TextArena(false);
        slots_.clear();
        slots_.reserve(firstRows);
        loadingKeys_.clear();
        loadingKeys_.reserve(size_t(firstRows) + 1);
        file_.readFirst(firstRows, [this](const FileRow& r) {
            slots_.push_back(readSlot(r, uint32_t(slots_.size())));
        });
        partialAt_ = slots_.size() == firstRows ? generation_ : 0;
        finishLoad();
        return;
    }
    partialAt_ = 0;
    // Counting first saves regrowing the rows.
    slots_.reserve(size_t(file_.count()));
    slots_.clear();
    loadingKeys_.clear();
    loadingKeys_.reserve(slots_.capacity() + 1);
    file_.readAll(
        [this](const FileRow& r) { slots_.push_back(readSlot(r, uint32_t(slots_.size()))); }, true);
    finishLoad();
}

void RowStore::finishLoad() {
    loadingKeys_.push_back(keyArena_.used());
    arena_.releaseUnused();
    std::vector<uint32_t> all(slots_.size());
    for (uint32_t i = 0; i < all.size(); ++i)
        all[i] = i;
    byZvag_.assign(std::move(all));
    packKeys();
}

std::array<EngineValue::Type, 5> RowStore::columnTypes(const FileRow& r) const {
    std::array<Type, 5> types = {r.type(Column::Vag), r.type(Column::Zvag)};
    if (!deferred_)
        types[2] = r.type(Column::Tarjome);
    if (bilingual_) {
        types[3] = r.type(Column::Flaq);
        types[4] = r.type(Column::Cat);
    }
    return types;
}

RowStore::Slot RowStore::readSlot(const FileRow& f, uint32_t index) {
    Slot s;
    setId(index, s, f.id());
    // Asked before the columns are read, which converts them.
    const std::array<Type, 5> types = columnTypes(f);
    const QByteArrayView vag = f.utf8(Column::Vag);
    const QByteArrayView zvag = f.utf8(Column::Zvag);
    const char16_t* key = nullptr;
    uint32_t keySize = 0;
    const uint32_t start = keyArena_.used();
    bool zvagDamaged = false;
    bool vagDamaged = false;
    decodeInto(keyArena_, zvag, key, keySize, &zvagDamaged);
    loadingKeys_.push_back(key ? start : start | kNullKey);
    if (!vag.isNull() && !zvag.isNull() && vag == zvag) {
        s.vagPlace = kKey;
        vagDamaged = zvagDamaged;
    } else {
        const char16_t* text = nullptr;
        decodeInto(arena_, vag, text, s.vagSize, &vagDamaged);
        const Placed p = placed(text, s.vagSize);
        s.vagPlace = p.where;
        s.vag = p.offset;
    }
    if (!deferred_) {
        const char* text = nullptr;
        copyInto(arena_, f.utf8(Column::Tarjome), text, s.tarjomeSize);
        const Placed p = placed(text, s.tarjomeSize);
        s.tarjomePlace = p.where;
        s.tarjome = p.offset;
    }
    if (bilingual_) {
        s.flaqNull = f.isNull(Column::Flaq);
        s.flaq = !s.flaqNull && f.integer(Column::Flaq) != 0;
        s.catNull = f.isNull(Column::Cat);
        setCat(index, s, f.integer(Column::Cat));
    }
    s.live = true;
    // Nearly every row is held exactly; the few that are not keep the file's
    // own values beside them.
    const bool marksExact =
        !bilingual_ ||
        ((s.flaqNull || (types[3] == Type::Integer && f.integer(Column::Flaq) == s.flaq)) &&
         (s.catNull || types[4] == Type::Integer));
    if (vagDamaged || zvagDamaged || !textTypeExact(types[0]) || !textTypeExact(types[1]) ||
        (!deferred_ && !textTypeExact(types[2])) || !marksExact) {
        if (std::shared_ptr<const StoredValues> stored =
                inexactColumns(f, types.data(), vagDamaged, zvagDamaged)) {
            s.inexact = true;
            stored_[index] = std::move(stored);
        }
    }
    return s;
}

std::shared_ptr<const StoredValues> RowStore::inexactColumns(const FileRow& f, const Type* types,
                                                             bool vagDamaged,
                                                             bool zvagDamaged) const {
    StoredValues v;
    if (vagDamaged || !textTypeExact(types[0]))
        v.column[int(Column::Vag)] = f.value(Column::Vag, types[0]);
    if (zvagDamaged || !textTypeExact(types[1]))
        v.column[int(Column::Zvag)] = f.value(Column::Zvag, types[1]);
    if (!deferred_ && !textTypeExact(types[2]))
        v.column[int(Column::Tarjome)] = f.value(Column::Tarjome, types[2]);
    if (bilingual_) {
        const bool flaqExact = types[3] == Type::Null ||
                               (types[3] == Type::Integer &&
                                (f.integer(Column::Flaq) == 0 || f.integer(Column::Flaq) == 1));
        if (!flaqExact)
            v.column[int(Column::Flaq)] = f.value(Column::Flaq, types[3]);
        if (types[4] != Type::Null && types[4] != Type::Integer)
            v.column[int(Column::Cat)] = f.value(Column::Cat, types[4]);
    }
    return v.empty() ? nullptr : std::make_shared<const StoredValues>(std::move(v));
}

std::shared_ptr<const StoredValues> RowStore::storedOf(uint32_t index) const {
    if (!slots_[index].inexact)
        return nullptr;
    const auto it = stored_.find(index);
    return it == stored_.end() ? nullptr : it->second;
}

void RowStore::setStored(uint32_t index, std::shared_ptr<const StoredValues> stored) {
    Slot& s = slots_[index];
    if (stored) {
        s.inexact = true;
        stored_[index] = std::move(stored);
    } else if (s.inexact) {
        s.inexact = false;
        stored_.erase(index);
    }
}

RowStore::Placed RowStore::placed(const void* text, uint32_t size) const {
    const uint8_t where = !text ? kNull : size == 0 ? kEmpty : kArena;
    return {where, where == kArena ? arena_.offsetOf(text) : 0};
}

QByteArrayView RowStore::tarjomeOf(const Slot& s) const {
    switch (s.tarjomePlace) {
    case kArena:
        return QByteArrayView(arena_.at(s.tarjome), qsizetype(s.tarjomeSize));
    case kEmpty:
        return QByteArrayView("", 0);
    default:
        return QByteArrayView();
    }
}

namespace {
// Keeps a 64-bit value in its slot's 32 bits when it fits, in `wide`
// otherwise; returns whether it went there.
bool storeNarrow(std::unordered_map<uint32_t, qint64>& wide, uint32_t index, bool wasWide,
                 int32_t& narrow, qint64 value) {
    if (wasWide)
        wide.erase(index);
    const bool isWide = value < INT32_MIN || value > INT32_MAX;
    narrow = isWide ? 0 : int32_t(value);
    if (isWide)
        wide[index] = value;
    return isWide;
}
} // namespace

void RowStore::setCat(uint32_t index, Slot& s, qint64 cat) {
    s.catWide = storeNarrow(wideCats_, index, s.catWide, s.cat, cat);
}

void RowStore::setId(uint32_t index, Slot& s, qint64 id) {
    s.idWide = storeNarrow(wideIds_, index, s.idWide, s.id, id);
}

qint64 RowStore::cat(uint32_t index) const {
    const Slot& s = slots_[index];
    return s.catWide ? wideCats_.at(index) : s.cat;
}

Row RowStore::readRow(const FileRow& f) const {
    const std::array<Type, 5> types = columnTypes(f);
    bool vagDamaged = false;
    bool zvagDamaged = false;
    const auto decoded = [](QByteArrayView bytes, bool* damaged) {
        return bytes.isNull()    ? QString()
               : bytes.isEmpty() ? QStringLiteral("")
                                 : decodeUtf8(bytes, damaged);
    };
    Row r;
    r.id_ = f.id();
    r.vag_ = decoded(f.utf8(Column::Vag), &vagDamaged);
    r.zvag_ = decoded(f.utf8(Column::Zvag), &zvagDamaged);
    if (!deferred_)
        r.tarjome_ = ownBytes(f.utf8(Column::Tarjome));
    if (bilingual_) {
        r.flaqNull_ = f.isNull(Column::Flaq);
        r.flaq_ = !r.flaqNull_ && f.integer(Column::Flaq) != 0;
        r.catNull_ = f.isNull(Column::Cat);
        r.cat_ = f.integer(Column::Cat);
    }
    r.stored_ = inexactColumns(f, types.data(), vagDamaged, zvagDamaged);
    r.live_ = true;
    return r;
}

void RowStore::storeValues(uint32_t index, const Row& values, bool withTranslation) {
    const QString& zvag = values.zvag_;
    // Taken before the key changes: a headword that was its own key reads
    // it there.
    const QStringView vagWas = key(index, Column::Vag);
    const QStringView was = key(index, Column::Zvag);
    if (was != zvag || was.isNull() != zvag.isNull())
        packedKeys_.set(index, zvag, zvag.isNull());
    // A text replaced stays in the arena until the store closes: one that
    // did not change keeps its place rather than being copied again.
    Slot& s = slots_[index];
    if (!values.vag_.isNull() && !zvag.isNull() && values.vag_ == zvag) {
        s.vagPlace = kKey;
    } else if (s.vagPlace == kKey || vagWas != values.vag_ ||
               vagWas.isNull() != values.vag_.isNull()) {
        const char16_t* text = nullptr;
        copyInto(arena_, values.vag_, text, s.vagSize);
        const Placed p = placed(text, s.vagSize);
        s.vagPlace = p.where;
        s.vag = p.offset;
    }
    if (withTranslation) {
        const QByteArrayView tarjomeWas = tarjomeOf(s);
        if (tarjomeWas != values.tarjome_ || tarjomeWas.isNull() != values.tarjome_.isNull()) {
            const char* text = nullptr;
            copyInto(arena_, values.tarjome_, text, s.tarjomeSize);
            const Placed p = placed(text, s.tarjomeSize);
            s.tarjomePlace = p.where;
            s.tarjome = p.offset;
        }
    } else {
        s.tarjomePlace = kNull;
        s.tarjomeSize = 0;
    }
    s.flaq = values.flaq_;
    s.flaqNull = values.flaqNull_;
    s.catNull = values.catNull_;
    setCat(index, s, values.cat_);
}

void RowStore::clearSlot(uint32_t index) {
    if (slots_[index].inexact)
        stored_.erase(index);
    if (slots_[index].catWide)
        wideCats_.erase(index);
    if (slots_[index].idWide)
        wideIds_.erase(index);
    packedKeys_.clear(index);
    slots_[index] = Slot{};
}

Row RowStore::row(uint32_t index) const {
    const Slot& s = slots_[index];
    Row r;
    r.id_ = id(index);
    r.vag_ = rawText(key(index, Column::Vag));
    r.zvag_ = rawText(key(index, Column::Zvag));
    const QByteArrayView tarjome = tarjomeOf(s);
    r.tarjome_ = rawBytes(tarjome.data(), uint32_t(tarjome.size()));
    r.cat_ = cat(index);
    r.flaq_ = s.flaq;
    r.flaqNull_ = s.flaqNull;
    r.catNull_ = s.catNull;
    r.live_ = s.live;
    return r;
}

QStringView RowStore::key(uint32_t index, Column c) const {
    if (c == Column::Vag) {
        const Slot& s = slots_[index];
        switch (s.vagPlace) {
        case kArena:
            return QStringView(reinterpret_cast<const char16_t*>(arena_.at(s.vag)),
                               qsizetype(s.vagSize));
        case kEmpty:
            return QStringView(kEmptyText, 0);
        case kKey:
            break;
        default:
            return QStringView();
        }
    }
    return loadingKeys_.empty() ? packedKeys_.key(index) : loadingKey(index);
}

QStringView RowStore::loadingKey(uint32_t index) const {
    const uint32_t here = loadingKeys_[index];
    if (here & kNullKey)
        return QStringView();
    const uint32_t end = loadingKeys_[index + 1] & ~kNullKey;
    if (end == here)
        return QStringView(kEmptyText, 0);
    return QStringView(reinterpret_cast<const char16_t*>(keyArena_.at(here)),
                       qsizetype(end - here) / qsizetype(sizeof(char16_t)));
}

void RowStore::packKeys() {
    size_t units = 0;
    for (uint32_t r = 0; r < slots_.size(); ++r)
        units += size_t(loadingKey(r).size());
    PackedKeys packed;
    packed.reserve(slots_.size(), units);
    // In zvag order: rows that match a filter then lie together, and its
    // result is gathered in the order the list shows it.
    for (uint32_t r : byZvag_.rows())
        packed.set(r, loadingKey(r), loadingKey(r).isNull());
    packedKeys_ = std::move(packed);
    // From here a headword that is its own key is read from the packed keys,
    // and the copies the read decoded the keys into go.
    std::vector<uint32_t>().swap(loadingKeys_);
    keyArena_ = TextArena(false);
}

// ---- Deferred translations ---------------------------------------------------

namespace {
// Enough for the entries around the current one; a definition is about a
// kilobyte, the longest a few dozen.
constexpr size_t kCachedTranslations = 32;

bool sameBytes(const QByteArray& a, const QByteArray& b) {
    return a == b && a.isNull() == b.isNull();
}
} // namespace

const QByteArray* RowStore::cachedTranslation(uint32_t index) const {
    for (const CachedTranslation& c : cache_)
        if (c.row == index)
            return &c.text;
    return nullptr;
}

void RowStore::cacheTranslation(uint32_t index, const QByteArray& text) {
    forgetTranslation(index);
    if (cache_.size() >= kCachedTranslations)
        cache_.erase(cache_.begin());
    cache_.push_back({index, text});
}

void RowStore::forgetTranslation(uint32_t index) {
    for (auto it = cache_.begin(); it != cache_.end(); ++it)
        if (it->row == index) {
            cache_.erase(it);
            return;
        }
}

namespace {
// A translation's bytes as memory keeps them: null for Null, the bytes of
// any other value.
QByteArray translationBytes(const EngineValue& v) {
    if (v.type == Type::Null)
        return QByteArray();
    if (v.type == Type::Integer)
        return QByteArray::number(v.integer);
    if (v.type == Type::Real)
        return QByteArray::number(v.real, 'g', 17);
    return v.bytes.isNull() ? QByteArray("", 0) : v.bytes;
}
} // namespace

QByteArray RowStore::translation(uint32_t index) {
    if (const QByteArray* cached = cachedTranslation(index)) {
        // The most recent use goes last, where eviction reaches it latest.
        const QByteArray text = *cached;
        cacheTranslation(index, text);
        return text;
    }
    const Slot& s = slots_[index];
    if (!s.live) {
        const QByteArrayView tarjome = tarjomeOf(s);
        return rawBytes(tarjome.data(), uint32_t(tarjome.size()));
    }
    const EngineValue stored = file_.readTranslation(id(index));
    const QByteArray text = translationBytes(stored);
    setStored(index,
              withStoredColumn(storedOf(index), Column::Tarjome,
                               textTypeExact(stored.type) ? std::nullopt : std::optional(stored)));
    cacheTranslation(index, text);
    return text;
}

QString RowStore::text(uint32_t index, Column c) {
    if (c != Column::Tarjome || !deferred_)
        return row(index).text(c);
    Row r;
    r.tarjome_ = translation(index);
    return r.text(Column::Tarjome);
}

Row RowStore::fullRow(uint32_t index) {
    Row r = row(index);
    if (deferred_)
        r.tarjome_ = translation(index);
    r.stored_ = storedOf(index);
    return r;
}

namespace {
// A refresh turns into a reset when more rows changed than this share of
// the table, and at least kMinReset but at most kMaxReset: each change told
// row by row moves the row in the sorted index and in every list (a move of
// the whole index behind it), while a reset sorts once and lays each list
// out once. A few changes - another program's edit - are told row by row,
// which keeps the lists' own state (selection, scrolling, the rows' signals);
// past a thousand, telling them row by row costs more than a sort of any
// table worth reading.
constexpr size_t kResetShare = 64;
constexpr size_t kMinReset = 64;
constexpr size_t kMaxReset = 1024;
} // namespace

void RowStore::refresh() {
    if (partial()) {
        // Its first rows only stand in until the whole table replaces them;
        // a whole table read before now may miss what changed, so the one
        // that replaces them is read afresh.
        generation_ = nextGeneration();
        return;
    }
    // Matched by id: the rows this store holds against the rows the file holds.
    std::unordered_map<qint64, uint32_t> slotOf;
    slotOf.reserve(size_t(byZvag_.size()));
    for (uint32_t r : byZvag_.rows())
        slotOf.emplace(id(r), r);
    const size_t resetAt = std::clamp(size_t(byZvag_.size()) / kResetShare, kMinReset, kMaxReset);
    // The changes to tell row by row, until there are too many: then the
    // refresh becomes a reset, and each further change goes straight into
    // its slot.
    struct Change {
        uint32_t slot;
        Row fresh;
        bool withTranslation;
    };
    std::vector<Change> changes;
    std::vector<uint32_t> changedSlots;
    bool reset = false;
    std::vector<Row> added;
    const auto becomeReset = [&] {
        reset = true;
        for (const Change& c : changes) {
            updateSlot(c.slot, c.fresh, c.withTranslation);
            changedSlots.push_back(c.slot);
        }
        std::vector<Change>().swap(changes);
    };
    file_.readAll(
        [&](const FileRow& f) {
            const qint64 id = f.id();
            const auto it = slotOf.find(id);
            if (it == slotOf.end()) {
                added.push_back(readRow(f));
                if (!reset && changes.size() + added.size() > resetAt)
                    becomeReset();
                return;
            }
            const uint32_t slot = it->second;
            slotOf.erase(it);
            Row fresh = readRow(f);
            bool changed = !fresh.sameValues(row(slot));
            bool withTranslation = !deferred_;
            if (deferred_) {
                // Only a translation someone has read can be out of date in
                // memory: those are read again and compared.
                if (const QByteArray* cached = cachedTranslation(slot)) {
                    const QByteArray before = *cached;
                    const EngineValue stored = file_.readTranslation(id);
                    fresh.tarjome_ = translationBytes(stored);
                    if (!textTypeExact(stored.type))
                        fresh.stored_ = withStoredColumn(fresh.stored_, Column::Tarjome, stored);
                    withTranslation = true;
                    changed = changed || !sameBytes(before, fresh.tarjome_);
                }
            }
            // Values memory shows alike may differ in the file: damaged bytes
            // changed into other damaged bytes, -1 into 2.
            const std::shared_ptr<const StoredValues> was = storedOf(slot);
            changed = changed || !sameStored(fresh.stored_.get(), was.get(), withTranslation);
            if (!changed)
                return;
            if (reset) {
                updateSlot(slot, fresh, withTranslation);
                changedSlots.push_back(slot);
                return;
            }
            changes.push_back({slot, std::move(fresh), withTranslation});
            if (changes.size() + added.size() > resetAt)
                becomeReset();
        },
        false);
    // What is left was deleted by another program.
    if (!reset && changes.size() + added.size() + slotOf.size() > resetAt)
        becomeReset();
    if (reset) {
        for (const auto& [id, slot] : slotOf) {
            forgetTranslation(slot);
            clearSlot(slot);
            setId(slot, slots_[slot], -1);
        }
        for (const Row& r : added)
            addSlot(r);
        applyReset(std::move(changedSlots));
        return;
    }
    for (const Change& c : changes)
        applyUpdate(c.slot, c.fresh, true, {}, c.withTranslation);
    for (const auto& [id, slot] : slotOf)
        applyRemove(slot, true);
    for (const Row& r : added)
        applyInsert(addSlot(r), nullptr);
}

uint32_t RowStore::addSlot(const Row& r) {
    const uint32_t index = newPendingRow();
    storeValues(index, r, !deferred_);
    setStored(index, r.stored_);
    setId(index, slots_[index], r.id_);
    slots_[index].live = true;
    return index;
}

void RowStore::applyReset(std::vector<uint32_t> changed) {
    generation_ = nextGeneration();
    std::vector<uint32_t> live;
    live.reserve(slots_.size());
    for (uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].live)
            live.push_back(i);
    if (byVagBuilt_)
        byVag_.assign(live);
    byZvag_.assign(std::move(live));
    std::sort(changed.begin(), changed.end());
    const auto listeners = listeners_;
    for (RowStoreListener* l : listeners)
        l->storeReset(changed);
}

void RowStore::applyInsert(uint32_t index, const void* origin,
                           const std::function<void()>& written) {
    generation_ = nextGeneration();
    byZvag_.insert(index);
    if (byVagBuilt_)
        byVag_.insert(index);
    if (written)
        written();
    const auto listeners = listeners_;
    for (RowStoreListener* l : listeners)
        l->storeRowAdded(index, origin);
}

void RowStore::applyUpdate(uint32_t index, const Row& values, bool foreign,
                           const std::function<void()>& written, bool withTranslation) {
    // The old texts stay where they are, so these stay valid.
    const QString oldZvag = rawText(key(index, Column::Zvag));
    const QString oldVag = rawText(key(index, Column::Vag));
    updateSlot(index, values, withTranslation);
    generation_ = nextGeneration();
    const QStringView zvag = key(index, Column::Zvag);
    const QStringView vag = key(index, Column::Vag);
    if (oldZvag != zvag || oldZvag.isNull() != zvag.isNull()) {
        byZvag_.removeAt(byZvag_.find(index, oldZvag));
        byZvag_.insert(index);
    }
    if (byVagBuilt_ && (oldVag != vag || oldVag.isNull() != vag.isNull())) {
        byVag_.removeAt(byVag_.find(index, oldVag));
        byVag_.insert(index);
    }
    if (written)
        written();
    const auto listeners = listeners_;
    for (RowStoreListener* l : listeners)
        l->storeRowChanged(index, oldZvag, foreign);
}

void RowStore::updateSlot(uint32_t index, const Row& values, bool withTranslation) {
    storeValues(index, values, !deferred_);
    // A translation that is not in memory takes its stored value with it:
    // the next read finds that again.
    setStored(index, withTranslation || !values.stored_
                         ? values.stored_
                         : withStoredColumn(values.stored_, Column::Tarjome, std::nullopt));
    slots_[index].live = true;
    if (deferred_) {
        // The written translation is the one the entry shows next.
        if (withTranslation)
            cacheTranslation(index, values.tarjome_);
        else
            forgetTranslation(index);
    }
}

void RowStore::applyRemove(uint32_t index, bool foreign) {
    const QString zvag = rawText(key(index, Column::Zvag));
    generation_ = nextGeneration();
    forgetTranslation(index);
    byZvag_.removeAt(byZvag_.find(index));
    if (byVagBuilt_)
        byVag_.removeAt(byVag_.find(index));
    // A filter run by a listener must not find it any more.
    packedKeys_.clear(index);
    const auto listeners = listeners_;
    for (RowStoreListener* l : listeners)
        l->storeRowRemoved(index, zvag, foreign);
    clearSlot(index);
    setId(index, slots_[index], -1);
}

void RowStore::insertRow(uint32_t index, const Row& values, const void* origin,
                         const std::function<void()>& written) {
    const qint64 id = file_.insert(values);
    storeValues(index, values, !deferred_);
    setId(index, slots_[index], id);
    slots_[index].live = true;
    if (deferred_)
        cacheTranslation(index, values.tarjome_);
    applyInsert(index, origin, written);
}

void RowStore::updateRow(uint32_t index, const Row& original, const Row& values,
                         const std::function<void()>& written) {
    if (!slots_[index].live)
        throw Error(lexora::tr("%1: the entry \u201C%2\u201D has been deleted; nothing was "
                               "saved.")
                        .arg(table_, original.vag_));
    Row stored = values;
    if (!file_.update(id(index), original, values, stored.stored_))
        throw RowConflict{index};
    applyUpdate(index, stored, false, written);
}

void RowStore::deleteRow(uint32_t index, const Row& original) {
    if (!slots_[index].live)
        throw Error(lexora::tr("%1: the entry has already been deleted.").arg(table_));
    if (!file_.remove(id(index), original))
        throw RowConflict{index};
    applyRemove(index, false);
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
    slots_.emplace_back();
    return uint32_t(slots_.size() - 1);
}

void RowStore::dropPendingRow(uint32_t index) {
    // The slot is not reused, so a bookmark can never come to name another row.
    clearSlot(index);
}

void RowStore::addListener(RowStoreListener* l) {
    listeners_.push_back(l);
}

void RowStore::removeListener(RowStoreListener* l) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

} // namespace lexora
