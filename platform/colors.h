#pragma once

// Colours as the layout and the settings file store them: a 32-bit value,
// $00BBGGRR for a plain colour, $FF0000nn for system colour nn (resolved
// against the application palette), and two special values.

#include <QColor>
#include <QPalette>
#include <QtGlobal>

class QWidget;

namespace lexora::platform {

inline constexpr quint32 clNone = 0x1FFFFFFF;
inline constexpr quint32 clDefault = 0x20000000;

// System colours (index into the desktop's colour table).
inline constexpr quint32 clActiveCaption = 0xFF000002;
inline constexpr quint32 clWindow = 0xFF000005;
inline constexpr quint32 clWindowText = 0xFF000008;
inline constexpr quint32 clAppWorkSpace = 0xFF00000C;
inline constexpr quint32 clHighlight = 0xFF00000D;
inline constexpr quint32 clBtnFace = 0xFF00000F;
inline constexpr quint32 clBtnText = 0xFF000012;

inline constexpr quint32 clBlack = 0x000000;
inline constexpr quint32 clPurple = 0x800080;
inline constexpr quint32 clSilver = 0xC0C0C0;
inline constexpr quint32 clWhite = 0xFFFFFF;

// The layout's own colours.
inline constexpr quint32 kFilterTint = 14144510; // 254, 211, 215: the filter box
inline constexpr quint32 kHeadwordBackground =
    16308438; // 214, 216, 248: headword label, column title
inline constexpr quint32 kMemoBackground =
    16053224; // 232, 243, 244: translation memo, row indicator
inline constexpr quint32 kSplitterColor = 12058623; // 255, 255, 183

// The colour a value stands for. clNone gives an invalid QColor (nothing is
// painted); clDefault gives the palette's window colour.
QColor vclColor(quint32 value);
// The value a plain colour is stored as (alpha dropped).
quint32 vclValue(const QColor& color);

// A text colour that reads on this background: black on a light one, white
// on a dark one. For text over a fixed background colour, which a dark
// desktop palette does not change.
QColor textColorOn(const QColor& background);

// A colour value as it looks on a fixed light background: system colours
// are taken from Qt's standard light palette instead of the desktop's, so
// "window text" stays dark on a light memo under a dark desktop theme.
QColor vclColorOnLight(quint32 value);

// Gives a widget one colour of its palette: Base for a box's background,
// Window for a panel's (which then paints it), Text or WindowText for text.
void setWidgetColor(QWidget* w, QPalette::ColorRole role, const QColor& color);

} // namespace lexora::platform
