/*
 * Wraps one libpq session: it turns a connection string into a live connection, sends statements
 * with bound text parameters, and turns libpq's failures into exceptions. The Connection
 * constructor collects the passwords written in the string, checks that libpq can parse it,
 * connects and then lets afterConnect() set the session up. exec() and execPrepared() both go
 * through run(), which hands a bad result to fail(), where a broken connection is told apart from
 * a refused statement. The statement texts and channel names are kept on the client, so
 * reconnect() can restore them in a new session, while the record of what is already prepared
 * starts afresh. Transaction ties begin, commit and rollback to a scope.
 */
#include "dictionary/store/pg/pg_connection.h"

#include "dictionary/store/plain/server_address.h"
#include "dictionary/translate.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <libpq-fe.h>
#include <poll.h>

using namespace Qt::StringLiterals;

namespace lexora::pg {

namespace {

// Matched case by case, capitals included. The two cannot both match one string, since they part
// at the ninth character ("q" against ":"), so their order does not matter.
constexpr QStringView kUriPrefixes[] = {u"postgresql://", u"postgres://"};

bool isUri(QStringView text) {
    return std::any_of(std::begin(kUriPrefixes), std::end(kUriPrefixes),
                       [&](QStringView prefix) { return text.startsWith(prefix); });
}

// What libpq itself treats as a connection string rather than a database
// name when it expands one: a URI, or anything with an equals sign.
bool isConnectionString(QStringView text) {
    return isUri(text) || text.contains(u'=');
}

struct OptionsFree {
    void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};
using Options = std::unique_ptr<PQconninfoOption, OptionsFree>;

// libpq's parse of the string; null, with its reason, when it has none.
Options parse(const QByteArray& utf8, QString* reason) {
    // libpq allocates this text only when the parse fails, and it stays null if memory ran out,
    // hence the fallback wording below. It has to go back through PQfreemem, which also takes
    // null.
    char* message = nullptr;
    Options options(PQconninfoParse(utf8.constData(), &message));
    if (!options && reason)
        *reason = message ? QString::fromUtf8(message).trimmed() : QStringLiteral("out of memory");
    PQfreemem(message);
    return options;
}

// Gives an empty string alike for an unknown keyword, a keyword the string did not set and null
// options, so callers test only isEmpty(). The array ends at the entry whose keyword is null.
QString option(const Options& options, const char* keyword) {
    for (const PQconninfoOption* o = options.get(); o && o->keyword; ++o)
        if (qstrcmp(o->keyword, keyword) == 0)
            return o->val ? QString::fromUtf8(o->val) : QString();
    return {};
}

// The password however it was written in the string, read without libpq so
// that it is found even where libpq's parse fails (whose message may then
// quote it): the URI's user info and its ?password=, and password=… in the
// key=value form, each as written and decoded.
QStringList writtenPasswords(QStringView text) {
    QStringList found;
    // Both forms are kept because an error text may quote either one; a password without escapes
    // is stored once. Empty strings are left out because scrubbed() would otherwise replace the
    // empty match between all characters of a message.
    const auto add = [&](const QString& written, const QString& decoded) {
        for (const QString& s : {written, decoded})
            if (!s.isEmpty() && !found.contains(s))
                found << s;
    };
    const QString trimmed = text.trimmed().toString();
    for (QStringView prefix : kUriPrefixes) {
        if (!trimmed.startsWith(prefix))
            continue;
        // libpq's own rule: the user info ends at the first '@' met before
        // any '/'.
        const QString rest = trimmed.mid(prefix.size());
        // With "ann:s%21x@db/words" the scan stops at the '@' at index 9, the user info is
        // "ann:s%21x", and both "s%21x" and "s!x" are recorded. If a '/' or the end comes first,
        // there is no user info to read.
        qsizetype end = 0;
        while (end < rest.size() && rest[end] != u'@' && rest[end] != u'/')
            ++end;
        if (end < rest.size() && rest[end] == u'@') {
            const QString userInfo = rest.left(end);
            // The first colon divides user from password, so a password may hold colons itself:
            // "ann:a:b" gives "a:b".
            const qsizetype colon = userInfo.indexOf(u':');
            if (colon >= 0) {
                const QString written = userInfo.mid(colon + 1);
                add(written, QUrl::fromPercentEncoding(written.toUtf8()));
            }
        }
        // The '?' or '&' must stand right before the word, so a longer key that merely ends in
        // "password" is not taken for this one.
        static const QRegularExpression query(QStringLiteral("[?&]password=([^&]*)"));
        for (auto it = query.globalMatch(rest); it.hasNext();) {
            const QString written = it.next().captured(1);
            add(written, QUrl::fromPercentEncoding(written.toUtf8()));
        }
    }
    // The closing quote is optional, so that a password whose quote was never closed is still
    // found. An unquoted value runs to the next white space that no backslash escapes. The pattern
    // is tried on URIs too.
    static const QRegularExpression keyValue(
        QStringLiteral(R"((?:^|\s)password\s*=\s*('(?:[^'\\]|\\.)*'?|(?:[^\s\\]|\\.)+))"));
    for (auto it = keyValue.globalMatch(trimmed); it.hasNext();) {
        // For password='a\'b' the written form is 'a\'b' with its quotes; taking the quotes off
        // leaves a\'b, and dropping the backslash gives a'b. A lone quote ends up empty and only
        // its written form is added.
        QString written = it.next().captured(1);
        QString value = written;
        if (value.startsWith(u'\''))
            value = value.mid(1, value.endsWith(u'\'') && value.size() > 1 ? value.size() - 2 : -1);
        static const QRegularExpression escaped(QStringLiteral(R"(\\(.))"));
        value.replace(escaped, QStringLiteral("\\1"));
        add(written, value);
    }
    return found;
}

// Host, port and database as "host[:port]/database".
QString describeParts(QString host, const QString& port, const QString& database) {
    // A host with a colon is taken for an IPv6 address and gets brackets, so that its colons do
    // not run into the port: "::1", "5433" and "words" give "[::1]:5433/words". A slash means a
    // socket folder and a comma a list of hosts, and both stay as they are.
    if (host.isEmpty())
        host = lexora::tr("the local server");
    else if (host.contains(u':') && !host.contains(u'/') && !host.contains(u','))
        host = u'[' + host + u']';
    QString text = host;
    if (!port.isEmpty() && port != u"5432")
        text += u':' + port;
    if (!database.isEmpty())
        text += u'/' + database;
    return text;
}

// libpq's text for a failed connection, in one line: the prefix naming the
// socket or address goes when it is the only one (the description names the
// server), the severity labels go, and the lines become sentences.
QString reasonOf(const char* message) {
    QString text = QString::fromUtf8(message).trimmed();
    static const QRegularExpression prefix(QStringLiteral(
        R"(connection to server (?:on socket "[^"]*"|at "[^"]*"(?: \([^)]*\))?, port \d+) failed: )"));
    // With several hosts or addresses tried, libpq reports each under its own prefix. These stay
    // then, as they alone tell which reason belongs to which attempt.
    if (text.count(prefix) == 1)
        text.remove(prefix);
    static const QRegularExpression severity(QStringLiteral(R"(\b(?:FATAL|ERROR):\s+)"));
    text.remove(severity);
    QStringList lines;
    for (QString line : text.split(u'\n', Qt::SkipEmptyParts)) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // The mark between two lines depends on how the next one starts: "Connection refused"
        // followed by "Is the server running?" becomes "Connection refused. Is the server
        // running?", while a line starting in lower case is joined with a semicolon.
        if (!lines.isEmpty() && !lines.last().endsWith(u'.') && !lines.last().endsWith(u'?'))
            lines.last() += line[0].isUpper() ? u"."_s : u";"_s;
        lines << line;
    }
    return lines.join(u' ');
}

// Longer secrets go first because one may contain another: with "ab" and "abcd", replacing "ab"
// first would turn "abcd" into "***cd" and show its end.
QString scrubbed(QString text, const QStringList& secrets) {
    QStringList longestFirst = secrets;
    std::sort(longestFirst.begin(), longestFirst.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& secret : longestFirst)
        text.replace(secret, QStringLiteral("***"));
    return text;
}

// Null results and fields the server did not send both read as empty, so fail() can ask for fields
// even when libpq returned no result at all.
QString field(const PGresult* result, int code) {
    const char* value = result ? PQresultErrorField(result, code) : nullptr;
    return value ? QString::fromUtf8(value).trimmed() : QString();
}

// Takes the place of libpq's default processor, which prints notices and warnings to stderr.
void ignoreNotice(void*, const char*) {}

} // namespace

