/*
 * Reads a dictionary on a PostgreSQL server through libpq, giving plain::TableReads the same
 * prepare, bind, step and column calls that the SQLite connection gives. The connection is opened
 * and its folding checked in the constructor, so an object that exists is ready to read. A
 * statement only collects its SQL and values; the first step sends both and keeps the whole
 * result, which later steps walk row by row. Every libpq call goes through one table of function
 * pointers, filled on first use, and failures are thrown as Failure.
 */
#include "dictionary/store/plain/pg_reader.h"

#include "dictionary/plain_text.h"
#include "dictionary/store/plain/server_sql.h"

#include <cstdlib>
#include <dlfcn.h>
#include <libpq-fe.h>
#include <optional>
#include <type_traits>
#include <utility>

namespace lexora::plain {

namespace {

// Engine code 0 stands in for SQLite's result code, which a server failure does not have. The text
// is copied into the exception, so a message owned by the connection may be passed.
[[noreturn]] void fail(const char* what) {
    throw Failure(std::string("the PostgreSQL server: ") + what, 0);
}

// libpq, loaded the first time a server is read: linked in, it and the
// libraries it needs would more than double the start of every lexora-cli
// call on a file.
struct Libpq {
    decltype(&::PQconnectdbParams) connectdbParams;
    decltype(&::PQstatus) status;
    decltype(&::PQfinish) finish;
    decltype(&::PQexec) exec;
    decltype(&::PQexecParams) execParams;
    decltype(&::PQresultStatus) resultStatus;
    decltype(&::PQntuples) ntuples;
    decltype(&::PQgetvalue) getvalue;
    decltype(&::PQgetisnull) getisnull;
    decltype(&::PQgetlength) getlength;
    decltype(&::PQclear) clear;
    decltype(&::PQerrorMessage) errorMessage;
    decltype(&::PQtransactionStatus) transactionStatus;
};

// The outcome of the first call is kept for the life of the process, a failed load included, so
// later calls never try again. The library is not unloaded, which keeps the pointers valid.
const Libpq& libpq() {
    static const std::optional<Libpq> loaded = []() -> std::optional<Libpq> {
        void* lib = ::dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return std::nullopt;
        bool all = true;
        const auto get = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, name));
            all = all && fn != nullptr;
        };
        Libpq l{};
        get(l.connectdbParams, "PQconnectdbParams");
        get(l.status, "PQstatus");
        get(l.finish, "PQfinish");
        get(l.exec, "PQexec");
        get(l.execParams, "PQexecParams");
        get(l.resultStatus, "PQresultStatus");
        get(l.ntuples, "PQntuples");
        get(l.getvalue, "PQgetvalue");
        get(l.getisnull, "PQgetisnull");
        get(l.getlength, "PQgetlength");
        get(l.clear, "PQclear");
        get(l.errorMessage, "PQerrorMessage");
        get(l.transactionStatus, "PQtransactionStatus");
        // One missing function rejects the whole table, so callers need not check single pointers.
        return all ? std::optional<Libpq>(l) : std::nullopt;
    }();
    if (!loaded)
        fail("libpq cannot be loaded");
    return *loaded;
}

} // namespace

PgReadConnection::PgReadConnection(const std::string& connectionString) {
    // The keywords and values libpq takes, the string expanded as dbname.
    const bool timeoutGiven = std::getenv("PGCONNECT_TIMEOUT") != nullptr ||
                              connectionString.find("connect_timeout") != std::string::npos;
    // libpq lets a later keyword override an earlier one, so UTF8 wins over an encoding in the
    // string. The default timeout would win likewise; when one is given, a null key ends the list
    // before it.
    const char* keys[] = {"dbname", "client_encoding", timeoutGiven ? nullptr : "connect_timeout",
                          nullptr};
    const char* values[] = {connectionString.c_str(), "UTF8", "10", nullptr};
    conn_ = libpq().connectdbParams(keys, values, 1);
    if (!conn_ || libpq().status(conn_) != CONNECTION_OK) {
        // The destructor does not run when a constructor throws, so the connection is closed here
        // first. PQfinish accepts null.
        libpq().finish(conn_);
        conn_ = nullptr;
        fail("cannot connect");
    }
    PGresult* r = libpq().exec(conn_, "SELECT value FROM lexora_meta WHERE key = 'folding'");
    // The order matters: the value is read only once the query is known to have given exactly one
    // row. A missing table or key thus counts as not keyed.
    const bool keyed = libpq().resultStatus(r) == PGRES_TUPLES_OK && libpq().ntuples(r) == 1 &&
                       std::atoll(libpq().getvalue(r, 0, 0)) == kFoldingVersion;
    libpq().clear(r);
    if (!keyed) {
        libpq().finish(conn_);
        conn_ = nullptr;
        fail("no dictionary keyed by this version's folding");
    }
}

