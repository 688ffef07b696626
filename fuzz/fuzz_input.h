#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace lexora::fuzz {

// A broken rule is a crash, which is what libFuzzer records and minimises.
inline void require(bool holds, const char* rule) {
    if (!holds) {
        std::fprintf(stderr, "rule broken: %s\n", rule);
        std::abort();
    }
}

// The input as UTF-16 code units, two bytes each (a last odd byte is
// dropped): every unit can appear, lone surrogates and NUL included.
inline QString rawUnits(const uint8_t* data, size_t size) {
    QString out;
    out.reserve(qsizetype(size / 2));
    for (size_t i = 0; i + 1 < size; i += 2)
        out += QChar(char16_t(data[i] | data[i + 1] << 8));
    return out;
}

// The input as a text over a small alphabet, one byte a character: random
// bytes then hit the characters a rule treats specially far more often than
// raw units would. An entry may be more than one unit (a surrogate pair).
template <size_t N>
QString overAlphabet(const uint8_t* data, size_t size, const char16_t* const (&alphabet)[N]) {
    QString out;
    for (size_t i = 0; i < size; ++i)
        out += QString::fromUtf16(alphabet[data[i] % N]);
    return out;
}

} // namespace lexora::fuzz
