#pragma once

// The layout names "Tahoma", which Linux desktops do not have. An installed
// Arabic-script font stands in for it wherever it is asked for, so the
// settings file can keep the name.

#include <QList>
#include <QString>

namespace lexora::platform {

// A caption that must show whole in a control of fixed width.
struct TextToFit {
    QString text;
    int pixelSize; // the character height the control's font asks for
    int width;     // the pixels the control leaves for its text
    bool bold = false;
};

// Chooses the stand-in and registers it; call once, after the application
// object exists. Among the installed candidates it takes the one in which
// the given captions overflow their widths the least, by the fonts' own
// metrics; ties (all fit, say) go to the earlier candidate, sans faces
// first. Returns the family chosen (empty when none of the candidates is
// installed: Qt's fallback then does the shaping).
//
// With a cacheFile, the choice is remembered there together with what it
// depends on (the captions, their sizes and widths, and the candidate faces'
// files): a start whose captions and faces are unchanged takes it from
// there without loading any face to measure. A missing, stale or unreadable
// file, or anything at that name but a regular file in the exact form this
// program writes, means measuring, and the file is written again when it can
// be (replacing whatever else was at the name, never writing through a link).
QString installFontSubstitutes(const QList<TextToFit>& texts = {}, const QString& cacheFile = {});
// How many pixels the captions overflow their widths in this family, summed.
int overflowIn(const QString& family, const QList<TextToFit>& texts);
// The family that stands in for "Tahoma", or empty before installFontSubstitutes.
QString tahomaSubstitute();

} // namespace lexora::platform