bool isServerAddress(QStringView text) {
    // The quick path's check, so that both programs take the same strings
    // for a server; a test holds its keywords to libpq's.
    return plain::isServerAddress(text.toUtf8().toStdString());
}

// Where libpq can parse the string its reading decides, and that parse fills in no defaults, so a
// password from the environment does not count. The pattern search is used only where there is no
// such parse.
bool holdsPassword(QStringView connectionString) {
    const QString trimmed = connectionString.trimmed().toString();
    if (isConnectionString(trimmed))
        if (const Options options = parse(trimmed.toUtf8(), nullptr))
            return !option(options, "password").isEmpty();
    return !writtenPasswords(trimmed).isEmpty();
}

QString passwordWarning() {
    return lexora::tr(
        "The connection string holds a password, which other users of this computer can "
        "see in the list of running programs and which stays in the shell's history. Keep "
        "the password in ~/.pgpass instead (a line host:port:database:user:password, in a "
        "file only you may read) and leave it out of the connection string");
}

// Starts from the environment variables libpq falls back on and lets the string override them.
// With PGHOST=db1 and "dbname=words port=5433" the result is "db1:5433/words". Text that is no
// connection string is taken as a database name.
QString describe(QStringView connectionString) {
    const QString trimmed = connectionString.trimmed().toString();
    const auto env = [](const char* name) { return QString::fromLocal8Bit(qgetenv(name)); };
    QString host = env("PGHOST"), port = env("PGPORT"), database = env("PGDATABASE");
    if (isConnectionString(trimmed)) {
        const Options options = parse(trimmed.toUtf8(), nullptr);
        if (!options)
            return lexora::tr("the server the connection string names");
        for (const auto& [keyword, value] :
             {std::pair{"host", &host}, {"port", &port}, {"dbname", &database}}) {
            // A keyword given with an empty value does not hide the environment's value.
            const QString given = option(options, keyword);
            if (!given.isEmpty())
                *value = given;
        }
        // The numeric address is shown only when neither the string nor PGHOST names a host.
        if (host.isEmpty())
            host = option(options, "hostaddr");
    } else if (!trimmed.isEmpty()) {
        database = trimmed;
    }
    return describeParts(host, port, database);
}

