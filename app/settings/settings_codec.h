#pragma once

#include "dictionary/store/dictionary_kind.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <span>

// The settings file as bytes and as values, with no file and no window: the
// six lines (dictionary, language, font name, size, colour, style), how they
// are decoded and split, how each converts, and the exact bytes written.
namespace lexora::settings {

// Style bits of a font, as the file sums them.
enum FontStyle : int { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };

struct FontSpec {
    QString name;
    int size = 0;            // in points
    std::uint32_t color = 0; // a colour value: $00BBGGRR, $FF0000nn a system colour, ...
    int style = 0;           // FontStyle bits, 0 to 15
    bool operator==(const FontSpec&) const = default;
};

// What the file keeps. A default Values is the main window's zero state
// (fa2ar, Arabic, no font), not the first-run defaults.
struct Values {
    DictionaryKind MojamType = DictionaryKind::fa2ar;
    bool FarsiUi = false;
    FontSpec font;
    // Loose matching: a seventh line "1" when on. Off writes no seventh line,
    // so a file stays the six lines older readers and writers know.
    bool loose = false;
    bool operator==(const Values&) const = default;
};

// The dictionary a missing file gives: ar2fa, with the Arabic interface.
inline constexpr DictionaryKind kFirstRunMojamType = DictionaryKind::ar2fa;

// Colour values with a meaning of their own.
inline constexpr std::uint32_t kClWindowText = 0xFF000008;
inline constexpr std::uint32_t kClNone = 0x1FFFFFFF;
inline constexpr std::uint32_t kClDefault = 0x20000000;

// The list font before any settings: Tahoma at a character height of 11
// pixels, in the window-text colour, no style; its size in points depends on
// the screen's resolution.
FontSpec layoutFont(int pixelsPerInch);

// A character height in pixels as points, rounded to the nearest (halves away
// from zero): 11 pixels are 8 points at 96 pixels per inch, 7 at 120.
int pointsFromPixelHeight(int pixels, int pixelsPerInch);

// ---- Reading -------------------------------------------------------------

// Lines longer than this are cut; the rest of the line is ignored.
inline constexpr qsizetype kMaxLineLength = 4096;

// The file's text: decoded by its byte-order mark (UTF-16 LE, UTF-16 BE,
// UTF-8; the mark dropped), else in the code set given (empty: the locale's).
QString decodeText(const QByteArray& bytes, const QByteArray& codeSet = {});

// Splits at CR LF, LF CR, a lone CR or a lone LF, cutting each line to
// kMaxLineLength. A final line end opens no extra line. Nothing is trimmed.
QStringList splitLines(QStringView text);

// decodeText and splitLines together.
QStringList readLines(const QByteArray& bytes, const QByteArray& codeSet = {});

// Sets the values from the lines, in file order, each as soon as its line is
// read: line 1 the dictionary, 2 the language, 3 the font name (an empty line
// keeps it), 4 the size, 5 the colour, 6 the style, 7 loose matching (exactly
// "1" is on; a missing line or any other text is off). A missing line reads
// as empty; lines after the seventh are ignored. Lines 1 to 3 never fail. When line
// 4, 5 or 6 does not convert, throws lexora::Error naming the line's text and
// `where` (the file), and the values set from earlier lines stay set.
void applyLines(const QStringList& lines, Values& values, const QString& where = {});

// ---- Writing -------------------------------------------------------------

// The lines the file holds for these values: six, and a seventh "1" while
// loose matching is on.
QStringList writeLines(const Values& values);

// The exact bytes of the file: the lines, each followed by CR LF, no
// byte-order mark, in the code set given (empty: the locale's); characters
// the code set cannot hold become "?".
QByteArray encode(const Values& values, const QByteArray& codeSet = {});

// ---- The conversions, one by one -----------------------------------------

// Line 1: "1" fa2ar, "2" ar2fa, "3" Lisan; any other text, the empty line
// included, Sihah, which is written as "4".
DictionaryKind mojamTypeFromCode(QStringView code);
QString codeFromMojamType(DictionaryKind kind);

// The file's integers: optional leading blanks, an optional "+" or "-", then
// decimal digits, or hexadecimal digits after "$", "x", "X", "0x" or "0X";
// nothing after the digits. Decimal must fit in 32 signed bits; hexadecimal
// may use all 32 bits ("$FFFFFFFF" is -1). Empty or anything else: nullopt.
std::optional<std::int32_t> parseInteger(QStringView text);

// A colour's name and value, in the order names are searched when writing.
struct NamedColor {
    const char16_t* name;
    std::uint32_t value;
};
std::span<const NamedColor> colorNames();

// Line 5: a name of the table (letter case ignored), else an integer.
std::optional<std::uint32_t> parseColor(QStringView text);
// The first name the table gives the value, else "$" and eight upper-case
// hexadecimal digits.
QString colorText(std::uint32_t color);

// Line 6: only the lowest eight bits count; 0 to 15 are style sums, any
// other value means no style.
int styleFromInteger(std::int32_t value);

} // namespace lexora::settings
