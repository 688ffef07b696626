// The main of the window's tests on a PostgreSQL server: the application
// object of the window tests and one throwaway server for all of them.
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/images.h"
#include "tests/support/pg_cluster.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C.UTF-8");
    QApplication app(argc, argv);
    lexora::platform::installDrawnStylePictures();
    lexora::platform::installFontSubstitutes();
    lexora::platform::Dialogs::setTesting(true);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new lexora::testing::PgClusterEnvironment);
    return RUN_ALL_TESTS();
}
