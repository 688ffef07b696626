#pragma once

// Whether a database "path" names a PostgreSQL server rather than a file,
// without Qt or libpq: lexora-cli's quick path hands a server's address to
// the full program untouched, and pg::isServerAddress gives this same answer,
// so every program tells a server from a file alike.

#include <algorithm>
#include <iterator>
#include <string_view>

namespace lexora::plain {

// The keywords libpq takes in its key=value form (PQconndefaults), those of
// newer libpq releases included: a string that begins with one of them and an
// equals sign is a connection string.
inline constexpr std::string_view kServerKeywords[] = {
    "application_name",
    "channel_binding",
    "client_encoding",
    "connect_timeout",
    "dbname",
    "fallback_application_name",
    "gssdelegation",
    "gssencmode",
    "gsslib",
    "host",
    "hostaddr",
    "keepalives",
    "keepalives_count",
    "keepalives_idle",
    "keepalives_interval",
    "krbsrvname",
    "load_balance_hosts",
    "max_protocol_version",
    "min_protocol_version",
    "oauth_client_id",
    "oauth_client_secret",
    "oauth_issuer",
    "oauth_scope",
    "options",
    "passfile",
    "password",
    "port",
    "replication",
    "require_auth",
    "requirepeer",
    "scram_client_key",
    "scram_server_key",
    "service",
    "ssl_max_protocol_version",
    "ssl_min_protocol_version",
    "sslcert",
    "sslcertmode",
    "sslcompression",
    "sslcrl",
    "sslcrldir",
    "sslkey",
    "sslkeylogfile",
    "sslmode",
    "sslnegotiation",
    "sslpassword",
    "sslrootcert",
    "sslsni",
    "target_session_attrs",
    "tcp_user_timeout",
    "user",
};

inline constexpr bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A postgresql:// or postgres:// URI, or a key=value string whose first key
// is one of kServerKeywords ("host=…", "dbname=…", "service=…"), blanks
// around it allowed. A file whose name starts like that is given with its
// folder ("./host=a.mdb").
inline constexpr bool isServerAddress(std::string_view text) {
    while (!text.empty() && isAsciiSpace(text.front()))
        text.remove_prefix(1);
    if (text.starts_with("postgresql://") || text.starts_with("postgres://"))
        return true;
    size_t end = 0;
    while (end < text.size() && ((text[end] >= 'a' && text[end] <= 'z') ||
                                 (text[end] >= 'A' && text[end] <= 'Z') || text[end] == '_'))
        ++end;
    const std::string_view key = text.substr(0, end);
    text.remove_prefix(end);
    while (!text.empty() && isAsciiSpace(text.front()))
        text.remove_prefix(1);
    if (key.empty() || !text.starts_with('='))
        return false;
    return std::find(std::begin(kServerKeywords), std::end(kServerKeywords), key) !=
           std::end(kServerKeywords);
}

} // namespace lexora::plain
