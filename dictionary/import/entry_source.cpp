#include "dictionary/import/entry_source.h"

#include "dictionary/import/stardict_reader.h"
#include "dictionary/lexora_error.h"

#include <QFile>
#include <QFileInfo>

namespace lexora::import {

namespace {

// The plain-text form lexora-cli writes. The file is read whole and parsed
// before the first entry is handed out.
class TsvSource final : public EntrySource {
public:
    TsvSource(const QString& path, const SourceOptions&) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
        entries_ = parseEntries(f.readAll());
    }
    bool next(TextEntry& out) override {
        if (at_ >= entries_.size())
            return false;
        out = std::move(entries_[at_++]);
        return true;
    }
    qint64 done() const override { return qint64(at_); }
    qint64 total() const override { return qint64(entries_.size()); }

private:
    std::vector<TextEntry> entries_;
    size_t at_ = 0;
};

} // namespace

std::optional<Format> detectFormat(const QString& path) {
    const QString name = QFileInfo(path).fileName().toLower();
    if (name.endsWith(u".ifo"))
        return Format::StarDict;
    if (name.endsWith(u".dsl") || name.endsWith(u".dsl.dz"))
        return Format::Dsl;
    if (name.endsWith(u".tsv") || name.endsWith(u".txt"))
        return Format::Tsv;
    return std::nullopt;
}

std::unique_ptr<EntrySource> openSource(Format format, const QString& path,
                                        const SourceOptions& options) {
    switch (format) {
    case Format::Tsv:
        return std::make_unique<TsvSource>(path, options);
    case Format::StarDict:
        return std::make_unique<StarDictSource>(path);
    case Format::Dsl:
    case Format::OpenIti:
        break;
    }
    throw Error(QStringLiteral("%1: this format cannot be read yet").arg(path));
}

ImportSummary importFrom(const QString& databasePath, const QString& dictionary,
                         EntrySource& source, const ImportOptions& options,
                         const ProgressFn& progress) {
    std::vector<TextEntry> entries;
    TextEntry e;
    while (source.next(e))
        entries.push_back(std::move(e));
    ImportSummary summary;
    summary.added = importEntries(databasePath, dictionary, entries, options, progress);
    summary.skipped = source.skipped();
    return summary;
}

} // namespace lexora::import