// Value

Value::Value(QStringView text) {
    // Null leaves bytes_ unset and is sent as SQL NULL; an empty but non-null text goes on and is
    // sent as an empty string.
    if (text.isNull())
        return;
    // Positions in the messages count UTF-16 units from 1, so a NUL right after "a" is reported at
    // 2.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isNull())
            throw Error(lexora::tr("The text holds a NUL character (at %1), which the "
                                   "PostgreSQL server cannot store")
                            .arg(i + 1));
        // A proper pair is stepped over as a whole, so that its low half is not mistaken for a
        // lone surrogate by the check below.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            throw Error(lexora::tr("The text holds half of a surrogate pair (at %1), "
                                   "which is not a character")
                            .arg(i + 1));
    }
    bytes_ = text.toUtf8();
}

// Takes the bytes as they are, without the constructor's checks. They are sent as a
// zero-terminated string, so the caller answers for valid UTF-8 with no zero byte inside. Null
// bytes become SQL NULL.
Value Value::utf8(const QByteArray& bytes) {
    Value value;
    if (!bytes.isNull())
        value.bytes_ = bytes;
    return value;
}

// Result

void Result::Clear::operator()(pg_result* result) const {
    PQclear(result);
}

Result::Result(pg_result* result) : result_(result) {}

// A default-constructed Result holds nothing and counts as having no rows and no columns.
int Result::rows() const {
    return result_ ? PQntuples(result_.get()) : 0;
}

