/*
 * Copies a wording byte by byte, putting arguments in place of its numbered placeholders.
 */
#include "dictionary/store/plain/texts.h"

namespace lexora::plain {

std::string fill(std::string_view text, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // One digit counts: "%12" is argument 1 followed by "2".
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const size_t n = size_t(text[i + 1] - '1');
            // A placeholder without an argument stays as written.
            if (n < args.size()) {
                out += *(args.begin() + n);
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace lexora::plain
