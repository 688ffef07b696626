#include "cli/quick_lookup.h"

#include "cli/read_failure.h"

#include "dictionary/plain_like.h"
#include "dictionary/plain_text.h"
#include "dictionary/store/plain/default_place.h"
#ifdef LEXORA_QUICK_SERVER
#include "dictionary/store/plain/pg_reader.h"
#endif
#include "dictionary/store/plain/reader.h"
#include "dictionary/store/plain/server_address.h"
#include "dictionary/store/plain/utf.h"
#include "dictionary/word_keys.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace lexora::cli {

namespace {

using plain::Connection;
using Reads = plain::TableReads<Connection>;

// The database the full program opens when --db is not given, when it is
// already there under exactly this name; otherwise (a first run copies the
// sample, a name may differ in case) the full program finds it.
std::optional<std::string> defaultDatabase() {
    const std::string folder = plain::programFolderOfThisProcess();
    if (folder.empty())
        return std::nullopt;
    const std::string path = plain::userPlaces(folder).databaseFolder + plain::kDatabaseName;
    if (::access(path.c_str(), F_OK) != 0)
        return std::nullopt;
    return path;
}

// A file the full program would open for writing, in WAL mode, with the
// table as the program keeps it and keys of the current folding in UTF-8:
// read here just as there.
bool plainlyInOrder(Connection& c, DictionaryKind kind) {
    const plain::FileHeader head = c.header();
    if (head.kind != plain::FileHeader::Kind::Sqlite || !head.wal)
        return false;
    const plain::KeyState keys = plain::keyState(c);
    return keys.utf8 && keys.foldingVersion == plain::kFoldingVersion &&
           plain::tableProblem(c, kind).empty();
}

// Entry lines gathered into large writes straight to standard output.
class Lines {
public:
    enum class State { Writing, HandOver, Failed };

    // False once writing has stopped: see state(). A third field is written
    // when given.
    bool add(std::string_view headword, std::string_view translation,
             std::optional<std::string_view> third = std::nullopt) {
        if (first_ && plain::needsLeadingMark(headword.data(), headword.size()))
            buffer_ = "\xEF\xBB\xBF";
        first_ = false;
        plain::appendEscapedUtf8(buffer_, headword.data(), headword.size());
        buffer_ += '\t';
        plain::appendEscapedUtf8(buffer_, translation.data(), translation.size());
        if (third) {
            buffer_ += '\t';
            plain::appendEscapedUtf8(buffer_, third->data(), third->size());
        }
        buffer_ += '\n';
        return buffer_.size() < kChunk || flush();
    }