int Result::columns() const {
    return result_ ? PQnfields(result_.get()) : 0;
}

bool Result::isNull(int row, int column) const {
    return PQgetisnull(result_.get(), row, column) != 0;
}

// Copies the bytes, so the value may outlive the Result, unlike what view() returns.
QByteArray Result::utf8(int row, int column) const {
    if (isNull(row, column))
        return {};
    return QByteArray(PQgetvalue(result_.get(), row, column),
                      PQgetlength(result_.get(), row, column));
}

QByteArrayView Result::view(int row, int column) const {
    if (isNull(row, column))
        return {};
    return {PQgetvalue(result_.get(), row, column), PQgetlength(result_.get(), row, column)};
}

unsigned Result::typeOf(int column) const {
    return PQftype(result_.get(), column);
}

QString Result::text(int row, int column) const {
    if (isNull(row, column))
        return {};
    const QString value = QString::fromUtf8(PQgetvalue(result_.get(), row, column),
                                            PQgetlength(result_.get(), row, column));
    // An empty value is still a value, not Null.
    return value.isNull() ? QStringLiteral("") : value;
}

// SQL NULL throws as well: it reads as empty bytes, which do not convert to a number. Callers that
// expect NULL must ask isNull() first.
qint64 Result::integer(int row, int column) const {
    bool ok = false;
    const qint64 value = utf8(row, column).toLongLong(&ok);
    if (!ok)
        throw Error(QStringLiteral("The server's answer holds \"%1\" where a whole number belongs")
                        .arg(text(row, column)));
    return value;
}

// In text form the server writes booleans as "t" and "f"; anything else, SQL NULL included,
// throws.
bool Result::boolean(int row, int column) const {
    const QByteArray value = utf8(row, column);
    if (value != "t" && value != "f")
        throw Error(QStringLiteral("The server's answer holds \"%1\" where true or false belongs")
                        .arg(QString::fromUtf8(value)));
    return value == "t";
}

// libpq gives the count as text, and an empty one for statements that change no rows, which
// converts to 0.
qint64 Result::affectedRows() const {
    return result_ ? QByteArray(PQcmdTuples(result_.get())).toLongLong() : 0;
}

QByteArray Result::commandTag() const {
    return result_ ? QByteArray(PQcmdStatus(result_.get())) : QByteArray();
}

// Connection

void Connection::Finish::operator()(pg_conn* conn) const {
    PQfinish(conn);
}

