#pragma once

// Our SQL as a PostgreSQL server reads it. The statements written once for
// both engines use SQLite's forms: ?N (or ?) parameters, and the list's order
// "ORDER BY zvag COLLATE BINARY", byte order with Null first. On the server
// the parameters are $N, byte order is the "C" collation, and Null sorts
// last unless told: the list's order gets NULLS FIRST, which the server's
// (zvag NULLS FIRST, id) index gives directly. Text inside quotes is left
// as it is.

#include <string>
#include <string_view>

namespace lexora::plain {

inline std::string serverSql(std::string_view sql) {
    static constexpr std::string_view kListOrder = "ORDER BY zvag COLLATE BINARY";
    static constexpr std::string_view kBinary = "COLLATE BINARY";
    std::string out;
    out.reserve(sql.size() + 16);
    int next = 1;
    char quote = 0;
    for (size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            quote = c == quote ? 0 : quote;
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            size_t j = i + 1;
            while (j < sql.size() && sql[j] >= '0' && sql[j] <= '9')
                ++j;
            out += '$';
            out += j > i + 1 ? std::string(sql.substr(i + 1, j - i - 1)) : std::to_string(next++);
            i = j - 1;
        } else if (sql.substr(i, kListOrder.size()) == kListOrder) {
            out += "ORDER BY zvag COLLATE \"C\" NULLS FIRST";
            i += kListOrder.size() - 1;
        } else if (sql.substr(i, kBinary.size()) == kBinary) {
            out += "COLLATE \"C\"";
            i += kBinary.size() - 1;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace lexora::plain
