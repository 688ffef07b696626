/*
 * Turns one dictionary of the database into a StarDict set in a single pass over its entries. The
 * export collects headwords in memory and feeds each article's text to the dictzip writer, whose
 * own thread deflates it chunk by chunk into a scratch file. Once the last entry is read, the
 * headwords are sorted and the index is built from offsets noted during the pass, so the text
 * itself is never reordered. Finishing the dictzip stream joins the thread first; only then are
 * the chunk sizes complete and the header can go ahead of the scratch file's bytes.
 */
#include "dictionary/import/stardict_writer.h"

#include "dictionary/atomic_file.h"
#include "dictionary/import/text_transfer.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/database.h"
#include "dictionary/store/entry_reader.h"
#include "dictionary/store/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <zlib.h>

namespace lexora::import {

namespace {

// Little-endian is the byte order of gzip's header and trailer fields; the .idx numbers go through
// appendBigEndian32 instead.
void appendLittleEndian16(QByteArray& out, unsigned v) {
    out += char(v & 0xff);
    out += char(v >> 8 & 0xff);
}

void appendLittleEndian32(QByteArray& out, quint32 v) {
    appendLittleEndian16(out, v & 0xffff);
    appendLittleEndian16(out, v >> 16);
}

// The .idx stores its numbers high byte first: 0x01020304 becomes the bytes 01 02 03 04.
void appendBigEndian32(QByteArray& out, quint32 v) {
    out += char(v >> 24);
    out += char(v >> 16 & 0xff);
    out += char(v >> 8 & 0xff);
    out += char(v & 0xff);
}

// Bytes from 0x80 up pass unchanged, so the bytes of a multi-byte UTF-8 letter are never altered.
unsigned char asciiLower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// The most chunks a gzip header's extra field can list (it holds 65,535
// bytes): about 1.9 GB of text.
constexpr size_t kMaxChunks = (65535 - 10) / 2;

} // namespace

int starDictCompare(QByteArrayView a, QByteArrayView b) {
    // Read as unsigned, so bytes from 0x80 up sort after ASCII; a signed char would put them
    // before it.
    const auto* x = reinterpret_cast<const unsigned char*>(a.data());
    const auto* y = reinterpret_cast<const unsigned char*>(b.data());
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        // With case folded, "a" (97) comes before "B" (98), although the plain byte of "B" is 66.
        const int d = int(asciiLower(x[i])) - int(asciiLower(y[i]));
        if (d != 0)
            return d;
    }
    // Equal over the common length, so the shorter word comes first: "car" before "cart".
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Words that differ only in ASCII case get a fixed order here: "Ab" before "ab", as 65 < 97.
    // Only identical words give 0.
    const int d = n == 0 ? 0 : std::memcmp(x, y, size_t(n));
    return d;
}

// ---- DictzipWriter ----------------------------------------------------------

// The compressing thread and the chunks that wait for it. Each chunk is
// deflated from a reset stream and ends on a full flush, so the chunks
// together are one valid deflate stream and each inflates on its own.
struct DictzipWriter::Worker {
    explicit Worker(QIODevice& scratchFile, int level) : scratch(scratchFile) {
        // Raw deflate: the gzip header and trailer are written here, with
        // the chunk table in the header.
        if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw Error(QStringLiteral("The compressor could not be started."));
        // Started last, in the constructor's body, when every member that run() touches, including
        // those declared after the thread, has been initialized.
        thread = std::thread([this] { run(); });
    }
    ~Worker() {
        // The thread may still be using the stream, so it is joined before deflateEnd. Chunks
        // already queued are still compressed and written, so the scratch device must outlive this
        // object.
        close();
        deflateEnd(&z);
    }

    void push(QByteArray chunk) {
        std::unique_lock lock(mutex);
        // Blocks the caller while the queue is full, which bounds the memory held. The failed flag
        // is part of the condition because a thread that has stopped takes no more chunks, and the
        // caller would otherwise wait forever.
        changed.wait(lock, [this] { return waiting.size() < kWaiting || failed; });
        rethrow();
        waiting.push_back(std::move(chunk));
        changed.notify_all();
    }
    // Waits for every chunk to be written.
    void close() {
        {
            std::lock_guard lock(mutex);
            closing = true;
        }
        changed.notify_all();
        // finish() closes and the destructor closes again; the second time there is nothing left
        // to join.
        if (thread.joinable())
            thread.join();
    }
    // Takes no lock itself: call it with the mutex held, as push() does, or after close() has
    // joined the thread, as finish() does.
    void rethrow() {
        if (failed)
            throw Error(failure);
    }

