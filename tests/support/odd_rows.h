#pragma once

#include <QString>

namespace lexora::testing {

// Rows another program stored that memory cannot hold exactly: bytes that
// are not UTF-8, a value of another type than the column's, a mark other
// than 0 and 1. Each is the only row of its table; each must be editable and
// deletable, and a change another program makes to it that memory would show
// alike must still be refused once, then saved over.
struct OddRow {
    const char* name;
    const char* table;
    // The row's values, in SQL: vag, zvag, tarjome, and flaq, cat in ar2fa.
    const char* values;
    // The headword as memory shows it (damaged bytes read as U+FFFD).
    const char16_t* shown;
    // An expression over the row that an edit of the translation leaves as
    // it was: what the file held stays, byte for byte and type for type.
    const char* kept;
    // Another program's change that memory shows alike, as a SET clause.
    const char* lookalike;
};

inline constexpr OddRow kOddRows[] = {
    {"a headword that is not UTF-8", "ar2fa",
     "CAST(x'd983ff41' AS TEXT), CAST(x'd983ff41' AS TEXT), 'قديم', 0, 1", u"ك\uFFFDA",
     "quote(vag) || quote(zvag)", "vag = CAST(x'd983fe41' AS TEXT)"},
    {"a translation that is not UTF-8", "ar2fa", "'ك', 'ك', CAST(x'41eda080ff' AS TEXT), 1, 1",
     u"ك", "quote(vag)", "tarjome = CAST(x'41eda081ff' AS TEXT)"},
    {"flaq -1", "ar2fa", "'ك', 'ك', 'قديم', -1, 1", u"ك", "quote(flaq)", "flaq = 2"},
    {"flaq 2", "ar2fa", "'ك', 'ك', 'قديم', 2, 1", u"ك", "quote(flaq)", "flaq = -1"},
    {"flaq 'yes'", "ar2fa", "'ك', 'ك', 'قديم', 'yes', 1", u"ك", "quote(flaq)", "flaq = 'no'"},
    {"cat 'abc'", "ar2fa", "'ك', 'ك', 'قديم', 1, 'abc'", u"ك", "quote(cat)", "cat = 'abd'"},
    {"cat a blob", "ar2fa", "'ك', 'ك', 'قديم', 1, x'0102'", u"ك", "quote(cat)", "cat = x'0103'"},
    {"cat 1.5", "ar2fa", "'ك', 'ك', 'قديم', 1, 1.5", u"ك", "quote(cat)", "cat = 1.25"},
    {"a headword stored as a blob", "ar2fa", "x'd983', 'ك', 'قديم', 1, 1", u"ك", "quote(vag)",
     "vag = 'ك'"},
    {"Null where text is expected", "ar2fa", "NULL, NULL, NULL, NULL, NULL", u"", "quote(vag)",
     "tarjome = ''"},
    {"a definition stored as a blob", "Lisan", "'ك', 'ك', x'41ff42'", u"ك", "quote(vag)",
     "tarjome = CAST(x'41ff42' AS TEXT)"},
    {"a monolingual headword that is not UTF-8", "Lisan",
     "CAST(x'41ff' AS TEXT), CAST(x'41ff' AS TEXT), 'قديم'", u"A\uFFFD", "quote(vag)",
     "vag = CAST(x'41fe' AS TEXT)"},
};

// The SQL that adds an odd row to its table.
inline QString insertOddRow(const OddRow& r) {
    const bool marks = QString::fromLatin1(r.table) == QLatin1String("ar2fa");
    return QStringLiteral("INSERT INTO %1 (vag, zvag, tarjome%2) VALUES (%3)")
        .arg(QLatin1String(r.table), marks ? QStringLiteral(", flaq, cat") : QString(),
             QString::fromUtf8(r.values));
}

} // namespace lexora::testing
