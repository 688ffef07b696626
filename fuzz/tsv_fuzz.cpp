// The plain-text reader of import: any bytes as a file.
#include "dictionary/entry_text.h"
#include "dictionary/import/text_transfer.h"
#include "dictionary/lexora_error.h"
#include "fuzz/fuzz_input.h"

using namespace lexora;
using lexora::fuzz::require;

// Parses the input as a file, and a refusal ends the run once its message is checked. Entries that
// parse are escaped into a second file, whose parse must give the same fields in the same order.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<import::TextEntry> entries;
    try {
        entries = import::parseEntries(bytes);
    } catch (const Error& e) {
        require(e.message().startsWith(u"line "), "a refusal names its line");
        return 0;
    }
    // What was read, written as export writes it, reads back the same.
    QByteArray written;
    qint64 line = 0;
    for (const import::TextEntry& e : entries) {
        // Starting from 0, this also makes the first line number at least 1.
        require(e.line > line, "entries come in line order");
        line = e.line;
        // The comparisons below would miss this, as a null QString equals an empty one.
        require(!e.headword.isNull() && !e.translation.isNull(), "no field is Null");
        // True only for the first entry, since each pass appends at least a tab and a line feed.
        if (written.isEmpty())
            written += entryTextStart(e.headword.toUtf8());
        written += (escapeField(e.headword) + u'\t' + escapeField(e.translation) + u'\n').toUtf8();
    }
    // Outside the try, so an Error here ends the run as a crash.
    const std::vector<import::TextEntry> again = import::parseEntries(written);
    require(again.size() == entries.size(), "as many entries read back");
    for (size_t i = 0; i < again.size(); ++i)
        require(again[i].headword == entries[i].headword &&
                    again[i].translation == entries[i].translation,
                "each entry reads back the same");
    return 0;
}
