#pragma once

#include "dictionary/import/entry_source.h"
#include "dictionary/import/line_reader.h"

#include <QString>
#include <QStringList>
#include <deque>

namespace lexora::import {

// A classical dictionary in OpenITI mARkdown, read as a stream. The
// metadata header is dropped; "# " starts a paragraph and "~~" continues
// it; page and manuscript markers (PageV01P002, ms005) and the quotation
// marks @QB@ @QE@ are dropped wherever they stand.
//
// Two shapes of the same book are met. In one, each "# " paragraph is an
// entry that begins with its root spelled in spaced letters ("# R1 R2 R3
// text..."), which become the headword (R1R2R3). In the other, a "### |"
// heading names the root and the "# " paragraphs under it are the entry's
// text. In both, a paragraph that only sends the reader elsewhere ("WORD في
// R1 R2 R3") becomes an entry of its own, WORD, whose text names the root
// ("WORD في R1R2R3"), and chapter headings (a line naming a باب) are left out.
class OpenItiSource final : public EntrySource {
public:
    explicit OpenItiSource(const QString& path);

    bool next(TextEntry& out) override;
    qint64 done() const override { return reader_.offset(); }
    qint64 total() const override { return reader_.size(); }
    std::vector<std::pair<QString, qint64>> skipped() const override;
    QString fileName() const override { return reader_.path(); }

    // Entries made from cross-references so far.
    qint64 crossReferences() const { return crossReferences_; }

private:
    struct Paragraph {
        bool heading = false;
        QString text;
        qint64 line = 0;
    };
    void endParagraph();
    void endEntry();
    void add(const QString& headword, const QString& text, qint64 line);

    LineReader reader_;
    qint64 line_ = 0;
    bool inHeader_ = false;
    bool underHeadings_ = false; // the shape with "### |" headings
    Paragraph paragraph_;
    bool inParagraph_ = false;

    // The entry a heading began, gathering the paragraphs under it.
    bool inEntry_ = false;
    QString headword_;
    QStringList texts_;
    qint64 entryLine_ = 0;

    std::deque<TextEntry> ready_;
    qint64 crossReferences_ = 0;
    qint64 chapters_ = 0;
    qint64 empty_ = 0;
};

// A line with OpenITI's markers taken out and its blanks made single.
QString withoutOpenItiMarkers(QStringView line);

} // namespace lexora::import
