/*
 * Reads a StarDict dictionary (.ifo, .idx, .dict and an optional .syn) and hands it out entry by
 * entry. The constructor runs open(), which reads the .ifo first, because its sizes and counts are
 * what the index and the synonyms are then checked against. Only article bytes stay on disk,
 * reached by offset through DictData, which hides whether the .dict is plain, dictzip or gzip.
 * next() then walks the records in article order, turns the bytes into plain text and follows each
 * entry with its synonyms, which share that text. Failures are thrown as Error with the file, and
 * where possible the entry, named in the message.
 */
#include "dictionary/import/stardict_reader.h"

#include "dictionary/lexora_error.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <zlib.h>

namespace lexora::import {

namespace {

// The .ifo's first line, which every StarDict reader checks.
constexpr char kIfoMagic[] = "StarDict's dict ifo file";

// The most a .idx, .syn or one article may hold: readers keep an index in
// memory, and no real dictionary comes near.
constexpr qint64 kMaxIndexBytes = qint64(1) << 31;

// The bytes go through unsigned char because a plain char may be signed, and a byte above 0x7F
// would then spread its sign over the higher bits. Bytes 00 00 01 02 give 258.
quint32 bigEndian32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | quint32(u[3]);
}

// The high word comes first, as in the 32-bit form; used for the offsets of an index with
// idxoffsetbits=64.
quint64 bigEndian64(const char* p) {
    return quint64(bigEndian32(p)) << 32 | bigEndian32(p + 4);
}

// The gzip header and trailer are little-endian, unlike the numbers in .idx and .syn, so the two
// kinds of helper must not be swapped.
unsigned littleEndian16(const unsigned char* p) {
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

QString leafName(const QString& path) {
    return QFileInfo(path).fileName();
}

// Gives nothing on malformed input instead of text with replacement characters, so callers choose
// between failing and falling back. The decoder is stateless, so a sequence cut off at the end of
// the bytes counts as an error too and is not held back for a next call.
std::optional<QString> decodeUtf8(QByteArrayView bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

QByteArray readWhole(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("%1: cannot be read: %2").arg(path, f.errorString()));
    // The size is tested before readAll(), so an oversized file is refused without first being
    // loaded.
    if (f.size() > kMaxIndexBytes)
        throw Error(
            QStringLiteral("%1: %2 bytes is more than an index can hold").arg(path).arg(f.size()));
    QByteArray data = f.readAll();
    // A read that fails midway returns fewer bytes rather than throwing, so the length is compared
    // with the file's size.
    if (data.size() != f.size())
        throw Error(QStringLiteral("%1: cannot be read: %2").arg(path, f.errorString()));
    return data;
}

// Inflates the gzip stream of `in` block by block into `sink`; a stream
// that is damaged or cut short is an Error naming `path`.
void inflateGzip(QIODevice& in, const QString& path,
                 const std::function<void(const char*, qint64)>& sink) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer and check the
    // checksum and length in the trailer itself.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        throw Error(QStringLiteral("%1: cannot be inflated").arg(path));
    // inflateEnd however the loop ends, an Error from the sink included.
    const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&z, inflateEnd);
    QByteArray input;
    char out[1 << 16];
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        // z.next_in points into `input`, so the buffer is replaced only once zlib has used it up.
        // When the file runs out here, status is still Z_OK, which the check after the loop
        // reports as a stream cut short.
        if (z.avail_in == 0) {
            input = in.read(1 << 16);
            if (input.isEmpty())
                break;
            z.next_in = reinterpret_cast<Bytef*>(input.data());
            z.avail_in = uInt(input.size());
        }
        z.next_out = reinterpret_cast<Bytef*>(out);
        z.avail_out = sizeof out;
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        // Only the filled part of `out` is passed on: its size less what zlib left free. The sink
        // must use or copy the bytes before it returns, since the next round overwrites them.
        sink(out, qint64(sizeof out - z.avail_out));
    }
    if (status != Z_STREAM_END)
        throw Error(
            QStringLiteral("%1: not a whole gzip file (%2)")
                .arg(path, z.msg ? QString::fromLatin1(z.msg) : QStringLiteral("cut short")));
}

// A whole gzip file, inflated; `limit` bytes at most, more is an error.
QByteArray readGzip(const QString& path, qint64 limit) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("%1: cannot be read: %2").arg(path, f.errorString()));
    QByteArray out;
    // The limit is tested after each block, so a stream that inflates far beyond it is stopped at
    // most one 64 KiB block too late. The throw leaves through inflateGzip, whose unique_ptr ends
    // the zlib stream.
    inflateGzip(f, path, [&](const char* data, qint64 n) {
        out.append(data, qsizetype(n));
        if (out.size() > limit)
            throw Error(QStringLiteral("%1: inflates to more than the %2 bytes the .ifo gives")
                            .arg(path)
                            .arg(limit));
    });
    return out;
}

// ---- the .ifo ---------------------------------------------------------------

struct Ifo {
    QString version;
    QString bookName;
    // In the numbers below, -1 means the .ifo has no such line. readIfo insists on wordcount and
    // idxfilesize, so after it only synWordCount can still be -1.
    qint64 wordCount = -1;
    qint64 synWordCount = -1;
    qint64 idxFileSize = -1;
    // Width of an offset in the .idx: 32 unless the .ifo says 64, which readIfo accepts only with
    // version 3.0.0.
    int offsetBits = 32;
    // The field types shared by the articles, in order. When empty, each field in an article
    // starts with its own type byte.
    QByteArray sameTypeSequence;
};

// The types this reader knows, as the format defines them: lower-case ones
// are NUL-ended texts, upper-case ones carry their size.
bool knownType(char t) {
    // strchr also finds the string's closing NUL, so a zero byte would pass as a known type
    // without the second test.
    return std::strchr("mtylgxkwhnrWPX", t) != nullptr && t != '\0';
}

