// The platform tests need a QApplication; they run under the offscreen
// platform so they need no display (discovery runs this outside CTest too).

#include "platform/dialogs.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Lexora tests"));
    // No dialog may block a test: each takes a queued answer, and one that
    // finds none fails the test that opened it.
    lexora::platform::Dialogs::setTesting(true);
    lexora::platform::Dialogs::setFailureHandler(
        [](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
