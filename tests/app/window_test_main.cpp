#include <QApplication>

#include <gtest/gtest.h>

#include "dictionary/import/access_reader.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/images.h"

#ifdef LEXORA_TEST_ON_SERVER
#include "tests/support/pg_cluster.h"
#endif

int main(int argc, char** argv) {
    // The window's Access conversion starts this program as its reader.
    if (lexora::import::isAccessReaderCall(argc, argv))
        return lexora::import::runAccessReader(argc, argv);
    // Discovery runs the binary outside CTest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Saved entries are checked byte for byte in a known code page.
    qputenv("LC_ALL", "C.UTF-8");
    QApplication app(argc, argv);
    lexora::platform::installDrawnStylePictures();
    lexora::platform::installFontSubstitutes();
    lexora::platform::Dialogs::setTesting(true);
    ::testing::InitGoogleTest(&argc, argv);
#ifdef LEXORA_TEST_ON_SERVER
    // One throwaway PostgreSQL server for all of the program's tests.
    ::testing::AddGlobalTestEnvironment(new lexora::testing::PgClusterEnvironment);
#endif
    return RUN_ALL_TESTS();
}
