#pragma once

#include "dictionary/import/access_conversion.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace lexora::import {

struct StarDictExport {
    qint64 entries = 0;
    qint64 withoutHeadword = 0; // entries left out: StarDict has no empty word
    QStringList files;          // the files written, .ifo last
};

// Writes a dictionary as StarDict 3.0.0 into `folder` (made when missing):
// NAME.ifo, NAME.idx and NAME.dict.dz, NAME being the dictionary's. Every
// entry's text is one field of type m (sametypesequence=m), as the database
// holds it; duplicate headwords stay several entries. The .dict.dz is
// dictzip, so readers seek in it without unpacking it. No .syn is written:
// every headword is an entry of its own.
//
// The entries are streamed from the database; only the headwords are held,
// to sort them as readers look them up. All files are written under
// temporary names first and renamed into place when all are whole, the .ifo
// last; a NAME.syn, NAME.idx.gz or NAME.dict left by another writer, which
// readers would take with the new files, is removed then.
StarDictExport exportStarDict(const QString& databasePath, const QString& dictionary,
                              const QString& folder, const ProgressFn& progress = {});

// The order StarDict readers search a .idx by: ASCII letters compared without
// case, every other byte by its value, and the plain byte order between words
// that are equal so. Negative, zero or positive as strcmp.
int starDictCompare(QByteArrayView a, QByteArrayView b);

// Compresses a stream into dictzip: chunks of `chunkLength` bytes, each
// deflated on its own and ended on a full flush, the chunk table in the gzip
// header. As the header comes first and its size is known only at the end,
// the chunks go to `scratch` and finish() writes the whole file to `out`.
// A thread of its own compresses while the caller goes on reading: the text
// waits for it in a few chunks at most.
class DictzipWriter {
public:
    // 58315 bytes is the chunk length dictzip itself uses: even an
    // incompressible chunk deflates to less than 64 KiB.
    static constexpr unsigned kChunkLength = 58315;

    explicit DictzipWriter(QIODevice& scratch, int level = 1);
    ~DictzipWriter();
    DictzipWriter(const DictzipWriter&) = delete;
    DictzipWriter& operator=(const DictzipWriter&) = delete;

    // Throws the compressing thread's Error, if it met one.
    void write(QByteArrayView bytes);
    // The bytes written so far, uncompressed: the next article's offset.
    quint64 size() const { return size_; }
    // Ends the stream and hands the whole file to `sink` in blocks.
    void finish(const std::function<void(const QByteArray&)>& sink);

private:
    struct Worker;
    void submit();

    QIODevice& scratch_;
    std::unique_ptr<Worker> worker_;
    QByteArray chunk_;
    quint64 size_ = 0;
    unsigned long crc_;
};

} // namespace lexora::import