    void run() {
        while (true) {
            QByteArray chunk;
            {
                std::unique_lock lock(mutex);
                // Closing alone does not end the loop: the thread returns only when the queue is
                // empty too, so no accepted chunk is lost.
                changed.wait(lock, [this] { return !waiting.empty() || closing; });
                if (waiting.empty())
                    return;
                chunk = std::move(waiting.front());
                waiting.pop_front();
            }
            // Room has been made, so a push() waiting on a full queue can go on while this chunk
            // is compressed outside the lock.
            changed.notify_all();
            // An exception that left the thread function would end the process, so an Error is
            // kept as its message and thrown again on the caller's thread by rethrow().
            try {
                compress(chunk);
            } catch (const Error& e) {
                std::lock_guard lock(mutex);
                failed = true;
                failure = e.message();
                waiting.clear();
                changed.notify_all();
                return;
            }
        }
    }

    void compress(QByteArray& chunk) {
        // The limit keeps the header's 16-bit length valid: 32,762 chunks need 10 + 65,524 =
        // 65,534 bytes of extra field.
        if (packedSizes.size() >= kMaxChunks)
            throw Error(QStringLiteral("The dictionary's text is too large for one dictzip file "
                                       "(%1 bytes at most).")
                            .arg(quint64(kMaxChunks) * kChunkLength));
        // Forgets the previous chunk's text, so no back-reference reaches out of this chunk.
        deflateReset(&z);
        z.next_in = reinterpret_cast<Bytef*>(chunk.data());
        z.avail_in = uInt(chunk.size());
        // Room for the worst case plus the flush marker, so a single deflate call must take all
        // the input; output space used up completely counts as failure below.
        packed.resize(qsizetype(deflateBound(&z, uLong(chunk.size()))) + 64);
        z.next_out = reinterpret_cast<Bytef*>(packed.data());
        z.avail_out = uInt(packed.size());
        // Readers inflate chunk after chunk with one stream and take the
        // stream's end for an error: no chunk holds it, the last neither.
        if (deflate(&z, Z_FULL_FLUSH) != Z_OK || z.avail_in != 0 || z.avail_out == 0)
            throw Error(QStringLiteral("Compressing the dictionary's text failed."));
        const qsizetype n = packed.size() - qsizetype(z.avail_out);
        // The chunk table holds each compressed size in 16 bits.
        if (n > 0xffff)
            throw Error(QStringLiteral("A dictzip chunk compressed to more than 64 KiB."));
        packedSizes.push_back(quint16(n));
        if (scratch.write(packed.constData(), n) != n)
            throw Error(QStringLiteral("Writing the compressed text failed: %1")
                            .arg(scratch.errorString()));
    }

    static constexpr size_t kWaiting = 4;
    QIODevice& scratch;
    z_stream z{};
    QByteArray packed;
    // One compressed size per chunk, in file order. Like the stream, it belongs to the thread
    // until close() has joined it; finish() reads it afterwards.
    std::vector<quint16> packedSizes;
    std::thread thread;
    // Guards waiting, closing, failed and failure.
    std::mutex mutex;
    // Serves both directions, room in the queue and work or closing, hence notify_all throughout.
    std::condition_variable changed;
    std::deque<QByteArray> waiting;
    bool closing = false;
    bool failed = false;
    QString failure;
};

DictzipWriter::DictzipWriter(QIODevice& scratch, int level)
    : scratch_(scratch), worker_(std::make_unique<Worker>(scratch, level)),
      crc_(crc32(0, nullptr, 0)) {
    chunk_.reserve(kChunkLength);
}

// Stands here because Worker is complete only in this file. Without a finish() the chunk still
// being filled is dropped.
DictzipWriter::~DictzipWriter() = default;

// Hands the buffer over to the thread and starts a new one, so the two threads never share a
// chunk.
void DictzipWriter::submit() {
    worker_->push(std::move(chunk_));
    chunk_ = QByteArray();
    chunk_.reserve(kChunkLength);
}

// Given exactly 116,630 bytes, the first 58,315 are submitted and the second 58,315 stay in the
// buffer until more arrives or finish() is called.
void DictzipWriter::write(QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
        // A full chunk goes only when more follows, so no chunk is empty
        // unless everything is.
        if (chunk_.size() == qsizetype(kChunkLength))
            submit();
        const qsizetype n = std::min(bytes.size(), qsizetype(kChunkLength) - chunk_.size());
        chunk_.append(bytes.data(), n);
        // The checksum and the size cover the uncompressed text, as the gzip trailer requires, and
        // are kept on the caller's thread.
        crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(bytes.data()), uInt(n));
        size_ += quint64(n);
        bytes = bytes.sliced(n);
    }
}

