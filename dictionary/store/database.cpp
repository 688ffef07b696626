/*
 * Runs prepared statements and nested write transactions over whichever engine engineFor picks for
 * a path. A Statement forwards its binds, steps and reads to an engine cursor, while Database
 * counts the begins and ends of a save so that the outermost pair alone takes the lock and
 * commits. When another connection has committed, or a save is lost, Database tells its listeners
 * to read again and remembers the version they have seen. WriteScope and Transaction tie those
 * calls to a scope: the first commits what was written when an error leaves it, the second rolls
 * back.
 */
#include "dictionary/store/database.h"

#include "dictionary/atomic_file.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/file_trouble.h"
#include "dictionary/store/row.h"
#include "dictionary/store/utf8.h"
#include "dictionary/translate.h"

#ifdef LEXORA_POSTGRES
#include "dictionary/store/pg/pg_connection.h"
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <unistd.h>
#include <utility>

namespace lexora {

// ---- Statement ---------------------------------------------------------------

Statement::Statement(Database& db, const char* sql) {
    if (!db.isOpen())
        throw Error(lexora::tr("The dictionary database is not open."));
    cursor_ = db.engine().prepare(sql);
}

Statement::~Statement() = default;

// Like the other forwards here, this needs a cursor: a default-constructed or moved-from Statement
// has none, which operator bool tells.
void Statement::bindText(int index, const QString& value) {
    cursor_->bindText(index, value);
}

void Statement::bindUtf8(int index, QByteArrayView value) {
    cursor_->bindUtf8(index, value);
}

void Statement::bindInt(int index, qint64 value) {
    cursor_->bindInt(index, value);
}

void Statement::bindNull(int index) {
    cursor_->bindNull(index);
}

// Together with value(), this carries a column from one row to another without changing its type:
// the text "5" is bound as text, not as the integer 5.
void Statement::bindValue(int index, const EngineValue& v) {
    switch (v.type) {
    case EngineValue::Type::Null:
        cursor_->bindNull(index);
        break;
    case EngineValue::Type::Integer:
        cursor_->bindInt(index, v.integer);
        break;
    case EngineValue::Type::Real:
        cursor_->bindReal(index, v.real);
        break;
    case EngineValue::Type::Text:
        // Built from pointer and length, so that an empty text stays a non-null view; a null view
        // would be bound as NULL.
        cursor_->bindUtf8(index, QByteArrayView(v.bytes.constData(), v.bytes.size()));
        break;
    case EngineValue::Type::Blob:
        cursor_->bindBlob(index, QByteArrayView(v.bytes.constData(), v.bytes.size()));
        break;
    }
}

int Statement::run() {
    return cursor_->run();
}

bool Statement::step() {
    return cursor_->step();
}

void Statement::reset() {
    cursor_->reset();
}

bool Statement::isNull(int column) const {
    return cursor_->type(column) == EngineValue::Type::Null;
}

EngineValue::Type Statement::type(int column) const {
    return cursor_->type(column);
}

EngineValue Statement::value(int column, EngineValue::Type type) const {
    EngineValue v;
    v.type = type;
    switch (type) {
    case EngineValue::Type::Null:
        break;
    case EngineValue::Type::Integer:
        v.integer = cursor_->integer(column);
        break;
    case EngineValue::Type::Real:
        v.real = cursor_->real(column);
        break;
    case EngineValue::Type::Text:
    case EngineValue::Type::Blob: {
        const QByteArrayView bytes =
            type == EngineValue::Type::Text ? cursor_->utf8(column) : cursor_->blob(column);
        // The bytes are copied, since the cursor's view ends with the next step. An empty value,
        // for which an engine may hand back a null pointer, becomes an empty but non-null array
        // and so stays distinct from NULL.
        v.bytes = bytes.size() > 0 ? bytes.toByteArray() : QByteArray("", 0);
        break;
    }
    }
    return v;
}

qint64 Statement::integer(int column) const {
    return cursor_->integer(column);
}

QString Statement::text(int column) const {
    const QByteArrayView bytes = utf8(column);
    if (bytes.isNull())
        return QString();
    // Keeps an empty text apart from NULL: the literal gives an empty QString that is not null.
    return bytes.isEmpty() ? QStringLiteral("") : decodeUtf8(bytes);
}

QByteArrayView Statement::utf8(int column) const {
    return cursor_->utf8(column);
}

qint64 Statement::lastInsertId() const {
    return cursor_->lastInsertId();
}

// ---- Database ----------------------------------------------------------------

Database::Database() = default;

Database::~Database() {
    // Listeners still registered are called from here, so each must be alive or removed before the
    // Database goes.
    close();
}

Engine& Database::engine() const {
    // close() keeps the engine object, so a non-null engine_ does not mean an open connection;
    // isOpen() asks the engine too.
    if (!isOpen())
        throw Error(lexora::tr("The dictionary database is not open."));
    return *engine_;
}

void Database::open(const QString& path) {
    close();
    // The engine is opened in a local first: if that throws, engine_ and path_ still hold the
    // earlier, now closed, connection.
    std::unique_ptr<Engine> engine = engineFor(path);
    engine->open(path);
    engine_ = std::move(engine);
    path_ = path;
    readOnly_ = engine_->isReadOnly();
    // Tables read from now on are at least this new; a save that finds the
    // version changed reads them again.
    seenDataVersion_ = dataVersion();
}

Error readOnlyError(const QString& path, int engineCode) {
    // chopped(1) drops the last character of the description, its full stop, so that the clause
    // about the save continues the same sentence.
    return Error(
        describeFileTrouble(FileTrouble::ReadOnly, QDir::toNativeSeparators(path), {}).chopped(1) +
            lexora::tr("; nothing was saved."),
        engineCode);
}

void Database::requireWritable() const {
    if (!readOnly_)
        return;
    if (!engine_->isServer())
        throw readOnlyError(path_, engine_->readOnlyCode());
    // The engine gives its reason as a fragment; the capital and the full stop make it a sentence.
    QString why = engine_->refusalReason({});
    why[0] = why[0].toUpper();
    throw Error(why + u'.', engine_->readOnlyCode());
}

QString Database::displayName() const {
    if (engine_ && engine_->isOpen())
        return engine_->displayName();
#ifdef LEXORA_POSTGRES
    // Closed, a server is still named without its connection string.
    if (pg::isServerAddress(path_))
        return pg::describe(path_);
#endif
    return QDir::toNativeSeparators(path_);
}

void Database::close() {
    // The order matters: the running transaction is undone first, then listeners drop what they
    // made on the connection while it is still open, and the engine closes last.
    rollbackWrite();
    // Listeners are called from a copy, because one that removes itself during the call would
    // otherwise upset the loop.
    const auto listeners = listeners_;
    for (ChangeListener* l : listeners)
        l->connectionClosing();
    readOnly_ = false;
    if (engine_)
        engine_->close();
}

QString Database::refusalReason(const QString& why) const {
    return engine().refusalReason(why);
}

void Database::exec(const char* sql) {
    engine().exec(sql);
}

bool Database::inTransaction() const {
    return isOpen() && engine_->inTransaction();
}

// ---- Write transactions ------------------------------------------------------

qint64 Database::dataVersion() {
    return engine().changeStamp();
}

void Database::beginWrite() {
    if (!isOpen())
        throw Error(lexora::tr("The dictionary database is not open."));
    if (writeDepth_ > 0) {
        // Checked before the count goes up, so a refused join leaves the depth as it was and needs
        // no matching endWrite.
        checkInTransaction();
        ++writeDepth_;
        return;
    }
    requireWritable();
    engine_->beginWrite();
    // Set before listeners can be called: they then see writing() as true, and rollbackWrite,
    // which does nothing at depth 0, can undo the transaction if one of them throws.
    writeDepth_ = 1;
    try {
        checkForeignWrites();
    } catch (...) {
        // A WriteScope whose constructor throws never runs its destructor, so the lock has to be
        // given up here.
        rollbackWrite();
        throw;
    }
}

void Database::checkForeignWrites() {
    // Holding the write lock, no one else can commit until this transaction
    // ends: what is read now stays true for the whole save.
    const qint64 version = dataVersion();
    // The version is recorded after the listeners return. If one throws, the old number stays and
    // the next save tells them again.
    if (version != seenDataVersion_) {
        tellFileChanged();
        seenDataVersion_ = version;
    }
}

void Database::checkInTransaction() {
    // Some errors (a full disk, an I/O error) make the engine roll the whole
    // transaction back; a write after that would go to the file on its own.
    if (writeDepth_ > 0 && !engine_->inTransaction()) {
        throw Error(lexora::tr(
            "The database gave up the save after an earlier error; nothing of it was saved."));
    }
}

void Database::noteJoinedWrite(const QString& ifUndone) {
    if (writeDepth_ > 0)
        joinedWrites_ << ifUndone;
}

void Database::endWrite(const Error* cause) {
    // Depth is already 0 when rollbackWrite ended all levels at once; ends that arrive later from
    // inner scopes do nothing.
    if (writeDepth_ == 0)
        return;
    // Two nested saves go 0, 1, 2 on the way in; the first end leaves 1 and returns, the second
    // reaches 0 and goes on to commit.
    if (--writeDepth_ > 0)
        return;
    // Emptied before anything can throw, so the notes of this save never appear in the message of
    // the next.
    const QStringList joined = std::exchange(joinedWrites_, {});
    // One message of what the file holds: the cause told as a failure of a
    // save of which nothing was kept, then why, then what else went with it.
    const auto lostWith = [&](const QString& lost) {
        QStringList parts;
        if (cause)
            parts << cause->messageIfRolledBack();
        parts << lost << joined;
        return parts.join(u' ');
    };
    if (engine_->inTransaction()) {
        int code = 0;
        QString why;
        try {
            // With a cause given, a successful commit still returns normally; reporting the cause
            // is left to the caller.
            engine_->commit();
            return;
        } catch (const Error& e) {
            why = e.message();
            code = e.engineCode();
        }
        refreshAfterRollback();
        throw Error(lostWith(lexora::tr("The save could not be written to the file (%1); "
                                        "nothing of it was saved.")
                                 .arg(why)),
                    code);
    }
    // The engine rolled back already: memory holds writes the file lost.
    refreshAfterRollback();
    // No commit was tried here, so the code comes from the cause, or is 0 without one.
    throw Error(lostWith(lexora::tr(
                    "The database gave up the save after an error; nothing of it was saved.")),
                cause ? cause->engineCode() : 0);
}

void Database::rollbackWrite() noexcept {
    if (writeDepth_ == 0)
        return;
    // Ends every level at once, whatever the depth. Listeners are not told, so rows in memory that
    // took the undone writes stay as they are.
    writeDepth_ = 0;
    joinedWrites_.clear();
    if (engine_)
        engine_->rollback();
}

void Database::refreshAfterRollback() {
    try {
        tellFileChanged();
        seenDataVersion_ = dataVersion();
    } catch (const Error&) {
        // The file cannot be read either: keep the error that says why the
        // save failed; the next save tries again from a changed version.
        seenDataVersion_ = -1;
    }
}

void Database::tellFileChanged() {
    const auto listeners = listeners_;
    for (ChangeListener* l : listeners)
        l->fileChangedElsewhere();
}

void Database::addChangeListener(ChangeListener* l) {
    listeners_.push_back(l);
}

void Database::removeChangeListener(ChangeListener* l) {
    // Removes every entry for this listener; one that was never added changes nothing.
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

bool Database::catchUpWithOtherWriters() {
    // During a save beginWrite has already made this check. inTransaction() also covers a
    // transaction begun through exec(), which writeDepth_ does not count.
    if (!isOpen() || writing() || inTransaction())
        return false;
    // Read before the listeners are told: a commit that lands while they are reading gives a
    // different number and is found by the next call.
    const qint64 version = dataVersion();
    if (version == seenDataVersion_)
        return false;
    tellFileChanged();
    seenDataVersion_ = version;
    return true;
}

WriteScope::~WriteScope() {
    if (ended_)
        return;
    // Left by an error that is not the core's own: commit what was written,
    // as the failure rule asks, without throwing from a destructor.
    try {
        db_.endWrite();
    } catch (...) {
    }
}

void WriteScope::end() {
    // Without the flag the destructor would end a second begin. For a scope nested in another,
    // end() takes the depth from 2 to 1, and the destructor would take it to 0 and commit the
    // outer save too early.
    ended_ = true;
    db_.endWrite();
}

void WriteScope::endAfter(const Error& cause) {
    ended_ = true;
    db_.endWrite(&cause);
}

Transaction::Transaction(Database& db) : db_(db) {
    // A nested import could not keep its promise: its rollback would end all levels and undo the
    // enclosing save as well.
    if (db_.writing())
        throw Error(lexora::tr("An import cannot start while a save is running."));
    db_.beginWrite();
}

Transaction::~Transaction() {
    if (!finished_)
        db_.rollbackWrite();
}

void Transaction::commit() {
    // Set first, because by the time a failing commit throws, endWrite has already brought the
    // depth to 0 and nothing is left for the destructor to roll back.
    finished_ = true;
    db_.endWrite();
}

} // namespace lexora
