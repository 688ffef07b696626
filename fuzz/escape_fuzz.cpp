// The field escaping shared by export, import and the sample sources.
#include "dictionary/entry_text.h"
#include "fuzz/fuzz_input.h"

using namespace lexora;
using lexora::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString all = fuzz::rawUnits(data, size);
    // The first unit says where the headword ends.
    const qsizetype cut = all.isEmpty() ? 0 : 1 + all[0].unicode() % all.size();
    const QString headword = all.mid(1, cut - 1);
    const QString translation = all.mid(cut);
    const QString h = escapeField(headword), t = escapeField(translation);
    for (const QString& f : {h, t})
        require(!f.contains(u'\t') && !f.contains(u'\n') && !f.contains(u'\r'),
                "an escaped field holds no TAB, LF or CR");
    QString why;
    const std::optional<EntryLine> back = parseEntryLine(h + u'\t' + t, &why);
    require(back.has_value(), "an escaped entry parses");
    require(back->headword == headword && back->translation == translation,
            "escaping is undone exactly");
    // Any line at all: parsed or refused with a reason, and what parses
    // escapes back to a line that parses the same.
    why.clear();
    const std::optional<EntryLine> any = parseEntryLine(all, &why);
    require(any.has_value() || !why.isEmpty(), "a refusal says why");
    if (any) {
        const auto again = parseEntryLine(
            escapeField(any->headword) + u'\t' + escapeField(any->translation), &why);
        require(again && again->headword == any->headword && again->translation == any->translation,
                "a parsed line escapes back to itself");
    }
    return 0;
}
