// The StarDict reader's parsers: any bytes as a .idx, and as an article under
// a type sequence drawn from the first byte.
#include "dictionary/import/stardict_reader.h"
#include "dictionary/lexora_error.h"
#include "fuzz/fuzz_input.h"

using namespace lexora;
using lexora::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const int bits = data[0] & 1 ? 64 : 32;
    try {
        const std::vector<import::StarDictIdxRecord> records =
            import::parseStarDictIdx(bytes, bits, QStringLiteral("f.idx"));
        qint64 end = 0;
        for (const import::StarDictIdxRecord& r : records) {
            require(r.wordStart == end, "records follow each other");
            require(r.wordStart + r.wordSize < bytes.size(), "a word lies inside the file");
            require(bytes[r.wordStart + r.wordSize] == '\0', "a word ends at its NUL");
            end = r.wordStart + r.wordSize + 1 + bits / 8 + 4;
        }
        require(end == bytes.size(), "the records cover the file");
    } catch (const Error& e) {
        require(e.message().startsWith(u"f.idx, entry "), "a refusal names its entry");
    }

    // The article: a few type sequences, and none (a type a field).
    static const char* const kSequences[] = {"", "m", "h", "tm", "mP", "x", "Wm", "g"};
    const char* sequence = kSequences[(data[0] >> 1) % std::size(kSequences)];
    import::StarDictSkips skips;
    try {
        const std::optional<QString> text =
            import::starDictArticleText(bytes, QByteArrayView(sequence), skips);
        require(!text || !text->isNull(), "a text is never Null");
    } catch (const Error& e) {
        require(!e.message().isEmpty(), "a refusal says why");
    }
    return 0;
}