// Collects the key=value lines first and interprets them afterwards, so their order in the file
// does not matter. Only the first 1 MiB is read. A UTF-8 byte order mark is removed before the
// first line is compared, as the comparison would fail with it.
Ifo readIfo(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("%1: cannot be read: %2").arg(path, f.errorString()));
    QByteArray data = f.read(1 << 20);
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    const QList<QByteArray> lines = data.split('\n');
    if (lines.isEmpty() || lines[0].trimmed() != kIfoMagic)
        throw Error(QStringLiteral("%1, line 1: not a StarDict .ifo file (it does not begin "
                                   "with \u201C%2\u201D)")
                        .arg(path, QLatin1String(kIfoMagic)));
    Ifo ifo;
    QHash<QByteArray, QByteArray> values;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype eq = line.indexOf('=');
        // A line without "=" or with nothing before it is passed over. A repeated key keeps its
        // last value. Only the key is trimmed here; the value keeps its blanks and is trimmed
        // where it is used, except for the book name.
        if (eq > 0)
            values.insert(line.left(eq).trimmed(), line.mid(eq + 1));
    }
    // Returns -1 for an optional line that is absent. Negative numbers in the file are refused, so
    // -1 can't be confused with a given value.
    const auto number = [&](const char* key, bool required) -> qint64 {
        if (!values.contains(key)) {
            if (required)
                throw Error(
                    QStringLiteral("%1: the %2 line is missing").arg(path, QLatin1String(key)));
            return -1;
        }
        bool ok = false;
        const qint64 n = values.value(key).trimmed().toLongLong(&ok);
        if (!ok || n < 0)
            throw Error(QStringLiteral("%1: %2 is not a number (\u201C%3\u201D)")
                            .arg(path, QLatin1String(key), QString::fromUtf8(values.value(key))));
        return n;
    };
    ifo.version = QString::fromUtf8(values.value("version").trimmed());
    // A missing version line yields an empty string and is refused here as well.
    if (ifo.version != u"2.4.2" && ifo.version != u"3.0.0")
        throw Error(QStringLiteral("%1: version \u201C%2\u201D is not one this reader knows "
                                   "(2.4.2 or 3.0.0)")
                        .arg(path, ifo.version));
    // A book name that is not valid UTF-8 becomes an empty name and does not stop the import,
    // unlike a bad headword, which does.
    ifo.bookName = decodeUtf8(values.value("bookname")).value_or(QString());
    ifo.wordCount = number("wordcount", true);
    ifo.synWordCount = number("synwordcount", false);
    ifo.idxFileSize = number("idxfilesize", true);
    if (values.contains("idxoffsetbits")) {
        const qint64 bits = number("idxoffsetbits", false);
        if ((bits != 32 && bits != 64) || (bits == 64 && ifo.version != u"3.0.0"))
            throw Error(QStringLiteral("%1: idxoffsetbits=%2 is not possible in version %3")
                            .arg(path)
                            .arg(bits)
                            .arg(ifo.version));
        ifo.offsetBits = int(bits);
    }
    ifo.sameTypeSequence = values.value("sametypesequence").trimmed();
    // Checking the types once here means starDictArticleText can walk the sequence without testing
    // each type again for each article.
    for (char t : std::as_const(ifo.sameTypeSequence))
        if (!knownType(t))
            throw Error(QStringLiteral("%1: sametypesequence names the unknown type \u201C%2\u201D")
                            .arg(path, QString(QLatin1Char(t))));
    return ifo;
}

// ---- the .dict --------------------------------------------------------------

// The articles' bytes, read by offset.
class DictData {
public:
    // GzipDict and Impl own their dictionaries through a DictData pointer, so deletion has to
    // reach the derived class, which closes files.
    virtual ~DictData() = default;
    virtual quint64 size() const = 0;
    // Bytes [offset, offset + count), which lie inside size().
    virtual QByteArray read(quint64 offset, quint64 count) = 0;
};

// Reads straight from an uncompressed file. `shownAs` is the path used in messages: for a gzip
// file inflated into a temporary one, the user is told the name of the .dict.dz and not that of
// the temporary file.
class PlainDict final : public DictData {
public:
    explicit PlainDict(const QString& path, QString shownAs = {})
        : file_(path), shownAs_(shownAs.isEmpty() ? path : shownAs) {
        if (!file_.open(QIODevice::ReadOnly))
            throw Error(
                QStringLiteral("%1: cannot be read: %2").arg(shownAs_, file_.errorString()));
    }
    quint64 size() const override { return quint64(file_.size()); }
    QByteArray read(quint64 offset, quint64 count) override {
        QByteArray out;
        // The seek must succeed and the read must give exactly `count` bytes; a shorter read is an
        // Error and not a shorter article.
        if (!file_.seek(qint64(offset)) ||
            (out = file_.read(qint64(count))).size() != qint64(count))
            throw Error(
                QStringLiteral("%1: cannot be read: %2").arg(shownAs_, file_.errorString()));
        return out;
    }

private:
    QFile file_;
    QString shownAs_;
};

// A gzip file without dictzip's chunk table, inflated once into a temporary
// file and read from there: never whole in memory.
std::unique_ptr<DictData> inflateToTemporary(QFile& in, const QString& path,
                                             std::unique_ptr<QTemporaryFile>& keep) {
    // The caller owns the temporary file through `keep` and has to hold it as long as the returned
    // dictionary is in use, because QTemporaryFile deletes its file when destroyed.
    keep = std::make_unique<QTemporaryFile>();
    if (!keep->open())
        throw Error(QStringLiteral("%1: no temporary file to inflate it into: %2")
                        .arg(path, keep->errorString()));
    // The caller has already read part of the header, while inflateGzip needs the stream from its
    // first byte.
    in.seek(0);
    inflateGzip(in, path, [&](const char* data, qint64 n) {
        if (keep->write(data, n) != n)
            throw Error(QStringLiteral("%1: inflating it into a temporary file failed: %2")
                            .arg(path, keep->errorString()));
    });
    // PlainDict opens the file a second time by name, so bytes still in this object's write buffer
    // would be missing from what it sees.
    keep->flush();
    return std::make_unique<PlainDict>(keep->fileName(), path);
}

