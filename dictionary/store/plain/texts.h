#pragma once

// The words the store uses for what is wrong with a file, without Qt. Each
// wording is written here once, in English: lexora-cli's quick path prints
// it as it is, and the core looks it up in the message catalogue first
// (lexora::tr), so both say the same thing in the user's language.
//
// QT_TRANSLATE_NOOP only marks a text for lupdate, which files it under the
// context "lexora" like every lexora::tr("…"); Qt itself is not needed.

#include <initializer_list>
#include <string>
#include <string_view>

#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace lexora::plain {

// A wording looked up in the catalogue of the interface language, UTF-8.
// The quick path has none and passes english.
using Translate = std::string (*)(const char* english);
inline std::string english(const char* text) {
    return text;
}

// The text with %1, %2, ... replaced by the arguments, in one pass over the
// text (an argument that holds "%2" stays as it is), as QString::arg with
// several arguments does.
std::string fill(std::string_view text, std::initializer_list<std::string_view> args);

} // namespace lexora::plain
