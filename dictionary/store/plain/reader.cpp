#include "dictionary/store/plain/reader.h"

namespace lexora::plain {

Connection::Connection(const std::string& path) : path_(path) {
    // One connection used from one thread: no need for the engine's per-call locking.
    const int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string why = engineFailureText(db_, rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw Failure(why, rc);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
}

Connection::~Connection() {
    sqlite3_close(db_);
}

Connection::Statement Connection::prepare(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &st, nullptr);
    if (rc != SQLITE_OK)
        throw Failure(engineFailureText(db_, rc), rc);
    return Statement(db_, st);
}

void Connection::Statement::fail(int rc) {
    // The connection keeps the step's error through the reset.
    sqlite3_reset(st_);
    throw Failure(engineFailureText(db_, rc), rc);
}

void Connection::exec(const char* sql) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw Failure(engineFailureText(db_, rc), rc);
}

bool Connection::inTransaction() const {
    return sqlite3_get_autocommit(db_) == 0;
}

FileHeader Connection::header() const {
    // Opening reads nothing yet: this is the first read of the file.
    const std::optional<std::string> head = readThroughConnection(db_, 0, kHeaderBytes);
    return head ? classifyHeader(*head) : FileHeader{};
}

} // namespace lexora::plain