// dictzip: gzip whose header carries a table of chunk sizes, each chunk
// deflated on its own, so any offset is reached by inflating one or two
// chunks. The last chunk inflated is kept, as neighbouring articles share it.
class DictzipDict final : public DictData {
public:
    // `file` is held by reference and must outlive this object. The chunk starts come in counted
    // from the first compressed byte; adding dataStart turns them into positions in the file.
    DictzipDict(const QString& path, QFile& file, qint64 dataStart, unsigned chunkLength,
                std::vector<quint64> chunkStarts, quint64 size)
        : path_(path), file_(file), chunkLength_(chunkLength), starts_(std::move(chunkStarts)),
          size_(size) {
        for (quint64& s : starts_)
            s += quint64(dataStart);
    }
    quint64 size() const override { return size_; }
    // Walks the chunks that the range touches. With chunks of 1000 bytes, offset 2500 and count
    // 800, the first round takes 500 bytes from position 500 of chunk 2, the second 300 bytes from
    // the start of chunk 3. The range must lie inside size(), or the chunk number would run past
    // the table.
    QByteArray read(quint64 offset, quint64 count) override {
        QByteArray out;
        out.reserve(qsizetype(count));
        while (count > 0) {
            const size_t chunk = size_t(offset / chunkLength_);
            // A reference to cached_, good only until the next call of inflated(); the bytes are
            // therefore copied out before the loop goes on.
            const QByteArray& data = inflated(chunk);
            const quint64 at = offset - quint64(chunk) * chunkLength_;
            const quint64 n = std::min<quint64>(count, quint64(data.size()) - at);
            out.append(data.constData() + at, qsizetype(n));
            offset += n;
            count -= n;
        }
        return out;
    }

private:
    const QByteArray& inflated(size_t chunk) {
        if (cachedChunk_ == chunk)
            return cached_;
        // Marks the cache as empty before it is overwritten. If reading or inflating throws below,
        // the half-filled buffer is then not taken for a valid chunk by a later call.
        cachedChunk_ = size_t(-1);
        // starts_ has one element more than there are chunks. Each chunk but the last holds
        // chunkLength_ bytes, the last one the rest: with a size of 2500 and chunks of 1000, chunk
        // 2 is expected to give 500.
        const quint64 expected =
            chunk + 1 < starts_.size() - 1 ? chunkLength_ : size_ - quint64(chunk) * chunkLength_;
        const quint64 packedSize = starts_[chunk + 1] - starts_[chunk];
        QByteArray packed;
        if (!file_.seek(qint64(starts_[chunk])) ||
            (packed = file_.read(qint64(packedSize))).size() != qint64(packedSize))
            throw Error(QStringLiteral("%1: cannot be read: %2").arg(path_, file_.errorString()));
        cached_.resize(qsizetype(expected));
        z_stream z{};
        // Negative window bits select raw deflate: a chunk is a piece of the stream's inside and
        // has no gzip header or trailer of its own.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            throw Error(QStringLiteral("%1: cannot be inflated").arg(path_));
        z.next_in = reinterpret_cast<Bytef*>(packed.data());
        z.avail_in = uInt(packed.size());
        z.next_out = reinterpret_cast<Bytef*>(cached_.data());
        z.avail_out = uInt(expected);
        const int status = inflate(&z, Z_SYNC_FLUSH);
        // A chunk other than the last does not end the deflate stream, so Z_STREAM_END can't be
        // demanded. What counts is that the output buffer, sized to the expected length, has been
        // filled exactly.
        const bool whole =
            (status == Z_OK || status == Z_STREAM_END || status == Z_BUF_ERROR) && z.avail_out == 0;
        const QString why = z.msg ? QString::fromLatin1(z.msg) : QString();
        inflateEnd(&z);
        if (!whole)
            throw Error(QStringLiteral("%1: chunk %2 of %3 is damaged%4")
                            .arg(path_)
                            .arg(chunk + 1)
                            .arg(starts_.size() - 1)
                            .arg(why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why)));
        cachedChunk_ = chunk;
        return cached_;
    }

    QString path_;
    QFile& file_;
    quint64 chunkLength_;
    std::vector<quint64> starts_; // each chunk's first byte in the file, then the end
    quint64 size_;
    size_t cachedChunk_ = size_t(-1);
    QByteArray cached_;
};

