#pragma once

#include "dictionary/import/entry_source.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace lexora::import {

// A StarDict dictionary named by its .ifo file: the .idx (or .idx.gz) beside
// it gives the headwords, the .dict (or .dict.dz) the articles, an optional
// .syn more headwords for the same articles. Versions 2.4.2 and 3.0.0, 32- and
// 64-bit offsets.
//
// Every offset and size is checked against the files before the first entry
// is handed out, so a damaged dictionary is refused whole, with its file and
// place named. Entries come in the order their articles lie in the .dict, so
// a compressed .dict is inflated once, chunk after chunk, whatever order the
// .idx is in; each synonym follows the entry it names, with its text.
class StarDictSource final : public EntrySource {
public:
    explicit StarDictSource(const QString& ifoPath);
    ~StarDictSource() override;

    bool next(TextEntry& out) override;
    qint64 done() const override;
    qint64 total() const override;
    std::vector<std::pair<QString, qint64>> skipped() const override;
    // "Lisan.idx, entry 12" or "Lisan.syn, synonym 3".
    QString place(qint64 at) const override;
    QString fileName() const override;

    // The .ifo's bookname.
    QString bookName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// ---- the parts, for tests and the fuzzer ------------------------------------

// One headword of a .idx file: where its word lies in the file's bytes and
// where its article lies in the .dict.
struct StarDictIdxRecord {
    qint64 wordStart = 0;
    qint32 wordSize = 0;
    quint64 offset = 0;
    quint64 size = 0;
};

// Splits a whole .idx file. `offsetBits` is 32 or 64. Throws an Error that
// begins with `name` and the entry's number when a word is not ended by a NUL
// or the file stops inside an entry.
std::vector<StarDictIdxRecord> parseStarDictIdx(QByteArrayView idx, int offsetBits,
                                                const QString& name);

// What one article's fields hold that is not text, counted by kind.
using StarDictSkips = std::map<QString, qint64>;

// The plain text of one article. `sameTypeSequence` is the .ifo's (empty when
// each field carries its own type). Text fields (m, t, y, l) are taken as they
// are, markup (h, g, x) as plain text, several fields one after another on
// lines of their own; every other field is counted in `skips`. Nothing when no
// field holds text. Throws an Error (without a place: the caller adds it) when
// the fields overrun the article or a text is not valid UTF-8.
std::optional<QString> starDictArticleText(QByteArrayView data, QByteArrayView sameTypeSequence,
                                           StarDictSkips& skips);

// HTML, Pango or XDXF markup as plain text: tags dropped, entities decoded,
// line breaks kept (<br>, the ends of block elements, and the text's own).
QString markupToPlainText(QStringView markup, bool xdxf = false);

} // namespace lexora::import
