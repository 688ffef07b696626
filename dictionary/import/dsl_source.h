#pragma once

#include "dictionary/import/entry_source.h"

#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <deque>

namespace lexora::import {

// A DSL dictionary (.dsl, or .dsl.dz compressed with gzip or dictzip), read
// as a stream: UTF-16LE with a byte-order mark, UTF-8 with or without one.
// A card is one or more headword lines (column 0) and the indented lines of
// its body; each headword becomes an entry with the card's text. Markup
// becomes plain text: tags are dropped, escapes and the headword sign ~
// resolved, comments {{...}} and a headword's unsorted parts {...} left out,
// and the body lines joined with line breaks.
class DslSource final : public EntrySource {
public:
    // Throws an Error naming the file when it cannot be opened.
    explicit DslSource(const QString& path);
    ~DslSource() override;

    bool next(TextEntry& out) override;
    qint64 done() const override;
    qint64 total() const override { return size_; }
    std::vector<std::pair<QString, qint64>> skipped() const override;
    QString fileName() const override { return path_; }

    // The #NAME, #INDEX_LANGUAGE and #CONTENTS_LANGUAGE headers, as read so
    // far (they stand at the start of the file).
    QString name() const { return name_; }
    QString indexLanguage() const { return indexLanguage_; }
    QString contentsLanguage() const { return contentsLanguage_; }

private:
    bool readLine(QString& line);
    bool fillText();
    void handleLine(const QString& line);
    void endCard();
    [[noreturn]] void fail(qint64 line, const QString& why) const;

    QString path_;
    void* gz_ = nullptr; // gzFile
    qint64 size_ = 0;
    bool started_ = false;
    bool atEnd_ = false;
    std::optional<QStringDecoder> decoder_;
    QString text_; // decoded, not yet split into lines
    qsizetype textStart_ = 0;
    qint64 line_ = 0;
    bool inHeader_ = true;
    QString name_, indexLanguage_, contentsLanguage_;

    struct Headword {
        QString text;
        qint64 line;
    };
    std::vector<Headword> headwords_;
    QStringList body_;
    std::deque<TextEntry> ready_;
    qint64 mediaSkipped_ = 0;
};

// Writes a dictionary in list order as DSL: UTF-16LE with a byte-order mark
// and CRLF line ends, with the characters DSL reserves escaped, so that
// DslSource reads back the same headwords and texts. The file appears whole
// or not at all. A headword DSL cannot hold (empty, or with a line break)
// is an Error that names it.
void exportDsl(const QString& databasePath, const QString& dictionary, const QString& file);

// One card's lines as exportDsl writes them, UTF-16 (tests and the writer).
QString dslCard(const QString& headword, const QString& translation);

} // namespace lexora::import
