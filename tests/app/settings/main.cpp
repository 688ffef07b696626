#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// The codec needs no application, but the font conversions need a
// QGuiApplication, and the application is what takes up the locale.
int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