// Call it once, after the last write().
void DictzipWriter::finish(const std::function<void(const QByteArray&)>& sink) {
    // An empty text still sends one empty chunk, so the table has at least one entry.
    if (!chunk_.isEmpty() || size_ == 0)
        submit();
    // Joining comes first: after it the stream, the sizes and the failure can be read without the
    // lock.
    worker_->close();
    worker_->rethrow();
    // The stream's end stands after the last chunk, outside the table.
    z_stream& z = worker_->z;
    deflateReset(&z);
    char end[64];
    z.next_in = nullptr;
    z.avail_in = 0;
    z.next_out = reinterpret_cast<Bytef*>(end);
    z.avail_out = sizeof end;
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        throw Error(QStringLiteral("Compressing the dictionary's text failed."));
    const qint64 endSize = qint64(sizeof end - z.avail_out);
    if (scratch_.write(end, endSize) != endSize)
        throw Error(
            QStringLiteral("Writing the compressed text failed: %1").arg(scratch_.errorString()));

    const std::vector<quint16>& sizes = worker_->packedSizes;
    const unsigned count = unsigned(sizes.size());
    QByteArray header("\x1f\x8b\x08\x04", 4); // gzip, deflate, an extra field
    header.append("\0\0\0\0", 4);             // no time
    header += char(0);                        // no compression hint
    header += char(3);                        // Unix
    // Four bytes for the subfield's name and length, six for version, chunk length and count, then
    // two per chunk. Three chunks give 16 here and 12 for the subfield's own length.
    appendLittleEndian16(header, 4 + 6 + 2 * count);
    header += "RA";
    appendLittleEndian16(header, 6 + 2 * count);
    appendLittleEndian16(header, 1); // the table's version
    appendLittleEndian16(header, kChunkLength);
    appendLittleEndian16(header, count);
    for (quint16 s : sizes)
        appendLittleEndian16(header, s);
    sink(header);
    if (!scratch_.seek(0))
        throw Error(QStringLiteral("Reading the compressed text back failed: %1")
                        .arg(scratch_.errorString()));
    while (true) {
        const QByteArray block = scratch_.read(1 << 20);
        if (block.isEmpty())
            break;
        sink(block);
    }
    QByteArray trailer;
    appendLittleEndian32(trailer, quint32(crc_));
    appendLittleEndian32(trailer, quint32(size_ & 0xffffffffu));
    sink(trailer);
}

// ---- the export -------------------------------------------------------------

namespace {

// The word is kept as a position in the shared buffer, not as a pointer, because that buffer moves
// as it grows.
struct IdxRecord {
    qint64 wordStart;
    qint32 wordSize;
    quint64 offset;
    quint32 size;
};

// Reports often enough for a smooth bar, seldom enough to cost nothing.
constexpr qint64 kProgressStep = 1024;

} // namespace