// A .dict.dz: dictzip when its header has the chunk table, plain gzip
// otherwise. Everything the header says is checked against the file.
class GzipDict final : public DictData {
public:
    // Parses the gzip header by hand, since the chunk table sits in its extra field. `pos` counts
    // the header bytes passed, so that at the end it is the position of the first compressed byte.
    explicit GzipDict(const QString& path) : file_(path) {
        if (!file_.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("%1: cannot be read: %2").arg(path, file_.errorString()));
        const auto bad = [&](const QString& why) {
            return Error(QStringLiteral("%1: not a valid dictzip file: %2").arg(path, why));
        };
        const QByteArray head = file_.read(10);
        const auto* h = reinterpret_cast<const unsigned char*>(head.constData());
        if (head.size() < 10 || h[0] != 0x1f || h[1] != 0x8b || h[2] != 8)
            throw bad(QStringLiteral("it is not gzip"));
        const unsigned flags = h[3];
        qint64 pos = 10;
        unsigned chunkLength = 0;
        std::vector<quint64> starts;
        // Flag 4 announces the extra field: a two-byte length, then subfields of two id bytes, a
        // two-byte length and the data. Subfields other than "RA" are stepped over.
        if (flags & 4) {
            const QByteArray xlenBytes = file_.read(2);
            if (xlenBytes.size() != 2)
                throw bad(QStringLiteral("the header is cut short"));
            const unsigned xlen =
                littleEndian16(reinterpret_cast<const unsigned char*>(xlenBytes.constData()));
            const QByteArray extra = file_.read(xlen);
            if (extra.size() != qsizetype(xlen))
                throw bad(QStringLiteral("the header is cut short"));
            pos += 2 + xlen;
            const auto* e = reinterpret_cast<const unsigned char*>(extra.constData());
            for (unsigned at = 0; at + 4 <= xlen;) {
                const unsigned len = littleEndian16(e + at + 2);
                if (at + 4 + len > xlen)
                    throw bad(QStringLiteral("an extra field runs past the header"));
                if (e[at] == 'R' && e[at + 1] == 'A') {
                    const unsigned char* ra = e + at + 4;
                    if (len < 6)
                        throw bad(QStringLiteral("the chunk table is cut short"));
                    const unsigned version = littleEndian16(ra);
                    chunkLength = littleEndian16(ra + 2);
                    const unsigned count = littleEndian16(ra + 4);
                    // The table is three 16-bit numbers followed by one 16-bit size per chunk, so
                    // its length must be 6 + 2 * count. A chunk length of zero is refused because
                    // DictzipDict divides by it.
                    if (version != 1 || chunkLength == 0 || count == 0 || len != 6 + 2 * count)
                        throw bad(QStringLiteral("the chunk table is malformed"));
                    // Running sums turn the sizes into starts: packed sizes 300, 200 and 250
                    // become 0, 300, 500, 750. The last value is the end of the last chunk, so a
                    // chunk's packed size is the difference of two neighbours.
                    starts.assign(1, 0);
                    for (unsigned i = 0; i < count; ++i)
                        starts.push_back(starts.back() + littleEndian16(ra + 6 + 2 * i));
                }
                at += 4 + len;
            }
        }
        // These fields have no length, so they are read byte by byte up to their NUL. The name
        // precedes the comment in the header, which is why the flags are tried in this order.
        for (unsigned flag : {8u, 16u}) { // a name, a comment: NUL-ended
            if (!(flags & flag))
                continue;
            char c = 1;
            while (c != 0) {
                if (!file_.getChar(&c))
                    throw bad(QStringLiteral("the header is cut short"));
                ++pos;
            }
        }
        // Flag 2 announces a two-byte header checksum, which is stepped over and not compared.
        if (flags & 2)
            pos += 2;
        // No chunk table was found, so offsets can't be reached directly and the whole stream is
        // inflated into a temporary file.
        if (starts.empty()) {
            data_ = inflateToTemporary(file_, path, temporary_);
            return;
        }
        const qint64 end = qint64(starts.back()) + pos;
        // The 8 bytes are the gzip trailer, a checksum and the uncompressed size, which must still
        // fit after the last chunk.
        if (end + 8 > file_.size())
            throw bad(QStringLiteral("it is cut short: its chunks end at byte %1, past the "
                                     "file's %2 bytes")
                          .arg(end + 8)
                          .arg(file_.size()));
        file_.seek(file_.size() - 4);
        const QByteArray trailer = file_.read(4);
        const auto* t = reinterpret_cast<const unsigned char*>(trailer.constData());
        const quint64 size = quint64(littleEndian16(t)) | quint64(littleEndian16(t + 2)) << 16;
        const quint64 count = starts.size() - 1;
        // The size must need exactly `count` chunks: three chunks of 1000 bytes allow 2001 to
        // 3000. This keeps the subtraction for the last chunk in DictzipDict::inflated within 1 to
        // chunkLength. An empty dictionary with a single chunk is the one exception.
        if (!(size > (count - 1) * chunkLength && size <= count * chunkLength) &&
            !(count == 1 && size == 0))
            throw bad(QStringLiteral("its %1 chunks of %2 bytes cannot hold the %3 bytes its "
                                     "trailer gives")
                          .arg(count)
                          .arg(chunkLength)
                          .arg(size));
        data_ =
            std::make_unique<DictzipDict>(path, file_, pos, chunkLength, std::move(starts), size);
    }
    quint64 size() const override { return data_->size(); }
    QByteArray read(quint64 offset, quint64 count) override { return data_->read(offset, count); }

private:
    // The order of these members matters. They are destroyed from the last to the first, so data_
    // goes before the temporary file it reads from and before file_, to which a DictzipDict holds
    // a reference.
    QFile file_;
    std::unique_ptr<QTemporaryFile> temporary_;
    std::unique_ptr<DictData> data_;
};

// ---- the article ------------------------------------------------------------

QString typeName(char t) {
    switch (t) {
    case 'W':
        return QStringLiteral("sound fields (W)");
    case 'P':
        return QStringLiteral("picture fields (P)");
    case 'r':
        return QStringLiteral("resource fields (r)");
    case 'n':
        return QStringLiteral("WordNet fields (n)");
    case 'k':
        return QStringLiteral("KingSoft fields (k)");
    case 'w':
        return QStringLiteral("MediaWiki fields (w)");
    default:
        return QStringLiteral("fields of type %1").arg(QLatin1Char(t));
    }
}

// A field's text, or nothing for a type that holds none.
std::optional<QString> fieldText(char type, QByteArrayView bytes, StarDictSkips& skips) {
    switch (type) {
    case 'm':
    case 't':
    case 'y':
    case 'h':
    case 'g':
    case 'x': {
        std::optional<QString> text = decodeUtf8(bytes);
        if (!text)
            throw Error(QStringLiteral("its %1 field is not valid UTF-8").arg(QLatin1Char(type)));
        // These three types hold markup and are reduced to plain text; the flag tells the XDXF
        // type apart, as a few tag names mean something else there. The other types in this group
        // are returned as they are.
        if (type == 'h' || type == 'g' || type == 'x')
            return markupToPlainText(*text, type == 'x');
        return text;
    }
    case 'l':
        // The writer's own code page: this system's is the best guess.
        return QString::fromLocal8Bit(bytes);
    default:
        // A type without usable text is counted and not reported as an error, so the article's
        // other fields still come through.
        ++skips[typeName(type)];
        return std::nullopt;
    }
}