// If this throws after conn_ was set, the member's deleter still closes the connection, although
// ~Connection() does not run for a half-built object.
Connection::Connection(const QString& connectionString, int connectTimeoutSeconds) {
    const QString trimmed = connectionString.trimmed();
    const QByteArray utf8 = trimmed.toUtf8();
    // Filled before anything can fail, because scrub() relies on it for the error texts below.
    secrets_ = writtenPasswords(trimmed);
    description_ = describe(trimmed);
    if (isConnectionString(trimmed)) {
        // Parsed here first, so that a string libpq cannot read is named as
        // such rather than as a server that cannot be reached.
        QString reason;
        const Options options = parse(utf8, &reason);
        if (!options) {
            // libpq quotes the part it stumbled on, which may be a piece of a
            // password our own reading took for something else ("password=
            // two words"): with a password about, the quotes go.
            if (!secrets_.isEmpty() || trimmed.contains(u"password"_s, Qt::CaseInsensitive)) {
                static const QRegularExpression quoted(u"\"[^\"]*\""_s);
                reason.replace(quoted, u"\"…\""_s);
            }
            throw PgError(
                scrub(lexora::tr("The PostgreSQL connection string is not valid: %1").arg(reason)),
                {}, false);
        }
        // Adds libpq's own reading of the password in case it differs from the forms found by
        // pattern.
        const QString password = option(options, "password");
        if (!password.isEmpty() && !secrets_.contains(password))
            secrets_ << password;
    }

    // Array entries before the expanded string are defaults it may override;
    // those after it override the string.
    const QByteArray timeout = QByteArray::number(std::max(connectTimeoutSeconds, 1));
    // These arrays hold bare pointers, so timeout and utf8 must live until PQconnectdbParams has
    // returned.
    std::vector<const char*> keywords, values;
    // An explicit parameter would win over the environment variable, so none is passed when the
    // user has set one. The lower bound of 1 matters because libpq takes zero or less as waiting
    // without end.
    if (qEnvironmentVariableIsEmpty("PGCONNECT_TIMEOUT")) {
        keywords.push_back("connect_timeout");
        values.push_back(timeout.constData());
    }
    // Over TCP, a server that vanishes without closing the connection (a
    // network gone) is noticed in about two minutes instead of the system's
    // quarter of an hour; a Unix socket ignores these.
    for (const auto& [keyword, value] : {std::pair{"keepalives_idle", "60"},
                                         {"keepalives_interval", "10"},
                                         {"keepalives_count", "6"},
                                         {"tcp_user_timeout", "120000"}}) {
        // The numbers agree with each other: 60 s idle plus 6 probes 10 s apart make 120 s, the
        // same as the 120000 ms allowed for sent data to be acknowledged.
        keywords.push_back(keyword);
        values.push_back(value);
    }
    // As a fallback it gives way to an application name set in the string or in PGAPPNAME.
    keywords.push_back("fallback_application_name");
    values.push_back("lexora");
    keywords.push_back("dbname");
    values.push_back(utf8.constData());
    keywords.push_back("client_encoding");
    values.push_back("UTF8");
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    // The final 1 tells libpq to expand "dbname" when it holds a whole connection string. An empty
    // string is skipped, and libpq then uses its defaults.
    conn_.reset(PQconnectdbParams(keywords.data(), values.data(), 1));
    if (!conn_)
        throw PgError(lexora::tr("Cannot connect to the PostgreSQL server %1: out of memory")
                          .arg(description_),
                      {}, true);
    if (PQstatus(conn_.get()) != CONNECTION_OK)
        failToConnect();
    afterConnect();
}

Connection::~Connection() = default;

// Replaces the description guessed from the string with the host, port and database libpq really
// tried, which can differ when there are several hosts or a service entry. When libpq reports no
// host, the earlier description stays.
void Connection::failToConnect() {
    const char* host = PQhost(conn_.get());
    if (host && *host)
        description_ =
            describeParts(QString::fromUtf8(host), QString::fromUtf8(PQport(conn_.get())),
                          QString::fromUtf8(PQdb(conn_.get())));
    throw PgError(scrub(lexora::tr("Cannot connect to the PostgreSQL server %1: %2")
                            .arg(description_, reasonOf(PQerrorMessage(conn_.get())))),
                  {}, true);
}

// Runs after both the first connect and a reconnect, so whatever belongs to a server session has
// to be set up here.
void Connection::afterConnect() {
    PGconn* conn = conn_.get();
    PQsetNoticeProcessor(conn, ignoreNotice, nullptr);
    description_ = describeParts(QString::fromUtf8(PQhost(conn)), QString::fromUtf8(PQport(conn)),
                                 QString::fromUtf8(PQdb(conn)));
    // A server or role setting cannot change what the connection asked for,
    // but a proxy in between might: check rather than trust.
    if (PQclientEncoding(conn) != pg_char_to_encoding("UTF8") &&
        PQsetClientEncoding(conn, "UTF8") != 0)
        throw PgError(
            lexora::tr("The PostgreSQL server %1 does not accept UTF-8 text").arg(description_), {},
            false);
    // Prepared statements die with their session. Clearing the set makes execPrepared() prepare
    // each one again on its next use.
    preparedNow_.clear();
    // Iterates over a copy because listen() inserts into channels_ while the loop runs.
    const QSet<QString> channels = channels_;
    for (const QString& channel : channels)
        listen(channel);
}

