#include "qt_font.h"

#include <QFontInfo>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

using namespace lexora::settings;

TEST(QtFont, FontSpecSurvivesTheTripThroughQFont) {
    for (const FontSpec& spec : {FontSpec{"Tahoma", 8, kClWindowText, 0},
                                 FontSpec{"DejaVu Sans", 12, 0x000000FF, Bold | Italic},
                                 FontSpec{"Amiri", 20, 0x000080FF, Underline | StrikeOut}}) {
        EXPECT_EQ(fontSpecFrom(toQFont(spec), spec.color, 96), spec) << spec.name.toStdString();
    }
}

TEST(QtFont, PixelSizedFontIsGivenInPoints) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    EXPECT_EQ(fontSpecFrom(font, kClWindowText, 96).size, 8);
    EXPECT_EQ(fontSpecFrom(font, kClWindowText, 120).size, 7);
}

TEST(QtFont, ColourValuesBecomeColours) {
    QPalette palette;
    palette.setColor(QPalette::Text, QColor(1, 2, 3));
    palette.setColor(QPalette::Button, QColor(4, 5, 6));
    EXPECT_EQ(colorFromValue(0x000080FF, palette), QColor(255, 128, 0));
    EXPECT_EQ(colorFromValue(kClWindowText, palette), QColor(1, 2, 3));
    EXPECT_EQ(colorFromValue(0xFF00000F, palette), QColor(4, 5, 6)); // button face
    EXPECT_EQ(colorFromValue(kClNone, palette), QColor(1, 2, 3));
    EXPECT_EQ(colorFromValue(kClDefault, palette), QColor(1, 2, 3));
    EXPECT_EQ(colorValue(QColor(255, 128, 0)), 0x000080FFu);
}

TEST(QtFont, TahomaFallsBackOnAnInstalledArabicFont) {
    installTahomaSubstitute();
    installTahomaSubstitute();
    const QStringList substitutes = QFont::substitutes(QStringLiteral("Tahoma"));
    ASSERT_FALSE(substitutes.isEmpty()) << "no Arabic-script font installed";
    EXPECT_EQ(QStringList(substitutes).removeDuplicates(), 0);
    EXPECT_TRUE(substitutes.contains(QFontInfo(QFont(QStringLiteral("Tahoma"))).family(),
                                     Qt::CaseInsensitive))
        << QFontInfo(QFont(QStringLiteral("Tahoma"))).family().toStdString();
}

} // namespace
