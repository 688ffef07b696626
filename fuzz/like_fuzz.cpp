// The filter's LIKE matcher against SQLite's own LIKE: the filter must keep
// exactly the rows the filter query would.
#include "dictionary/like_pattern.h"
#include "fuzz/fuzz_input.h"

#include <sqlite3.h>

using namespace lexora;
using lexora::fuzz::require;

namespace {

// The wildcards, ASCII letters in both cases, letters SQLite does not fold
// (Latin-1 and Arabic), a surrogate pair (one character to "_"), digits and
// the characters a regular expression or a glob would treat specially.
const char16_t* const kAlphabet[] = {
    u"%", u"%",      u"_",      u"_",      u"a",      u"A",      u"b",          u"Z",
    u"z", u"\u00C4", u"\u00E4", u"\u0628", u"\u064A", u"\u06CC", u"\U0001D400", u"1",
    u"*", u"?",      u"[",      u"\\",     u".",      u" "};

// Where the pattern ends and the text begins.
constexpr uint8_t kSplit = 0xFF;

struct Sqlite {
    sqlite3* db = nullptr;
    sqlite3_stmt* like = nullptr;
    Sqlite() {
        sqlite3_open(":memory:", &db);
        sqlite3_prepare_v2(db, "SELECT ?1 LIKE ?2", -1, &like, nullptr);
    }
    ~Sqlite() {
        sqlite3_finalize(like);
        sqlite3_close(db);
    }
    bool matches(const QString& text, const QString& pattern) {
        sqlite3_reset(like);
        sqlite3_bind_text16(like, 1, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        sqlite3_bind_text16(like, 2, pattern.utf16(), int(pattern.size() * 2), SQLITE_TRANSIENT);
        require(sqlite3_step(like) == SQLITE_ROW, "SQLite answers");
        return sqlite3_column_int(like, 0) != 0;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Sqlite sqlite;
    size_t split = 0;
    while (split < size && data[split] != kSplit)
        ++split;
    const QString pattern = fuzz::overAlphabet(data, split, kAlphabet);
    const size_t rest = split < size ? split + 1 : size;
    const QString text = fuzz::overAlphabet(data + rest, size - rest, kAlphabet);
    // SQLite refuses patterns longer than its LIKE limit (50,000 bytes).
    if (pattern.toUtf8().size() > 50000)
        return 0;
    const LikePattern compiled(pattern);
    require(compiled.matches(text) == sqlite.matches(text, pattern),
            "the matcher agrees with SQLite's LIKE");
    return 0;
}
