#pragma once

// A read-only connection to a dictionary on a PostgreSQL server for
// plain::TableReads, without Qt: what lexora-cli's quick path reads a server
// through. It only ever reads; anything it cannot do exactly as the full
// program would (no server, no dictionary, keys of another folding) is a
// Failure, and the quick path then hands the call to the full program,
// which says what is wrong in its own words.

#include "dictionary/store/plain/reader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace lexora::plain {

class PgReadConnection {
public:
    // Connects (with a connect timeout unless the string or the environment
    // gives one) and checks that the database holds a dictionary keyed by
    // the folding this program knows.
    explicit PgReadConnection(const std::string& connectionString);
    ~PgReadConnection();
    PgReadConnection(const PgReadConnection&) = delete;
    PgReadConnection& operator=(const PgReadConnection&) = delete;

    class Statement {
    public:
        Statement(Statement&&) noexcept;
        Statement& operator=(Statement&&) = delete;
        ~Statement();

        bool step();
        std::string_view text(int column) const;
        std::int64_t integer(int column) const;
        void bindText(int index, std::string_view value);
        void bindInt(int index, std::int64_t value);
        void reset();

    private:
        friend class PgReadConnection;
        Statement(pg_conn* conn, std::string sql) : conn_(conn), sql_(std::move(sql)) {}
        void set(int index, std::string value);

        pg_conn* conn_;
        std::string sql_;
        std::vector<std::string> values_;
        std::vector<bool> given_;
        pg_result* result_ = nullptr;
        int row_ = -1;
    };

    // SQL as TableReads writes it; its ?N parameters become $N.
    Statement prepare(const std::string& sql);
    void exec(const char* sql);
    bool inTransaction() const;

private:
    pg_conn* conn_ = nullptr;
};

} // namespace lexora::plain