    // Writes what is gathered. A failure before any byte went out hands the
    // call over, so the full program tries and reports it; one after that is
    // reported here, in the full program's words.
    bool flush() {
        size_t done = 0;
        while (done < buffer_.size()) {
            const ssize_t n = ::write(STDOUT_FILENO, buffer_.data() + done, buffer_.size() - done);
            if (n > 0) {
                done += size_t(n);
                wrote_ = true;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (!wrote_) {
                state_ = State::HandOver;
                return false;
            }
            say(outputFailure(plain::systemErrorText(n < 0 ? errno : EIO)));
            state_ = State::Failed;
            return false;
        }
        buffer_.clear();
        return true;
    }

    // The exit status for a look-up that printed its lines (or found none).
    std::optional<int> finish(int status) {
        if (state_ == State::Writing)
            flush();
        switch (state_) {
        case State::HandOver:
            return std::nullopt;
        case State::Failed:
            return 2;
        default:
            return status;
        }
    }

    bool wroteAny() const { return wrote_; }

    static void say(const std::string& text) {
        const std::string message = "lexora-cli: " + text + "\n";
        [[maybe_unused]] const ssize_t ignored =
            ::write(STDERR_FILENO, message.data(), message.size());
    }

private:
    static constexpr size_t kChunk = size_t(1) << 16;
    std::string buffer_;
    bool first_ = true;
    bool wrote_ = false;
    State state_ = State::Writing;
};

// The zvag index answers whether a key is there; the look-up's steps that
// walk the keys (loose keys, nearest spellings) and Hunspell are left to the
// full program.
class IndexKeys : public KeySource {
public:
    explicit IndexKeys(Reads& reads) : reads_(reads) {}
    std::vector<EntryId> idsOf(std::u16string_view key) const override {
        return reads_.idsWithKey(plain::utf8(key));
    }
    int keyCount() const override { return 0; }
    std::u16string_view keyAt(int) const override { return {}; }

private:
    Reads& reads_;
};

// What the index finds for a word met in text; when it finds nothing the
// full program goes on with the steps that read more.
std::optional<int> lookup(Reads& reads, DictionaryKind kind, std::string_view word, bool why,
                          Lines& lines) {
    LookupHits found(10);
    const IndexKeys keys(reads);
    lookUpInIndex(plain::utf16(word), headwordsOf(kind), keys, found);
    if (found.empty())
        return std::nullopt;
    for (const LookupHit& h : found.release()) {
        std::string how = reachedName(h.how);
        if (!h.via.empty())
            how += ' ' + plain::utf8(h.via);
        bool more = true;
        reads.read(h.id, [&](std::string_view vag, std::string_view tarjome) {
            more =
                lines.add(vag, tarjome, why ? std::optional<std::string_view>(how) : std::nullopt);
        });
        if (!more)
            break;
    }
    return lines.finish(0);
}

// list, filter or search (rest: the command, the dictionary, its text) over
// either connection.
template <class Db>
std::optional<int> listFilterOrSearch(Db& c, DictionaryKind kind,
                                      const std::vector<std::string_view>& rest, Lines& lines) {
    plain::TableReads<Db> reads(c, kind);
    const auto print = [&lines](std::string_view vag, std::string_view tarjome) {
        return lines.add(vag, tarjome);
    };
    if (rest[0] == "search") {
        const std::string key = plain::utf8(plain::foldedText(plain::utf16(rest[2])));
        // The search box moves only on a match.
        if (!reads.firstWithPrefix(key, print))
            return 1;
        return lines.finish(0);
    }
    const std::optional<std::u16string> typedKey =
        rest[0] == "filter" ? plain::filterKey(plain::utf16(rest[2]), false) : std::nullopt;
    if (typedKey) {
        const plain::LikeMatcher<char> matcher(plain::utf8(plain::containingPattern(*typedKey)));
        const plain::Snapshot<Db> snapshot(c);
        reads.forEachWhereKey([&](std::string_view key) { return matcher.matches(key); }, print);
    } else {
        reads.forEach(print);
    }
    return lines.finish(0);
}

} // namespace

std::optional<int> quickLookup(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (!plain::validUtf8(argv[i]))
            return std::nullopt;
    // The options every command shares, read as the full program reads them.
    std::optional<std::string> database;
    std::vector<std::string_view> rest;
    bool afterDashes = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--") {
            rest.insert(rest.end(), argv + i + 1, argv + argc);
            afterDashes = true;
            break;
        }
        if (a == "--db") {
            if (i + 1 >= argc)
                return std::nullopt;
            database = argv[++i];
        } else if (a.substr(0, 5) == "--db=") {
            database = std::string(a.substr(5));
        } else if (a == "--help" || a == "-h" || a == "--loose" || a == "--version") {
            return std::nullopt;
        } else {
            rest.push_back(a);
        }
    }
    // lookup takes --why anywhere among its words.
    const bool isLookup = !rest.empty() && rest[0] == "lookup" && !afterDashes;
    const bool why = isLookup && std::erase(rest, std::string_view("--why")) > 0;
    if (isLookup && rest.size() != 3)
        return std::nullopt;
    const bool isList = rest.size() == 2 && rest[0] == "list";
    const bool isFilter = rest.size() == 3 && rest[0] == "filter";
    const bool isSearch = rest.size() == 3 && rest[0] == "search";
    if (!isList && !isFilter && !isSearch && !isLookup)
        return std::nullopt;
    const std::optional<DictionaryKind> kind = plain::kindOfTable(rest[1]);
    if (!kind)
        return std::nullopt;
    // LEXORA_DB names the database when --db does not, as in the full program.
    if (!database)
        if (const char* fromEnvironment = std::getenv("LEXORA_DB"))
            database = std::string(fromEnvironment);
    if (database && plain::isServerAddress(*database)) {
#ifdef LEXORA_QUICK_SERVER
        // list, filter and search on a server read it straight through
        // libpq; a look-up, and any trouble, go to the full program.
        if (isLookup)
            return std::nullopt;
        Lines lines;
        try {
            plain::PgReadConnection c(*database);
            return listFilterOrSearch(c, *kind, rest, lines);
        } catch (const plain::Failure& f) {
            if (!lines.wroteAny())
                return std::nullopt;
            // Named without its connection string, which may hold a password.
            Lines::say(partialReadFailure("the database on the PostgreSQL server", f.what()));
            return 2;
        }
#else
        return std::nullopt;
#endif
    }
    if (!database || database->empty())
        database = defaultDatabase();
    if (!database || !plain::fileAndFolderWritable(*database))
        return std::nullopt;

    Lines lines;
    try {
        Connection c(*database);
        if (!plainlyInOrder(c, *kind))
            return std::nullopt;
        if (isLookup) {
            Reads reads(c, *kind);
            const plain::Snapshot<Connection> snapshot(c);
            return lookup(reads, *kind, rest[2], why, lines);
        }
        return listFilterOrSearch(c, *kind, rest, lines);
    } catch (const plain::Failure& f) {
        // The engine failed part-way (a disk that fails to read, say). Before
        // any line went out the full program takes the call and names the
        // trouble; after, the lines already written cannot be taken back, and
        // the message says so.
        if (!lines.wroteAny())
            return std::nullopt;
        Lines::say(partialReadFailure(*database, f.what()));
        return 2;
    }
}

} // namespace lexora::cli
