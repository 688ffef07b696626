#include "dictionary/store/plain/pg_reader.h"

#include "dictionary/plain_text.h"
#include "dictionary/store/plain/server_sql.h"

#include <cstdlib>
#include <libpq-fe.h>
#include <utility>

namespace lexora::plain {

namespace {

[[noreturn]] void fail(const char* what) {
    throw Failure(std::string("the PostgreSQL server: ") + what, 0);
}

} // namespace

PgReadConnection::PgReadConnection(const std::string& connectionString) {
    // The keywords and values libpq takes, the string expanded as dbname.
    const bool timeoutGiven = std::getenv("PGCONNECT_TIMEOUT") != nullptr ||
                              connectionString.find("connect_timeout") != std::string::npos;
    const char* keys[] = {"dbname", "client_encoding", timeoutGiven ? nullptr : "connect_timeout",
                          nullptr};
    const char* values[] = {connectionString.c_str(), "UTF8", "10", nullptr};
    conn_ = PQconnectdbParams(keys, values, 1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        PQfinish(conn_);
        conn_ = nullptr;
        fail("cannot connect");
    }
    PGresult* r = PQexec(conn_, "SELECT value FROM lexora_meta WHERE key = 'folding'");
    const bool keyed = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 &&
                       std::atoll(PQgetvalue(r, 0, 0)) == kFoldingVersion;
    PQclear(r);
    if (!keyed) {
        PQfinish(conn_);
        conn_ = nullptr;
        fail("no dictionary keyed by this version's folding");
    }
}

PgReadConnection::~PgReadConnection() {
    PQfinish(conn_);
}

PgReadConnection::Statement PgReadConnection::prepare(const std::string& sql) {
    return Statement(conn_, serverSql(sql));
}

void PgReadConnection::exec(const char* sql) {
    // A snapshot is one state of the database for all its statements.
    if (std::string_view(sql) == "BEGIN")
        sql = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";
    PGresult* r = PQexec(conn_, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!ok)
        fail(PQerrorMessage(conn_));
}

bool PgReadConnection::inTransaction() const {
    return PQtransactionStatus(conn_) != PQTRANS_IDLE;
}

PgReadConnection::Statement::Statement(Statement&& other) noexcept
    : conn_(other.conn_), sql_(std::move(other.sql_)), values_(std::move(other.values_)),
      given_(std::move(other.given_)), result_(std::exchange(other.result_, nullptr)),
      row_(other.row_) {}

PgReadConnection::Statement::~Statement() {
    PQclear(result_);
}

void PgReadConnection::Statement::set(int index, std::string value) {
    if (index < 1)
        return;
    if (values_.size() < size_t(index)) {
        values_.resize(size_t(index));
        given_.resize(size_t(index));
    }
    values_[size_t(index) - 1] = std::move(value);
    given_[size_t(index) - 1] = true;
}

void PgReadConnection::Statement::bindText(int index, std::string_view value) {
    if (value.find('\0') != std::string_view::npos)
        fail("a NUL character cannot be sent");
    set(index, std::string(value));
}

void PgReadConnection::Statement::bindInt(int index, std::int64_t value) {
    set(index, std::to_string(value));
}

bool PgReadConnection::Statement::step() {
    if (!result_) {
        std::vector<const char*> params;
        for (size_t i = 0; i < values_.size(); ++i)
            params.push_back(given_[i] ? values_[i].c_str() : nullptr);
        result_ = PQexecParams(conn_, sql_.c_str(), int(params.size()), nullptr, params.data(),
                               nullptr, nullptr, 0);
        if (PQresultStatus(result_) != PGRES_TUPLES_OK)
            fail(PQerrorMessage(conn_));
        row_ = -1;
    }
    return ++row_ < PQntuples(result_);
}

std::string_view PgReadConnection::Statement::text(int column) const {
    if (PQgetisnull(result_, row_, column))
        return {};
    // A non-null view for an empty text, so that it is not taken for Null.
    return {PQgetvalue(result_, row_, column), size_t(PQgetlength(result_, row_, column))};
}

std::int64_t PgReadConnection::Statement::integer(int column) const {
    return std::atoll(PQgetvalue(result_, row_, column));
}

void PgReadConnection::Statement::reset() {
    PQclear(result_);
    result_ = nullptr;
    values_.clear();
    given_.clear();
}

} // namespace lexora::plain