namespace {

StarDictExport writeStarDict(EntryReader& reader, const QString& table, const QString& folder,
                             const ProgressFn& progress) {
    const QString base = QDir(folder).filePath(table);

    // The compressed text waits in the target's folder until its header
    // can be written; the object removes it whatever happens.
    QTemporaryFile scratch(base + QStringLiteral(".XXXXXX.part"));
    if (!scratch.open())
        throw Error(
            QStringLiteral("%1: cannot write a file there: %2").arg(folder, scratch.errorString()));
    // The fastest level: the text shrinks to about 40%, and the export
    // stays within twice the time of a plain-text one.
    DictzipWriter text(scratch, 1);
    QByteArray words;
    std::vector<IdxRecord> records;
    StarDictExport result;
    reader.forEach([&](QByteArrayView vag, QByteArrayView tarjome) {
        if (vag.isEmpty()) {
            ++result.withoutHeadword;
            return;
        }
        // A NUL ends each word in the .idx, so one inside a headword would cut it short and shift
        // everything read after it.
        if (vag.contains('\0'))
            throw Error(QStringLiteral("The headword \u201C%1\u201D holds a NUL character, "
                                       "which a StarDict index cannot.")
                            .arg(QString::fromUtf8(vag).replace(QChar(0), QStringLiteral("\\0"))));
        if (tarjome.size() > 0x7fffffff)
            throw Error(QStringLiteral("The text of \u201C%1\u201D is too long for StarDict.")
                            .arg(QString::fromUtf8(vag)));
        // The offset is the text size before this article is written, so the record must come
        // before text.write(). Articles of 10 and 7 bytes get offsets 0 and 10.
        records.push_back(
            IdxRecord{words.size(), qint32(vag.size()), text.size(), quint32(tarjome.size())});
        words.append(vag.data(), vag.size());
        text.write(tarjome);
        if (qint64(records.size()) % kProgressStep == 0 && progress &&
            !progress(Progress{table, qint64(records.size()), 0}))
            throw Error(QStringLiteral("The export was cancelled; nothing was written."));
    });
    result.entries = qint64(records.size());
    if (records.empty())
        throw Error(QStringLiteral("%1 has no entries with a headword to export, and a StarDict "
                                   "dictionary needs at least one; nothing was written.")
                        .arg(table));

    // The views point into the headword buffer, which must stay unchanged until the index is
    // built.
    const auto wordOf = [&words](const IdxRecord& r) {
        return QByteArrayView(words.constData() + r.wordStart, r.wordSize);
    };
    // Stable: duplicate headwords keep the list's order.
    std::stable_sort(records.begin(), records.end(), [&](const IdxRecord& a, const IdxRecord& b) {
        return starDictCompare(wordOf(a), wordOf(b)) < 0;
    });
    const bool wide = text.size() > 0xffffffffu;
    QByteArray idx;
    idx.reserve(words.size() + qsizetype(records.size()) * (wide ? 13 : 9));
    // Only the index is in sorted order; each offset still points to where the article fell in
    // list order.
    for (const IdxRecord& r : records) {
        idx.append(wordOf(r));
        idx += char(0);
        if (wide)
            appendBigEndian32(idx, quint32(r.offset >> 32));
        appendBigEndian32(idx, quint32(r.offset & 0xffffffffu));
        appendBigEndian32(idx, r.size);
    }
    words.clear();
    words.squeeze();

    QByteArray ifo = "StarDict's dict ifo file\nversion=3.0.0\nbookname=";
    ifo += table.toUtf8();
    ifo += "\nwordcount=" + QByteArray::number(qint64(records.size()));
    ifo += "\nidxfilesize=" + QByteArray::number(idx.size());
    if (wide)
        ifo += "\nidxoffsetbits=64";
    ifo += "\nsametypesequence=m\n";

    // Every file is written whole under a temporary name before the first
    // takes its place; the .ifo, which readers look for, comes last.
    const QString dictName = base + QStringLiteral(".dict.dz");
    const QString idxName = base + QStringLiteral(".idx");
    const QString ifoName = base + QStringLiteral(".ifo");
    AtomicFile dictFile(dictName);
    // From here the text writer is finished, and any failure of its thread not yet reported
    // surfaces before a file is put in place.
    text.finish([&dictFile](const QByteArray& block) { dictFile.write(block); });
    AtomicFile idxFile(idxName);
    idxFile.write(idx);
    AtomicFile ifoFile(ifoName);
    ifoFile.write(ifo);
    dictFile.commit();
    idxFile.commit();
    ifoFile.commit();
    for (const char* stale : {".syn", ".syn.dz", ".idx.gz", ".dict"})
        QFile::remove(base + QLatin1String(stale));
    // During the pass the total was given as 0; this last report has both numbers equal, and its
    // answer is ignored, as there is nothing left to cancel.
    if (progress)
        progress(Progress{table, result.entries, result.entries});
    result.files = QStringList{dictName, idxName, ifoName};
    return result;
}

} // namespace

StarDictExport exportStarDict(const QString& databasePath, const QString& dictionary,
                              const QString& folder, const ProgressFn& progress) {
    // An unknown name throws here, before the database is opened or a folder made.
    const QString table = checkedDictionary(dictionary);
    Database db;
    schema::open(db, databasePath);
    EntryReader reader(db, table);
    // Asked before mkpath, since afterwards the folder exists either way. On failure rmdir removes
    // only an empty folder, so one that holds files stays, and so do parent folders that mkpath
    // made.
    const bool made = !QFileInfo::exists(folder);
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("The folder %1 cannot be made.").arg(folder));
    try {
        return writeStarDict(reader, table, folder, progress);
    } catch (...) {
        // A folder made for an export that failed goes with it.
        if (made)
            QDir().rmdir(folder);
        throw;
    }
}

} // namespace lexora::import
