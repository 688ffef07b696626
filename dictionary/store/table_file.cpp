#include "dictionary/store/table_file.h"

#include "dictionary/lexora_error.h"
#include "dictionary/store/schema.h"
#include "dictionary/store/utf8.h"
#include "dictionary/translate.h"

namespace lexora {

namespace {

using Type = EngineValue::Type;

// The value memory holds for a column, as the engine would hold it.
EngineValue memoryValue(const Row& r, Column c) {
    EngineValue v;
    if (r.isNull(c))
        return v;
    switch (c) {
    case Column::Vag:
    case Column::Zvag: {
        v.type = Type::Text;
        v.bytes = encodeUtf8(r.key(c));
        break;
    }
    case Column::Tarjome:
        v.type = Type::Text;
        v.bytes = r.translationUtf8().toByteArray();
        break;
    case Column::Flaq:
    case Column::Cat:
        v.type = Type::Integer;
        v.integer = r.number(c);
        break;
    }
    return v;
}

} // namespace

TableFile::TableFile(Database& db, const QString& table, bool bilingual, bool deferred)
    : db_(&db), table_(table), bilingual_(bilingual), deferred_(deferred) {}

TableFile::~TableFile() = default;

void TableFile::attachTo(Database* db) {
    db_ = db;
    insert_.reset();
    update_.reset();
    delete_.reset();
    selectTranslation_.reset();
}

void TableFile::check() {
    schema::checkTable(*db_, table_);
}

QByteArray TableFile::sql(TableSql which) const {
    return db_->engine().tableSql(which, table_, bilingual_, deferred_);
}

qint64 TableFile::count() {
    Statement count(*db_, sql(TableSql::CountRows).constData());
    count.step();
    return count.integer(0);
}

void TableFile::readFirst(uint32_t rows, const std::function<void(const FileRow&)>& each) {
    {
        Statement st(*db_,
                     db_->engine().firstRowsSql(table_, bilingual_, deferred_, rows).constData());
        const FileRow row(st);
        while (st.step())
            each(row);
    }
    // Each of those rows sits on a page of its own; a megabyte of pages
    // the whole read, on another connection, will not ask for again.
    db_->engine().releaseMemory();
}

void TableFile::readAll(const std::function<void(const FileRow&)>& each, bool lightly) {
    // A whole-table read visits each page once: a full page cache would only
    // keep pages nobody reads again, and megabytes of memory the process
    // never gives back. The cache is emptied before the caller sorts and
    // packs what it read, the moment a load holds the most memory.
    struct WholeRead {
        Engine* engine = nullptr;
        ~WholeRead() {
            if (engine)
                engine->endWholeRead();
        }
    } wholeRead;
    if (lightly) {
        db_->engine().beginWholeRead();
        wholeRead.engine = &db_->engine();
    }
    Statement st(*db_, sql(TableSql::SelectRows).constData());
    const FileRow row(st);
    while (st.step())
        each(row);
}

EngineValue TableFile::readTranslation(qint64 id) {
    Statement& st = statement(selectTranslation_, sql(TableSql::SelectTranslation));
    st.bindInt(1, id);
    if (!st.step())
        throw Error(lexora::tr("%1: the entry is no longer in the file.").arg(table_));
    EngineValue v = st.value(0, st.type(0));
    st.reset();
    return v;
}

Statement& TableFile::statement(std::unique_ptr<Statement>& slot, const QByteArray& sql) {
    if (!slot)
        slot = std::make_unique<Statement>(*db_, sql.constData());
    slot->reset();
    return *slot;
}

int TableFile::bindStored(Statement& st, const Row& r, int first) const {
    const int columns = bilingual_ ? 5 : 3;
    for (int c = 0; c < columns; ++c) {
        const std::optional<EngineValue>* stored = r.stored() ? &r.stored()->column[c] : nullptr;
        st.bindValue(first++, stored && *stored ? **stored : memoryValue(r, Column(c)));
    }
    return first;
}

int TableFile::bindValues(Statement& st, const Row& r, int first) const {
    st.bindText(first++, r.key(Column::Vag));
    st.bindText(first++, r.key(Column::Zvag));
    st.bindUtf8(first++, r.translationUtf8());
    if (bilingual_) {
        for (const Column c : {Column::Flaq, Column::Cat}) {
            if (r.isNull(c))
                st.bindNull(first++);
            else
                st.bindInt(first++, r.number(c));
        }
    }
    return first;
}

int TableFile::runWrite(Statement& st) {
    db_->checkInTransaction();
    try {
        return st.run();
    } catch (const Error& e) {
        throw Error(table_ + QStringLiteral(": ") + db_->refusalReason(e.message()) + u'.',
                    e.engineCode());
    }
}

qint64 TableFile::insert(const Row& values) {
    Statement& st = statement(insert_, sql(TableSql::InsertRow));
    bindValues(st, values, 1);
    runWrite(st);
    return st.lastInsertId();
}

bool TableFile::update(qint64 id, const Row& original, const Row& values,
                       std::shared_ptr<const StoredValues>& kept) {
    Statement& st = statement(update_, sql(TableSql::UpdateRowIfUnchanged));
    const int columns = bilingual_ ? 5 : 3;
    StoredValues keptValues;
    for (int c = 0; c < columns; ++c) {
        const Column column = Column(c);
        const std::optional<EngineValue>* stored =
            original.stored() ? &original.stored()->column[c] : nullptr;
        // A column the edit left as memory showed it keeps what the file
        // holds: a headword's damaged bytes, a mark of -1.
        if (stored && *stored && values.sameValue(original, column)) {
            st.bindValue(c + 1, **stored);
            keptValues.column[c] = *stored;
        } else {
            st.bindValue(c + 1, memoryValue(values, column));
        }
    }
    kept =
        keptValues.empty() ? nullptr : std::make_shared<const StoredValues>(std::move(keptValues));
    const int next = columns + 1;
    st.bindInt(next, id);
    // Optimistic writing: the row must still hold what was read, as the file
    // holds it, or someone else changed it and this write would silently
    // undo their change.
    bindStored(st, original, next + 1);
    return runWrite(st) != 0;
}

bool TableFile::remove(qint64 id, const Row& original) {
    Statement& st = statement(delete_, sql(TableSql::DeleteRowIfUnchanged));
    st.bindInt(1, id);
    bindStored(st, original, 2);
    return runWrite(st) != 0;
}

} // namespace lexora
