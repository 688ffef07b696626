// The settings reader: any bytes in the file, read as at start.
#include "app/settings/settings_codec.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/dictionary_kind.h"
#include "dictionary/text_integrity.h"
#include "fuzz/fuzz_input.h"

#include <iterator>

using namespace lexora;
using namespace lexora::settings;
using lexora::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The code page of Arabic Windows, as a file without a byte-order mark
    // written there would be in.
    const QStringList lines = readLines(bytes, "CP1256");
    for (const QString& l : lines)
        require(l.size() <= kMaxLineLength && !l.contains(u'\r') && !l.contains(u'\n'),
                "lines are cut and hold no line end");
    Values values;
    values.font = layoutFont(96);
    try {
        applyLines(lines, values, QStringLiteral("Lexora.cfg"));
    } catch (const Error&) {
        return 0; // a line that does not convert: refused, as it should be
    }
    const auto kind = static_cast<unsigned>(values.MojamType);
    require(kind < std::size(lexora::kDictionaryKinds), "a dictionary kind");
    require(values.font.style >= 0 && values.font.style <= 15, "a style sum");
    // What was read is written back and reads the same, whenever the font's
    // name survives UTF-8 (a lone surrogate from a UTF-16 file cannot).
    if (firstUnstorable(values.font.name) >= 0)
        return 0;
    Values again;
    again.font = layoutFont(96);
    applyLines(readLines(encode(values, "UTF-8"), "UTF-8"), again);
    require(again == values, "the file written reads back the same values");
    return 0;
}