QString Connection::scrub(QString text) const {
    return scrubbed(std::move(text), secrets_);
}

QString Connection::user() const {
    return QString::fromUtf8(PQuser(conn_.get()));
}

int Connection::backendPid() const {
    return PQbackendPID(conn_.get());
}

int Connection::serverVersion() const {
    return PQserverVersion(conn_.get());
}

Result Connection::exec(const char* sql, std::initializer_list<Value> params) {
    return run(sql, nullptr, std::vector<Value>(params));
}

Result Connection::exec(const char* sql, const std::vector<Value>& params) {
    return run(sql, nullptr, params);
}

// PQexec accepts several statements in one string, which the parameterised call in run() does not.
// It stops at the first error and returns only the last result, so earlier rows are dropped.
void Connection::execScript(const char* sql) {
    const bool inTransactionBefore = inTransaction();
    PGresult* result = PQexec(conn_.get(), sql);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
        fail(result, false, inTransactionBefore);
    PQclear(result);
}

// Only stores the text; nothing is sent, so a mistake in the SQL shows up at the first
// execPrepared().
void Connection::prepare(const QByteArray& name, const QByteArray& sql) {
    statements_[name] = sql;
    preparedNow_.remove(name);
}

Result Connection::execPrepared(const QByteArray& name, std::initializer_list<Value> params) {
    return execPrepared(name, std::vector<Value>(params));
}

Result Connection::execPrepared(const QByteArray& name, const std::vector<Value>& params) {
    const auto statement = statements_.find(name);
    if (statement == statements_.end())
        throw Error(
            QStringLiteral("No statement named %1 was prepared").arg(QString::fromUtf8(name)));
    // Costs one extra round trip at the first use in a session. The name is added only after the
    // server accepted the statement, so a failed attempt is tried again next time.
    if (!preparedNow_.contains(name)) {
        const bool inTransactionBefore = inTransaction();
        PGresult* result =
            PQprepare(conn_.get(), name.constData(), statement->second.constData(), 0, nullptr);
        if (!result || PQresultStatus(result) != PGRES_COMMAND_OK)
            fail(result, false, inTransactionBefore);
        PQclear(result);
        preparedNow_.insert(name);
    }
    return run(nullptr, &name, params);
}

// Uses preparedName when it is given and sql otherwise. The pointers collected here point into
// params, which must stay unchanged until the call returns. Types are left to the server to infer,
// and values and results travel as text.
Result Connection::run(const char* sql, const QByteArray* preparedName,
                       const std::vector<Value>& params, bool committing) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const Value& value : params)
        values.push_back(value.data());
    const int count = static_cast<int>(values.size());
    // Asked before sending, because once the connection breaks libpq no longer knows the
    // transaction state, and fail() needs it to say what was lost.
    const bool inTransactionBefore = inTransaction();
    PGresult* result = preparedName ? PQexecPrepared(conn_.get(), preparedName->constData(), count,
                                                     values.data(), nullptr, nullptr, 0)
                                    : PQexecParams(conn_.get(), sql, count, nullptr, values.data(),
                                                   nullptr, nullptr, 0);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
        fail(result, committing, inTransactionBefore);
    return Result(result);
}