// Tells whether a tag starts a new line in the plain text. `tag` must be in lower case already.
// The table serves both dialects: "tr" is left out for XDXF, while "def", "ex", "sr" and "k" count
// only there.
bool isMarkupBlock(QStringView tag, bool xdxf) {
    static const char* const kBlocks[] = {
        "p",  "div", "li", "ul", "ol",  "dl", "dt", "dd",  "table", "blockquote", "h1", "h2",
        "h3", "h4",  "h5", "h6", "pre", "hr", "tr", "def", "ex",    "sr",         "k"};
    for (const char* b : kBlocks) {
        // In XDXF <tr> is a transcription, inside a line.
        if (xdxf && std::strcmp(b, "tr") == 0)
            continue;
        if (!xdxf && (std::strcmp(b, "def") == 0 || std::strcmp(b, "k") == 0 ||
                      std::strcmp(b, "ex") == 0 || std::strcmp(b, "sr") == 0))
            continue;
        if (tag == QLatin1String(b))
            return true;
    }
    return false;
}

// The names are matched with their case, so "&AMP;" is not recognised and stays in the text as
// written.
std::optional<char32_t> namedEntity(QStringView name) {
    static const struct {
        const char* name;
        char32_t code;
    } kEntities[] = {{"amp", U'&'},        {"lt", U'<'},          {"gt", U'>'},
                     {"quot", U'"'},       {"apos", U'\''},       {"nbsp", U'\u00A0'},
                     {"zwnj", U'\u200C'},  {"zwj", U'\u200D'},    {"lrm", U'\u200E'},
                     {"rlm", U'\u200F'},   {"shy", U'\u00AD'},    {"ndash", U'\u2013'},
                     {"mdash", U'\u2014'}, {"hellip", U'\u2026'}, {"laquo", U'\u00AB'},
                     {"raquo", U'\u00BB'}, {"copy", U'\u00A9'},   {"middot", U'\u00B7'}};
    for (const auto& e : kEntities)
        if (name == QLatin1String(e.name))
            return e.code;
    return std::nullopt;
}

} // namespace

