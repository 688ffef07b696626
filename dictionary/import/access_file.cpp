/*
 * Reads tables of an Access database through libmdb and hands them out row by row as QStrings,
 * comparing text with the bytes the file holds. The constructor tests the header, opens the file
 * and loads the catalog; calls that name a table look it up there and read its definition anew.
 * For a text or memo value, readRows() takes the raw bytes with rawBytes(), lets libmdb convert
 * the same value, and gives both to checkConverted(). The calls share one handle with its page
 * buffer and bind size, so one read must end before another begins.
 */
#include "dictionary/import/access_file.h"

#include "dictionary/store/plain/file_checks.h"

#include "dictionary/lexora_error.h"
#include "dictionary/store/utf8.h"
#include "dictionary/translate.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

// glib first: mdbtools.h includes it inside its extern "C" block, where
// glib's C++ parts do not compile; included here, that inner include is empty.
#include <glib.h>
#include <mdbtools.h>

namespace lexora::import {

namespace {

// Position of the byte that is 0 in Jet 3 files, which is how the constructor tells them from
// later formats.
constexpr int kVersionOffset = 0x14;
// Bytes before the text of an inline memo: the form and length word, the address word that the
// other two forms use, and four bytes not read here.
constexpr int kMemoHeader = 12;
// Names only the first few places where characters were lost; the count
// says how many there were in all.
constexpr int kPlacesKept = 5;

// Gives fewer than `size` bytes for a shorter file and none when it cannot be opened, so callers
// must look at the size before indexing.
QByteArray fileHead(const QString& path, int size) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(size);
}

// Built byte by byte, so neither the alignment of `p` nor the machine's byte order matters: 0c 00
// 00 80 gives 0x8000000c. Four bytes must be readable at `p`.
quint32 le32(const unsigned char* p) {
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// Sets or clears an environment variable for the life of the object: libmdb
// reads MDB_JET3_CHARSET once, when a file is opened.
class ScopedEnv {
public:
    // nullopt removes the variable. The old value is copied because a later setenv() may
    // invalidate the pointer getenv() returned. The environment belongs to the whole process, so
    // no other thread may be using it meanwhile.
    ScopedEnv(const char* name, const std::optional<QByteArray>& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            hadOld_ = true;
            old_ = old;
        }
        if (value)
            setenv(name, value->constData(), 1);
        else
            unsetenv(name);
    }
    // A variable that was unset is unset again rather than left empty, since getenv() reports an
    // empty one as set.
    ~ScopedEnv() {
        if (hadOld_)
            setenv(name_, old_.constData(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Not copied: the name must outlive the object, as a string literal does.
    const char* name_;
    bool hadOld_ = false;
    QByteArray old_;
};

// Owns a libmdb table definition and frees it on destruction. Column pointers taken from it must
// not be used after that.
struct TableDef {
    MdbTableDef* t = nullptr;
    explicit TableDef(MdbTableDef* table) : t(table) {}
    ~TableDef() {
        if (t)
            mdb_free_tabledef(t);
    }
    TableDef(const TableDef&) = delete;
    TableDef& operator=(const TableDef&) = delete;
};

// `i` must be below num_cols; GLib's index macro checks no bounds.
MdbColumn* columnAt(MdbTableDef* t, unsigned i) {
    return static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
}

} // namespace

// The size goes along with the pointer because the header is binary: a zero byte must not end it
// early.
bool isAccessFile(const QString& path) {
    const QByteArray head = fileHead(path, qsizetype(plain::kHeaderBytes));
    return plain::classifyHeader(std::string_view(head.constData(), size_t(head.size()))).kind ==
           plain::FileHeader::Kind::Access;
}

// Works out from the raw bytes alone how many characters, and how many real question marks, the
// conversion should give, then compares. QString counts UTF-16 units, which match two-byte raw
// characters one for one.
qsizetype checkConverted(const QString& converted, const QByteArray& raw, bool jet3,
                         const QString& where) {
    const auto* p = reinterpret_cast<const unsigned char*>(raw.constData());
    const qsizetype n = raw.size();
    qsizetype chars = 0;
    qsizetype questionMarks = 0;
    if (jet3) {
        chars = n;
        questionMarks = raw.count('?');
    } else if (n >= 2 && p[0] == 0xff && p[1] == 0xfe) {
        // Text after the mark starts with one-byte characters. In FF FE 41 42 00 27 06 00 3F, 41
        // and 42 are two characters, 00 switches to pairs, 27 06 is the third, 00 switches back,
        // and 3F is the fourth and a real question mark: chars is 4, questionMarks 1.
        bool compressed = true;
        for (qsizetype i = 2; i < n;) {
            if (p[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                questionMarks += p[i] == '?';
                ++chars;
                ++i;
            } else if (i + 1 < n) {
                // Both bytes count: the low byte alone would also take U+063F for a question mark.
                questionMarks += p[i] == '?' && p[i + 1] == 0;
                ++chars;
                i += 2;
            } else {
                break; // an odd byte at the end, which libmdb drops too
            }
        }
    } else {
        // The bound i + 1 < n leaves out a lone last byte.
        for (qsizetype i = 0; i + 1 < n; i += 2) {
            questionMarks += p[i] == '?' && p[i + 1] == 0;
            ++chars;
        }
    }
    // Tested for equality, so a value that came out too long is refused as well as one that was
    // cut.
    if (converted.size() != chars)
        throw Error(lexora::tr("%1: the value came through with %2 of its %3 characters; "
                               "nothing was converted.")
                        .arg(where)
                        .arg(converted.size())
                        .arg(chars));
    // One question mark in the raw text and three in the result mean two lost characters.
    return std::max<qsizetype>(0, converted.count(u'?') - questionMarks);
}

// Owns the libmdb handle. When the AccessFile constructor throws, d_ is already a finished member
// and is destroyed, so a file opened before the failure is closed.
struct AccessFile::Impl {
    MdbHandle* mdb = nullptr;
    QString path;
    ~Impl() {
        if (mdb)
            mdb_close(mdb);
    }

    // The pointers belong to the handle's catalog, so they must not outlive it. The catalog must
    // have been read, which the constructor does.
    std::vector<MdbCatalogEntry*> userTables() const {
        std::vector<MdbCatalogEntry*> out;
        for (unsigned i = 0; i < mdb->num_catalog; ++i) {
            auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            if (e->object_type == MDB_TABLE && mdb_is_user_table(e))
                out.push_back(e);
        }
        return out;
    }

    // Exact spelling first, then ignoring case as Access does.
    MdbCatalogEntry* findTable(const QString& name) const {
        // The exact pass has to cover the whole list first: with tables "Words" and "words" in
        // that order, a single pass ignoring case would answer "words" with the wrong one.
        const auto tables = userTables();
        for (MdbCatalogEntry* e : tables)
            if (QString::fromUtf8(e->object_name) == name)
                return e;
        for (MdbCatalogEntry* e : tables)
            if (QString::fromUtf8(e->object_name).compare(name, Qt::CaseInsensitive) == 0)
                return e;
        // From here on the search throws, so callers need not test for null. An empty list has its
        // own message because it points to the file rather than to the name.
        if (tables.empty())
            throw Error(lexora::tr("%1 lists no tables at all: the file looks damaged or cut "
                                   "short.")
                            .arg(path));
        QStringList names;
        for (MdbCatalogEntry* e : tables)
            names << QString::fromUtf8(e->object_name);
        throw Error(lexora::tr("%1 has no table \u201C%2\u201D (its tables: %3).")
                        .arg(path, name, names.join(QStringLiteral(", "))));
    }

    std::unique_ptr<TableDef> openTable(const QString& name) const {
        MdbCatalogEntry* e = findTable(name);
        auto def = std::make_unique<TableDef>(mdb_read_table(e));
        if (!def->t)
            throw Error(lexora::tr("%1: the table \u201C%2\u201D cannot be read.").arg(path, name));
        // Fills the column list that columnAt() indexes, so it has to come before any use of the
        // columns.
        mdb_read_columns(def->t);
        return def;
    }

    // The bytes of a text or memo value as the file holds them. A memo lives
    // in the row (inline), on one page of its own, or on a chain of pages.
    QByteArray rawBytes(MdbColumn* col, const QString& where) const {
        // Start and length describe the row fetched last, so this works only between a successful
        // mdb_fetch_row() and the next one.
        const unsigned char* row = mdb->pg_buf + col->cur_value_start;
        const int len = col->cur_value_len;
        if (col->col_type == MDB_TEXT)
            return QByteArray(reinterpret_cast<const char*>(row), len);
        if (len < kMemoHeader)
            throw Error(lexora::tr("%1: the memo value is damaged.").arg(where));
        // The top two bits give the form and the low 30 the length: 0x8000000c is 12 bytes inline,
        // 0x40000100 is 256 bytes on one page, 0x00001770 is 6000 bytes on a chain.
        const quint32 header = le32(row);
        const quint32 declared = header & 0x3fffffff;
        QByteArray out;
        // The buffer handed back is the library's, so the bytes are copied into `out` before the
        // next page is asked for.
        auto readPgRow = [&](quint32 pgRow, void** buf, int* off, size_t* size) {
            if (mdb_find_pg_row(mdb, int(pgRow), buf, off, size) != 0)
                throw Error(lexora::tr("%1: a page of the memo value cannot be read.").arg(where));
        };
        if (header & 0x80000000u) {
            out = QByteArray(reinterpret_cast<const char*>(row + kMemoHeader), len - kMemoHeader);
        } else if (header & 0x40000000u) {
            void* buf = nullptr;
            int off = 0;
            size_t size = 0;
            readPgRow(le32(row + 4), &buf, &off, &size);
            out = QByteArray(static_cast<const char*>(buf) + off, qsizetype(size));
        } else if ((header & 0xff000000u) == 0) {
            // Each piece begins with four bytes that address the next, and 0 ends the chain. For
            // 6000 declared bytes, pieces of 4004 and 2004 bytes add 4000 and 2000.
            quint32 pgRow = le32(row + 4);
            while (pgRow != 0) {
                void* buf = nullptr;
                int off = 0;
                size_t size = 0;
                readPgRow(pgRow, &buf, &off, &size);
                const auto* p = static_cast<const unsigned char*>(buf) + off;
                // The test against 4 must come first: size is unsigned, and size - 4 would wrap.
                // The sum is tested before the append, so `out` cannot grow past the declared
                // length.
                if (size < 4 || quint64(out.size()) + size - 4 > declared)
                    throw Error(lexora::tr("%1: the memo value is damaged.").arg(where));
                out.append(reinterpret_cast<const char*>(p + 4), qsizetype(size - 4));
                pgRow = le32(p);
            }
        } else {
            // Reached when neither form bit is set but one of bits 24 to 29 is, so a chain can
            // declare less than 16 MiB.
            throw Error(
                lexora::tr("%1: the memo value has a form this reader does not know.").arg(where));
        }
        // Catches a chain that ended early, and an inline or one-page value whose size has not
        // been compared with the header until now.
        if (quint32(out.size()) != declared)
            throw Error(lexora::tr("%1: the memo value holds %2 bytes where its header says %3.")
                            .arg(where)
                            .arg(out.size())
                            .arg(declared));
        return out;
    }
};

AccessFile::AccessFile(const QString& path, int jet3CodePage)
    : d_(std::make_unique<Impl>()), path_(path) {
    d_->path = path;
    const QFileInfo info(path);
    if (!info.exists())
        throw Error(lexora::tr("The Access database %1 does not exist.").arg(path));
    if (!isAccessFile(path))
        throw Error(lexora::tr("%1 is not an Access database.").arg(path));
    // The version must be known before mdb_open(), because the charset setting has to be in place
    // when the file is opened.
    const QByteArray head = fileHead(path, kVersionOffset + 1);
    const bool jet3 = head.size() > kVersionOffset && head[kVersionOffset] == 0;
    std::optional<QByteArray> charset;
    // 1256 becomes "CP1256". For later formats the caller's code page is ignored.
    if (jet3 && jet3CodePage > 0)
        charset = QByteArray("CP") + QByteArray::number(jet3CodePage);
    // Without a code page of ours, libmdb takes the one the file records;
    // a setting left in the environment must not decide it instead.
    ScopedEnv env("MDB_JET3_CHARSET", charset);
    d_->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!d_->mdb)
        throw Error(lexora::tr("The Access database %1 cannot be opened.").arg(path));
    // iconv reports a converter it cannot make as -1. Testing here lets the message name the code
    // page before any row is read.
    if (jet3 && jet3CodePage > 0 &&
        d_->mdb->iconv_in == reinterpret_cast<iconv_t>(static_cast<intptr_t>(-1)))
        throw Error(lexora::tr("The code page %1 is not known on this system.").arg(jet3CodePage));
    // Makes Yes/No values arrive in the bound buffers of readRows() as 1 and 0.
    mdb_set_boolean_fmt_numbers(d_->mdb);
    // Loaded once for the life of the object; userTables(), and through it every lookup by name,
    // works from this list.
    if (!mdb_read_catalog(d_->mdb, MDB_ANY))
        throw Error(lexora::tr("%1: the list of tables cannot be read.").arg(path));
}

AccessFile::~AccessFile() = default;

int AccessFile::version() const {
    return int(d_->mdb->f->jet_version);
}

QStringList AccessFile::tableNames() const {
    QStringList names;
    for (MdbCatalogEntry* e : d_->userTables())
        names << QString::fromUtf8(e->object_name);
    return names;
}

// Ignores case like the second pass of findTable(), so a name accepted here is found there too.
bool AccessFile::hasTable(const QString& table) const {
    for (const QString& n : tableNames())
        if (n.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList AccessFile::columnNames(const QString& table) const {
    auto def = d_->openTable(table);
    QStringList names;
    for (unsigned i = 0; i < def->t->num_cols; ++i)
        names << QString::fromUtf8(columnAt(def->t, i)->name);
    return names;
}

qint64 AccessFile::recordedRowCount(const QString& table) const {
    // The temporary owner lives to the end of the full expression, so num_rows is read before the
    // definition is freed.
    return d_->openTable(table)->t->num_rows;
}

// The vector given to onRow is filled again for the next row, so a callback must copy what it
// keeps. Losses are added to the report without resetting it, so one report can gather several
// tables.
qint64 AccessFile::readRows(const QString& table, const QStringList& columns,
                            const std::function<void(const std::vector<QString>&)>& onRow,
                            AccessReadReport* report) {
    MdbHandle* mdb = d_->mdb;
    auto def = d_->openTable(table);
    MdbTableDef* t = def->t;
    const QString tableName = QString::fromUtf8(t->name);

    std::vector<MdbColumn*> cols;
    std::vector<int> positions;
    for (const QString& name : columns) {
        MdbColumn* found = nullptr;
        for (unsigned i = 0; i < t->num_cols && !found; ++i) {
            if (QString::fromUtf8(columnAt(t, i)->name).compare(name, Qt::CaseInsensitive) == 0) {
                found = columnAt(t, i);
                // Binding counts columns from 1, columnAt() from 0.
                positions.push_back(int(i) + 1);
            }
        }
        if (!found)
            throw Error(lexora::tr("The table \u201C%1\u201D of %2 has no column \u201C%3\u201D.")
                            .arg(tableName, path_, name));
        // Refused while the columns are being looked up, so onRow has seen no row when this
        // throws.
        if (found->col_type == MDB_OLE || found->col_type == MDB_BINARY ||
            found->col_type == MDB_COMPLEX)
            throw Error(lexora::tr("The column \u201C%1\u201D of \u201C%2\u201D holds binary data, "
                                   "not text.")
                            .arg(QString::fromUtf8(found->name), tableName));
        cols.push_back(found);
    }

    // Yes/No values live in the row's null mask; only a bound column hears
    // them, so those are bound. Everything else is read after the fetch
    // from where the row left it, with room sized to the value.
    std::vector<std::unique_ptr<char[]>> boolBuffers(cols.size());
    for (size_t i = 0; i < cols.size(); ++i) {
        if (cols[i]->col_type == MDB_BOOL) {
            // The bind writes at most the text of true or false.
            boolBuffers[i] = std::make_unique<char[]>(64);
            mdb_bind_column(t, positions[i], boolBuffers[i].get(), nullptr);
        }
    }

    mdb_rewind_table(t);
    std::vector<QString> values(cols.size());
    qint64 rows = 0;
    while (mdb_fetch_row(t)) {
        ++rows;
        for (size_t i = 0; i < cols.size(); ++i) {
            MdbColumn* col = cols[i];
            // Tested before the length, because a Yes/No value has no bytes of its own in the row
            // to measure.
            if (col->col_type == MDB_BOOL) {
                values[i] = QString::fromLatin1(boolBuffers[i].get());
                continue;
            }
            if (col->cur_value_len == 0) {
                values[i] = QString();
                continue;
            }
            const auto where = [&] {
                return lexora::tr("%1, row %2, column %3")
                    .arg(tableName)
                    .arg(rows)
                    .arg(QString::fromUtf8(col->name));
            };
            if (col->col_type == MDB_NUMERIC) {
                // This conversion needs the column's scale and precision, which
                // mdb_col_to_string() is not given. The bind size is set anew because a text value
                // may have changed it.
                mdb_set_bind_size(mdb, 4096);
                gchar* s =
                    mdb_numeric_to_string(mdb, col->cur_value_start, col->col_scale, col->col_prec);
                values[i] = QString::fromUtf8(s);
                g_free(s);
                continue;
            }
            const bool text = col->col_type == MDB_TEXT || col->col_type == MDB_MEMO;
            QByteArray raw;
            // The bind size limits the converted text. 1000 raw bytes would need 3016 and get the
            // minimum of 4096; 2000 raw bytes get 6016.
            size_t room = 4096;
            if (text) {
                raw = d_->rawBytes(col, where());
                // UTF-8 takes at most three bytes for any one raw byte.
                room = std::max<size_t>(room, size_t(raw.size()) * 3 + 16);
            }
            mdb_set_bind_size(mdb, room);
            // Reads from pg_buf again, so rawBytes() must leave the fetched page there. The string
            // returned is ours to free with g_free().
            gchar* s = mdb_col_to_string(mdb, mdb->pg_buf, col->cur_value_start, col->col_type,
                                         col->cur_value_len);
            const qsizetype bytes = s ? qsizetype(std::strlen(s)) : 0;
            values[i] = s ? decodeUtf8(QByteArrayView(s, bytes)) : QString();
            g_free(s);
            // Numbers and dates have no raw text to compare with.
            if (!text)
                continue;
            // The room above makes a cut impossible; the check is what
            // guarantees it, whatever the library does.
            if (size_t(bytes) + 1 >= room)
                throw Error(
                    lexora::tr("%1: the value does not fit the room it was given.").arg(where()));
            const qsizetype lost =
                checkConverted(values[i], raw, mdb->f->jet_version == MDB_VER_JET3, where());
            if (lost > 0 && report) {
                report->unconvertedChars += lost;
                // The count goes on when the list of places is full.
                if (report->unconvertedPlaces.size() < kPlacesKept)
                    report->unconvertedPlaces << where();
            }
        }
        onRow(values);
    }
    // The bind size belongs to the handle and outlasts this read, so the library's default is put
    // back.
    mdb_set_bind_size(mdb, MDB_BIND_SIZE);
    return rows;
}

} // namespace lexora::import