// Takes over the result and frees it as the exception leaves, so callers must not clear it on this
// path. The fields are copied into strings before that.
void Connection::fail(pg_result* result, bool committing, bool inTransactionBefore) {
    Result owned(result);
    const QString sqlState = field(result, PG_DIAG_SQLSTATE);
    QString reason = field(result, PG_DIAG_MESSAGE_PRIMARY);
    if (isLost()) {
        // The first line says why; libpq's guesses after it ("this probably
        // means the server terminated abnormally") are often wrong.
        static const QRegularExpression sentenceEnd(u"[.;] "_s);
        // "server closed the connection unexpectedly. This probably means…" is cut at the first
        // full stop or semicolon followed by a space, leaving "server closed the connection
        // unexpectedly".
        if (reason.isEmpty())
            reason = reasonOf(PQerrorMessage(conn_.get())).section(sentenceEnd, 0, 0);
        QString message;
        // Checked before the open transaction, as a commit also happens inside one: here the
        // outcome is unknown, whereas before a commit the loss surely undid the work.
        if (committing)
            message = lexora::tr("The connection to the PostgreSQL server %1 broke while "
                                 "committing (%2); whether the server saved the transaction "
                                 "is not known");
        else if (inTransactionBefore)
            message = lexora::tr("The connection to the PostgreSQL server %1 was lost (%2); "
                                 "nothing of the open transaction was saved");
        else
            message = lexora::tr("The connection to the PostgreSQL server %1 was lost (%2)");
        // Both texts are filled in by one arg() call, so a "%2" that happens to stand in the
        // description is not taken for a placeholder.
        throw PgError(scrub(message.arg(description_, reason)), sqlState, true);
    }
    if (reason.isEmpty())
        reason = reasonOf(PQerrorMessage(conn_.get()));
    const QString detail = field(result, PG_DIAG_MESSAGE_DETAIL);
    if (!detail.isEmpty())
        reason += QStringLiteral(" (%1)").arg(detail);
    QString message;
    if (sqlState == u"42501")
        message = lexora::tr("The PostgreSQL server %1 does not allow the user %2 this: %3")
                      .arg(description_, user(), reason);
    else if (sqlState == u"25006")
        message =
            lexora::tr("The PostgreSQL database %1 is read-only: %2").arg(description_, reason);
    else
        message = lexora::tr("The PostgreSQL server %1 refused the statement: %2")
                      .arg(description_, reason);
    throw PgError(scrub(message), sqlState, false);
}

void Connection::begin() {
    // The server answers a second BEGIN with a mere warning, which ignoreNotice() would drop, and
    // the inner commit would then end the outer transaction.
    if (inTransaction())
        throw Error(QStringLiteral("A transaction is already open on %1").arg(description_));
    run("BEGIN", nullptr, {});
}

void Connection::commit() {
    // The last argument changes no SQL; it only makes fail() report an unknown outcome if the
    // connection breaks now.
    const Result result = run("COMMIT", nullptr, {}, true);
    // The server answers COMMIT of a failed transaction with ROLLBACK and no
    // error.
    if (result.commandTag() == "ROLLBACK")
        throw PgError(lexora::tr("The PostgreSQL server %1 rolled the transaction back "
                                 "because a statement in it had failed; nothing of it was "
                                 "saved")
                          .arg(description_),
                      QStringLiteral("25P02"), false);
}

// A connection that breaks during the ROLLBACK itself is also passed over in silence, so fail() is
// reached only when the server is still there and refused.
void Connection::rollback() {
    if (isLost())
        return;
    PGresult* result = PQexec(conn_.get(), "ROLLBACK");
    const bool ok = result && PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!ok && !isLost())
        fail(result, false, true);
    PQclear(result);
}