// One pass from left to right: tags are dropped or become line breaks, entities are decoded, the
// rest is copied. Decoded characters are not scanned again, so "&amp;lt;" comes out as "&lt;" and
// not as "<".
QString markupToPlainText(QStringView in, bool xdxf) {
    QString out;
    out.reserve(in.size());
    // Adds a break only when there is text before it and no break yet, so neighbouring block tags
    // don't pile up empty lines. "<p>a</p><p>b</p>" gives "a" and "b" on two lines.
    const auto lineBreak = [&out] {
        if (!out.isEmpty() && !out.endsWith(u'\n'))
            out += u'\n';
    };
    qsizetype i = 0;
    while (i < in.size()) {
        const QChar c = in[i];
        if (c == u'<') {
            const qsizetype close = in.indexOf(u'>', i + 1);
            // With no ">" ahead, the "<" can't open a tag, and the rest of the input is kept as
            // text.
            if (close < 0) {
                out += in.mid(i);
                break;
            }
            QStringView tag = in.mid(i + 1, close - i - 1);
            const bool comment = tag.startsWith(u"!--");
            if (comment) {
                // A comment may contain ">" itself, so the tag end found above is not its end and
                // "-->" is searched for instead. If that is absent, the rest of the input is
                // dropped.
                const qsizetype endComment = in.indexOf(u"-->", i + 4);
                i = endComment < 0 ? in.size() : endComment + 3;
                continue;
            }
            const bool closing = tag.startsWith(u'/');
            if (closing)
                tag = tag.mid(1);
            qsizetype nameEnd = 0;
            // The name stops at the first other character, so "br/" and "br class=x" both give
            // "br".
            while (nameEnd < tag.size() && (tag[nameEnd].isLetterOrNumber()))
                ++nameEnd;
            const QString name = tag.left(nameEnd).toString().toLower();
            i = close + 1;
            if (name == u"br") {
                // A "br" adds its break without looking at what precedes it, so two in a row leave
                // an empty line, unlike two block tags.
                out += u'\n';
            } else if (!closing && (name == u"script" || name == u"style")) {
                // The content of these elements is code and may contain "<", so it is skipped in
                // one go up to the closing tag, or to the end of the input when there is none.
                const qsizetype end =
                    in.indexOf(QString(QStringLiteral("</") + name), i, Qt::CaseInsensitive);
                const qsizetype endTag = end < 0 ? -1 : in.indexOf(u'>', end);
                i = endTag < 0 ? in.size() : endTag + 1;
            } else if (isMarkupBlock(name, xdxf)) {
                lineBreak();
            }
            continue;
        }
        if (c == u'&') {
            const qsizetype semi = in.indexOf(u';', i + 1);
            // The name between "&" and ";" may have 1 to 11 characters. The limit keeps a lone "&"
            // from being paired with a semicolon far along in the sentence.
            if (semi > i + 1 && semi - i <= 12) {
                const QStringView name = in.mid(i + 1, semi - i - 1);
                std::optional<char32_t> code;
                if (name.startsWith(u'#')) {
                    bool ok = false;
                    const uint n = name.startsWith(u"#x", Qt::CaseInsensitive)
                                       ? name.mid(2).toUInt(&ok, 16)
                                       : name.mid(1).toUInt(&ok, 10);
                    // Zero, surrogates and numbers beyond Unicode are not characters; such a
                    // reference stays in the text as written. "&#x41;" passes and gives "A".
                    if (ok && n > 0 && n <= 0x10FFFF && !(n >= 0xD800 && n <= 0xDFFF))
                        code = char32_t(n);
                } else {
                    code = namedEntity(name);
                }
                if (code) {
                    out += QString::fromUcs4(&*code, 1);
                    i = semi + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    // Only line breaks are trimmed at the two ends, left there mostly by block tags; blanks are
    // kept.
    qsizetype start = 0;
    while (start < out.size() && out[start] == u'\n')
        ++start;
    qsizetype end = out.size();
    while (end > start && out[end - 1] == u'\n')
        --end;
    return out.mid(start, end - start);
}

// Splits an article into its fields and joins their texts with line breaks. Nothing is returned
// when no field gave a text, which next() takes as a reason to leave the entry out; an empty
// string, by contrast, is an entry with an empty translation.
std::optional<QString> starDictArticleText(QByteArrayView data, QByteArrayView sameTypeSequence,
                                           StarDictSkips& skips) {
    QStringList parts;
    qsizetype at = 0;
    const auto field = [&](char type, bool last) {
        QByteArrayView bytes;
        // The last field of a type sequence has neither a size nor a NUL, as the article's end
        // marks its own. With the sequence "tm", the bytes "abc", NUL, "def" give t the text "abc"
        // and m the text "def".
        if (last) {
            bytes = data.sliced(at);
            at = data.size();
        } else if (std::isupper(static_cast<unsigned char>(type))) {
            if (data.size() - at < 4)
                throw Error(
                    QStringLiteral("its %1 field's size is cut short").arg(QLatin1Char(type)));
            const quint32 size = bigEndian32(data.data() + at);
            at += 4;
            // The size is compared with what is left after `at`, before the slice is taken, since
            // sliced() requires a range inside the data.
            if (quint64(size) > quint64(data.size() - at))
                throw Error(QStringLiteral("its %1 field of %2 bytes runs past the article's end")
                                .arg(QLatin1Char(type))
                                .arg(size));
            bytes = data.sliced(at, size);
            at += size;
        } else {
            const void* nul = std::memchr(data.data() + at, 0, size_t(data.size() - at));
            if (!nul)
                throw Error(
                    QStringLiteral("its %1 field is not ended by a NUL").arg(QLatin1Char(type)));
            const qsizetype end = static_cast<const char*>(nul) - data.data();
            bytes = data.sliced(at, end - at);
            at = end + 1;
        }
        if (std::optional<QString> text = fieldText(type, bytes, skips))
            parts << *text;
    };
    if (!sameTypeSequence.isEmpty()) {
        for (qsizetype i = 0; i < sameTypeSequence.size(); ++i)
            field(sameTypeSequence[i], i + 1 == sameTypeSequence.size());
    } else {
        while (at < data.size()) {
            const char type = data[at++];
            if (!knownType(type))
                throw Error(QStringLiteral("a field of the unknown type %1 (byte %2)")
                                .arg(unsigned(static_cast<unsigned char>(type)))
                                .arg(at - 1));
            // Without a sequence each field is marked by its own type byte and ends by its own
            // size or NUL, the last one included, so `last` is false throughout.
            field(type, false);
        }
    }
    if (parts.isEmpty())
        return std::nullopt;
    QString text = parts.join(u'\n');
    // An empty text is an empty translation, never a Null one.
    return text.isNull() ? QStringLiteral("") : text;
}

// Each entry is a word, a NUL, then offset and size in big-endian. Records keep only the word's
// position in `idx`, so the caller has to keep those bytes to read the words later. Words and
// ranges are not judged here; open() does that.
std::vector<StarDictIdxRecord> parseStarDictIdx(QByteArrayView idx, int offsetBits,
                                                const QString& name) {
    std::vector<StarDictIdxRecord> records;
    // The size field has 4 bytes in either layout; only the offset grows from 4 to 8.
    const qsizetype tail = offsetBits == 64 ? 12 : 8;
    qsizetype at = 0;
    while (at < idx.size()) {
        const qint64 entry = qint64(records.size()) + 1;
        const void* nul = std::memchr(idx.data() + at, 0, size_t(idx.size() - at));
        if (!nul)
            throw Error(QStringLiteral("%1, entry %2: the word is not ended by a NUL (the file "
                                       "ends at byte %3)")
                            .arg(name)
                            .arg(entry)
                            .arg(idx.size()));
        const qsizetype end = static_cast<const char*>(nul) - idx.data();
        if (idx.size() - (end + 1) < tail)
            throw Error(QStringLiteral("%1, entry %2: cut short after its word (%3 of the %4 "
                                       "bytes of offset and size)")
                            .arg(name)
                            .arg(entry)
                            .arg(idx.size() - (end + 1))
                            .arg(tail));
        StarDictIdxRecord r;
        r.wordStart = at;
        r.wordSize = qint32(end - at);
        const char* p = idx.data() + end + 1;
        r.offset = offsetBits == 64 ? bigEndian64(p) : bigEndian32(p);
        r.size = bigEndian32(p + (offsetBits == 64 ? 8 : 4));
        records.push_back(r);
        // For the word "cat" at position 0 with 32-bit offsets, the NUL is at 3, the numbers fill
        // 4 to 11 and the next entry starts at 12.
        at = end + 1 + tail;
    }
    return records;
}

// ---- the source -------------------------------------------------------------

struct StarDictSource::Impl {
    QString ifoPath;
    Ifo ifo;
    QString idxPath, dictPath, synPath;
    QByteArray idx;
    std::vector<StarDictIdxRecord> records;
    std::vector<qint64> order; // record numbers in article order
    QByteArray syn;
    // Synonyms by the record they name: where each one's word lies in `syn`.
    std::vector<std::pair<qint64, qint64>> synonyms; // (record, word start), sorted
    // Runs parallel to `synonyms` once open() has sorted them: element i is the 1-based place in
    // the file of synonym i.
    std::vector<qint64> synNumbers;                  // each synonym's place in the .syn
    std::unique_ptr<DictData> dict;
    StarDictSkips skips;

    // Moves on before the article is read, so it is the record after the one last tried.
    size_t nextRecord = 0; // in `order`
    // The synonyms of the entry last handed out, still to come, and its text.
    size_t synCursor = 0;
    // While synCursor is below synEnd, next() hands out synonyms with pendingText and does not
    // touch the next record.
    size_t synEnd = 0;
    QString pendingText;
    // Counts entries and synonyms handed out or passed over, on the same scale as total().
    qint64 done = 0;
    qint64 emptyArticles = 0;

    void open();
    QString word(qint64 record) const;
    std::optional<QString> article(qint64 record);
};

namespace {

// The first suffix that exists wins, so the uncompressed file is preferred where both are present.
// An empty string means none was found.
QString existing(const QString& base, const QStringList& suffixes) {
    for (const QString& s : suffixes)
        if (QFileInfo::exists(base + s))
            return base + s;
    return {};
}

} // namespace

void StarDictSource::Impl::open() {
    ifo = readIfo(ifoPath);
    QString base = ifoPath;
    if (base.endsWith(u".ifo", Qt::CaseInsensitive))
        base.chop(4);
    idxPath = existing(base, {QStringLiteral(".idx"), QStringLiteral(".idx.gz")});
    if (idxPath.isEmpty())
        throw Error(QStringLiteral("%1.idx: missing (neither %2.idx nor %2.idx.gz is there)")
                        .arg(base, leafName(base)));
    dictPath = existing(base, {QStringLiteral(".dict"), QStringLiteral(".dict.dz")});
    if (dictPath.isEmpty())
        throw Error(QStringLiteral("%1.dict: missing (neither %2.dict nor %2.dict.dz is there)")
                        .arg(base, leafName(base)));
    synPath = existing(base, {QStringLiteral(".syn")});

    if (idxPath.endsWith(u".gz")) {
        // The .ifo's size serves as the limit here; the comparison below then catches an index
        // that is too short.
        idx = readGzip(idxPath, ifo.idxFileSize);
    } else {
        idx = readWhole(idxPath);
    }
    if (idx.size() != ifo.idxFileSize)
        throw Error(QStringLiteral("%1: holds %2 bytes where the .ifo gives idxfilesize=%3")
                        .arg(idxPath)
                        .arg(idx.size())
                        .arg(ifo.idxFileSize));
    records = parseStarDictIdx(idx, ifo.offsetBits, idxPath);
    if (qint64(records.size()) != ifo.wordCount)
        throw Error(QStringLiteral("%1: holds %2 entries where the .ifo gives wordcount=%3")
                        .arg(idxPath)
                        .arg(records.size())
                        .arg(ifo.wordCount));

    // One branch names the base pointer type because the two derived pointers have no common type
    // of their own for the conditional.
    dict = dictPath.endsWith(u".dz") ? std::unique_ptr<DictData>(new GzipDict(dictPath))
                                     : std::make_unique<PlainDict>(dictPath);
    const quint64 dictSize = dict->size();
    for (size_t i = 0; i < records.size(); ++i) {
        const StarDictIdxRecord& r = records[i];
        // Each word is checked here once, so word() can convert without testing and without
        // replacement characters.
        if (!decodeUtf8(QByteArrayView(idx).sliced(r.wordStart, r.wordSize)))
            throw Error(QStringLiteral("%1, entry %2: the word is not valid UTF-8")
                            .arg(idxPath)
                            .arg(i + 1));
        // Written with a subtraction because offset + size could wrap around with 64-bit offsets;
        // the first test keeps the subtraction from going below zero. In a .dict of 1000 bytes,
        // offset 900 allows a size of 100 but not 101. This is also the range check DictData::read
        // relies on.
        if (r.offset > dictSize || r.size > dictSize - r.offset)
            throw Error(QStringLiteral("%1, entry %2 (%3): its article, %4 bytes at offset %5, "
                                       "runs past the end of %6 (%7 bytes)")
                            .arg(idxPath)
                            .arg(i + 1)
                            .arg(word(qint64(i)))
                            .arg(r.size)
                            .arg(r.offset)
                            .arg(leafName(dictPath))
                            .arg(dictSize));
        if (qint64(r.size) > kMaxIndexBytes)
            throw Error(QStringLiteral("%1, entry %2: an article of %3 bytes is more than an "
                                       "entry can hold")
                            .arg(idxPath)
                            .arg(i + 1)
                            .arg(r.size));
    }
    // Articles are visited by rising offset, so reads move forward through the .dict and
    // neighbours in one dictzip chunk find it still inflated. The stable sort leaves records that
    // share an offset in index order.
    order.resize(records.size());
    std::iota(order.begin(), order.end(), qint64(0));
    std::stable_sort(order.begin(), order.end(), [this](qint64 a, qint64 b) {
        return records[size_t(a)].offset < records[size_t(b)].offset;
    });

    if (synPath.isEmpty()) {
        // A missing .syn is fine when the .ifo gives no count (-1) or gives zero.
        if (ifo.synWordCount > 0)
            throw Error(QStringLiteral("%1.syn: missing, where the .ifo gives synwordcount=%2")
                            .arg(base)
                            .arg(ifo.synWordCount));
        return;
    }
    syn = readWhole(synPath);
    qsizetype at = 0;
    qint64 number = 0;
    while (at < syn.size()) {
        ++number;
        const void* nul = std::memchr(syn.constData() + at, 0, size_t(syn.size() - at));
        if (!nul)
            throw Error(QStringLiteral("%1, synonym %2: the word is not ended by a NUL")
                            .arg(synPath)
                            .arg(number));
        const qsizetype end = static_cast<const char*>(nul) - syn.constData();
        if (syn.size() - (end + 1) < 4)
            throw Error(QStringLiteral("%1, synonym %2: cut short after its word")
                            .arg(synPath)
                            .arg(number));
        if (!decodeUtf8(QByteArrayView(syn).sliced(at, end - at)))
            throw Error(QStringLiteral("%1, synonym %2: the word is not valid UTF-8")
                            .arg(synPath)
                            .arg(number));
        const quint32 target = bigEndian32(syn.constData() + end + 1);
        // The target is a zero-based record number; the message adds one, as entries are numbered
        // from 1 for the reader.
        if (target >= records.size())
            throw Error(QStringLiteral("%1, synonym %2: names entry %3 of %4, which holds %5")
                            .arg(synPath)
                            .arg(number)
                            .arg(quint64(target) + 1)
                            .arg(leafName(idxPath))
                            .arg(records.size()));
        synonyms.emplace_back(qint64(target), at);
        // Past the NUL and the four bytes of the record number.
        at = end + 5;
    }
    if (ifo.synWordCount >= 0 && number != ifo.synWordCount)
        throw Error(QStringLiteral("%1: holds %2 synonyms where the .ifo gives synwordcount=%3")
                        .arg(synPath)
                        .arg(number)
                        .arg(ifo.synWordCount));
    // Each synonym keeps its number for messages: the starts rise with it.
    std::vector<size_t> byTarget(synonyms.size());
    std::iota(byTarget.begin(), byTarget.end(), size_t(0));
    // Sorts indices and not the pairs, so that each synonym's place in the file survives. Targets
    // 5, 2, 5 give the order 1, 0, 2 and synNumbers 2, 1, 3. Synonyms of one record stay in file
    // order.
    std::stable_sort(byTarget.begin(), byTarget.end(),
                     [this](size_t a, size_t b) { return synonyms[a].first < synonyms[b].first; });
    std::vector<std::pair<qint64, qint64>> sorted;
    sorted.reserve(synonyms.size());
    synNumbers.reserve(synonyms.size());
    for (size_t i : byTarget) {
        sorted.push_back(synonyms[i]);
        synNumbers.push_back(qint64(i) + 1);
    }
    // From here on the pairs are sorted by record, which the binary search in next() needs.
    synonyms = std::move(sorted);
}

QString StarDictSource::Impl::word(qint64 record) const {
    const StarDictIdxRecord& r = records[size_t(record)];
    return QString::fromUtf8(idx.constData() + r.wordStart, r.wordSize);
}

std::optional<QString> StarDictSource::Impl::article(qint64 record) {
    const StarDictIdxRecord& r = records[size_t(record)];
    // An article of zero bytes is an empty translation. Without a type sequence,
    // starDictArticleText would find no field in it and the entry would be dropped.
    if (r.size == 0)
        return QStringLiteral("");
    // Outside the try block, because errors from read() name the file already; those from parsing
    // know only the article and get their file, entry and offset added below.
    const QByteArray data = dict->read(r.offset, r.size);
    try {
        return starDictArticleText(data, ifo.sameTypeSequence, skips);
    } catch (const Error& e) {
        throw Error(QStringLiteral("%1, article of entry %2 (%3, offset %4): %5")
                        .arg(dictPath)
                        .arg(record + 1)
                        .arg(word(record))
                        .arg(r.offset)
                        .arg(e.message()));
    }
}

// All the checks of open() run here, so a source that could be constructed has a consistent index;
// a failure leaves the constructor as an Error.
StarDictSource::StarDictSource(const QString& ifoPath) : d_(std::make_unique<Impl>()) {
    d_->ifoPath = ifoPath;
    d_->open();
}

// Defined here and not in the header, since deleting Impl needs its full definition.
StarDictSource::~StarDictSource() = default;

// First finishes the synonyms of the previous entry, then takes the next record that has text. An
// Error from an article leaves the source usable: the record is already passed, and the following
// call goes on with the one after it.
bool StarDictSource::next(TextEntry& out) {
    Impl& d = *d_;
    if (d.synCursor < d.synEnd) {
        const size_t s = d.synCursor++;
        // No length is given: the word ends at its NUL, which open() has made sure of.
        out.headword = QString::fromUtf8(d.syn.constData() + d.synonyms[s].second);
        out.translation = d.pendingText;
        // Synonyms are numbered after the entries, so one number identifies either kind and
        // place() can tell them apart. With 100 entries, the third synonym in the file gets 103.
        out.line = d.ifo.wordCount + d.synNumbers[s];
        ++d.done;
        return true;
    }
    while (d.nextRecord < d.order.size()) {
        const qint64 record = d.order[d.nextRecord++];
        // Only the record number is compared; the 0 merely completes the pair. The range is empty
        // when the record has no synonyms.
        const auto [lo, hi] = std::equal_range(
            d.synonyms.begin(), d.synonyms.end(), std::pair<qint64, qint64>{record, 0},
            [](const auto& a, const auto& b) { return a.first < b.first; });
        // The record and its synonyms are counted before the article is read, so they count as
        // done even if it has no text or throws. On success the synonyms are taken off again and
        // counted one by one as they go out: with two of them, 3 is added, 2 taken off, then 1
        // added twice.
        d.done += 1 + (hi - lo);
        std::optional<QString> text = d.article(record);
        // An article of no text at all stands for no entry, its synonyms neither.
        if (!text) {
            ++d.emptyArticles;
            continue;
        }
        d.done -= hi - lo;
        d.synCursor = size_t(lo - d.synonyms.begin());
        d.synEnd = size_t(hi - d.synonyms.begin());
        // Copied before the text is moved into `out`, because the synonyms still to come need it.
        d.pendingText = *text;
        out.headword = d.word(record);
        out.translation = std::move(*text);
        out.line = record + 1;
        return true;
    }
    return false;
}

qint64 StarDictSource::done() const {
    return d_->done;
}

// Synonyms count as entries of their own, so done() reaches this number when next() has run to the
// end.
qint64 StarDictSource::total() const {
    return qint64(d_->records.size()) + qint64(d_->synonyms.size());
}

// The counts grow as next() reads articles and are complete only after the last one. Field types
// are counted per field, articles without text per record, without their synonyms.
std::vector<std::pair<QString, qint64>> StarDictSource::skipped() const {
    std::vector<std::pair<QString, qint64>> out(d_->skips.begin(), d_->skips.end());
    if (d_->emptyArticles > 0)
        out.emplace_back(QStringLiteral("entries with no text"), d_->emptyArticles);
    return out;
}

QString StarDictSource::fileName() const {
    return d_->ifoPath;
}

// Undoes the numbering of next(): `at` is the line of an entry it gave. With 100 entries, 42 is
// entry 42 of the index and 103 is synonym 3 of the .syn.
QString StarDictSource::place(qint64 at) const {
    if (at > d_->ifo.wordCount)
        return QStringLiteral("%1, synonym %2")
            .arg(leafName(d_->synPath))
            .arg(at - d_->ifo.wordCount);
    return QStringLiteral("%1, entry %2").arg(leafName(d_->idxPath)).arg(at);
}

// Empty when the .ifo has no bookname line or its value is not valid UTF-8.
QString StarDictSource::bookName() const {
    return d_->ifo.bookName;
}

} // namespace lexora::import