PgReadConnection::~PgReadConnection() {
    libpq().finish(conn_);
}

// Nothing is sent yet, so a fault in the SQL shows at the first step. The statement borrows the
// connection and must not outlive it.
PgReadConnection::Statement PgReadConnection::prepare(const std::string& sql) {
    return Statement(conn_, serverSql(sql));
}

void PgReadConnection::exec(const char* sql) {
    // A snapshot is one state of the database for all its statements.
    if (std::string_view(sql) == "BEGIN")
        sql = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";
    PGresult* r = libpq().exec(conn_, sql);
    // Only commands without rows pass; a query that returns rows counts as a failure here.
    const bool ok = libpq().resultStatus(r) == PGRES_COMMAND_OK;
    libpq().clear(r);
    if (!ok)
        fail(libpq().errorMessage(conn_));
}

bool PgReadConnection::inTransaction() const {
    // A transaction that has failed but is still open counts too, so Snapshot starts none inside
    // it.
    return libpq().transactionStatus(conn_) != PQTRANS_IDLE;
}

// The result is taken from the other statement, so that only one of the two clears it.
PgReadConnection::Statement::Statement(Statement&& other) noexcept
    : conn_(other.conn_), sql_(std::move(other.sql_)), values_(std::move(other.values_)),
      given_(std::move(other.given_)), result_(std::exchange(other.result_, nullptr)),
      row_(other.row_) {}

PgReadConnection::Statement::~Statement() {
    libpq().clear(result_);
}

void PgReadConnection::Statement::set(int index, std::string value) {
    if (index < 1)
        return;
    // Binding index 3 first makes three slots; 1 and 2 stay not given and go out as Null.
    if (values_.size() < size_t(index)) {
        values_.resize(size_t(index));
        given_.resize(size_t(index));
    }
    values_[size_t(index) - 1] = std::move(value);
    given_[size_t(index) - 1] = true;
}

// Parameters are sent as C strings, which would end at the first NUL and silently match a shorter
// text.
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
        // No types are named, so the server infers them; the final 0 asks for results as text,
        // which integer() parses.
        result_ = libpq().execParams(conn_, sql_.c_str(), int(params.size()), nullptr,
                                     params.data(), nullptr, nullptr, 0);
        if (libpq().resultStatus(result_) != PGRES_TUPLES_OK)
            fail(libpq().errorMessage(conn_));
        row_ = -1;
    }
    // From -1 the first step lands on row 0; with two rows, the third step gives false.
    return ++row_ < libpq().ntuples(result_);
}

std::string_view PgReadConnection::Statement::text(int column) const {
    if (libpq().getisnull(result_, row_, column))
        return {};
    // A non-null view for an empty text, so that it is not taken for Null.
    return {libpq().getvalue(result_, row_, column),
            size_t(libpq().getlength(result_, row_, column))};
}

std::int64_t PgReadConnection::Statement::integer(int column) const {
    return std::atoll(libpq().getvalue(result_, row_, column));
}

// Bound values go as well as the result, unlike SQLite's reset, so each must be bound again before
// the next step. Views from text() end here.
void PgReadConnection::Statement::reset() {
    libpq().clear(result_);
    result_ = nullptr;
    values_.clear();
    given_.clear();
}

} // namespace lexora::plain