// A failed transaction still counts as open, since it needs a ROLLBACK before other statements are
// accepted. A broken connection counts as having none.
bool Connection::inTransaction() const {
    const PGTransactionStatusType status = PQtransactionStatus(conn_.get());
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

void Connection::advisoryXactLock(qint64 key) {
    // Without an open transaction the lock would be released as soon as the SELECT itself ended,
    // and the caller would go on without it.
    if (!inTransaction())
        throw Error(QStringLiteral("An advisory lock for the transaction needs an open one"));
    exec("SELECT pg_advisory_xact_lock($1::bigint)", {key});
}

bool Connection::tryAdvisoryXactLock(qint64 key) {
    if (!inTransaction())
        throw Error(QStringLiteral("An advisory lock for the transaction needs an open one"));
    return exec("SELECT pg_try_advisory_xact_lock($1::bigint)", {key}).boolean(0, 0);
}

// Quoting also keeps capitals: an unquoted name is folded to lower case, while notify() passes its
// channel exactly as written, and the two would no longer meet.
void Connection::listen(const QString& channel) {
    // LISTEN takes a name, not a value: quoted as an identifier, never bound.
    const QByteArray name = channel.toUtf8();
    char* quoted = PQescapeIdentifier(conn_.get(), name.constData(), size_t(name.size()));
    if (!quoted)
        throw PgError(scrub(lexora::tr("Cannot listen to %1 on %2: %3")
                                .arg(channel, description_, reasonOf(PQerrorMessage(conn_.get())))),
                      {}, isLost());
    const QByteArray sql = "LISTEN " + QByteArray(quoted);
    PQfreemem(quoted);
    run(sql.constData(), nullptr, {});
    // Added only after the server accepted the LISTEN, so a refused channel is not asked for again
    // at each reconnect.
    channels_.insert(channel);
}

void Connection::unlisten(const QString& channel) {
    const QByteArray name = channel.toUtf8();
    char* quoted = PQescapeIdentifier(conn_.get(), name.constData(), size_t(name.size()));
    if (!quoted)
        return;
    const QByteArray sql = "UNLISTEN " + QByteArray(quoted);
    PQfreemem(quoted);
    // Forgotten before the statement is sent, so that if the connection breaks here, a reconnect
    // does not start listening to the channel again.
    channels_.remove(channel);
    run(sql.constData(), nullptr, {});
}

// Calls the function rather than the NOTIFY statement, because the statement takes no bound
// parameters.
void Connection::notify(const QString& channel, const QString& payload) {
    exec("SELECT pg_notify($1, $2)", {channel, payload});
}

int Connection::socket() const {
    return PQsocket(conn_.get());
}

// Also returns notifications that libpq read earlier while it waited for the answer to some other
// statement. Each one is handed over by PQnotifies and must be freed here.
std::vector<Notification> Connection::drainNotifications() {
    if (!PQconsumeInput(conn_.get()) || isLost())
        throw PgError(scrub(lexora::tr("The connection to the PostgreSQL server %1 was lost "
                                       "(%2)")
                                .arg(description_, reasonOf(PQerrorMessage(conn_.get())))),
                      {}, true);
    std::vector<Notification> notifications;
    while (PGnotify* n = PQnotifies(conn_.get())) {
        notifications.push_back(
            {QString::fromUtf8(n->relname), QString::fromUtf8(n->extra), n->be_pid});
        PQfreemem(n);
    }
    return notifications;
}

// Drains before it waits, because a notification libpq has already read no longer makes the socket
// readable. A timeout of zero or less therefore drains once and returns.
std::vector<Notification> Connection::waitForNotifications(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        std::vector<Notification> notifications = drainNotifications();
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (!notifications.empty() || left.count() <= 0)
            return notifications;
        // Waking up does not mean a notification came; other data or a signal can end the wait
        // early. With 500 ms given and such a wake-up after 200, the loop drains nothing and waits
        // for the remaining 300.
        pollfd fd{socket(), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left.count()));
    }
}

bool Connection::isLost() const {
    return !conn_ || PQstatus(conn_.get()) == CONNECTION_BAD;
}

// An open transaction and its advisory locks do not survive this. If it throws, the connection
// object remains and reconnect() can be called again.
void Connection::reconnect() {
    PQreset(conn_.get());
    if (PQstatus(conn_.get()) != CONNECTION_OK)
        failToConnect();
    afterConnect();
}

// Transaction

Transaction::Transaction(Connection& connection) : connection_(connection) {
    connection_.begin();
}

Transaction::~Transaction() {
    if (!open_)
        return;
    // An exception leaving a destructor ends the program, above all while another one is already
    // unwinding the stack, so nothing may get out of here.
    try {
        connection_.rollback();
    } catch (...) {
        // The transaction ends with the connection at the latest; a failed
        // rollback leaves nothing to save.
    }
}

void Transaction::commit() {
    // Finished before the attempt: a failed COMMIT leaves nothing to roll
    // back.
    open_ = false;
    connection_.commit();
}

} // namespace lexora::pg
