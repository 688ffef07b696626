/*
 * Checks that a FontSpec turned into a QFont and back is unchanged, and that a font sized in
 * pixels comes back in points.
 */
#include "app/settings/qt_font.h"

#include <gtest/gtest.h>

namespace {

using namespace lexora::settings;

TEST(QtFont, FontSpecSurvivesTheTripThroughQFont) {
    for (const FontSpec& fontSpec : {FontSpec{"Tahoma", 8, kClWindowText, 0},
                                     FontSpec{"DejaVu Sans", 12, 0x000000FF, Bold | Italic},
                                     FontSpec{"Amiri", 20, 0x000080FF, Underline | StrikeOut}}) {
        // The colour is passed beside the font because a QFont holds none.
        EXPECT_EQ(fontSpecFrom(toQFont(fontSpec), fontSpec.color, 96), fontSpec)
            << fontSpec.name.toStdString();
    }
}

TEST(QtFont, PixelSizedFontIsGivenInPoints) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    EXPECT_EQ(fontSpecFrom(font, kClWindowText, 96).size, 8);
    // 11 * 72 / 120 is 6.6, rounded to 7.
    EXPECT_EQ(fontSpecFrom(font, kClWindowText, 120).size, 7);
}

} // namespace
