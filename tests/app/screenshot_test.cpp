// Pictures of the window for the documentation. Runs only when asked:
//   LEXORA_SCREENSHOT_DIR=docs QT_QPA_PLATFORM=xcb xvfb-run -a build/tests/window_tests
//   --gtest_filter='*Screenshot*'

#include "tests/app/window_test_support.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>

namespace lexora::app::testing {
namespace {

TEST_F(WindowTest, ScreenshotsOfTheFilteredSampleDictionary) {
    const QString outDir = qEnvironmentVariable("LEXORA_SCREENSHOT_DIR");
    // Skipping here, before the temporary folder is made, keeps an ordinary run from failing or
    // writing pictures.
    if (outDir.isEmpty())
        GTEST_SKIP() << "set LEXORA_SCREENSHOT_DIR to write the window's pictures";
    // The window opens a copy in a temporary folder, so nothing done here changes the sample
    // dictionary itself, and the folder goes when the test ends.
    QTemporaryDir program;
    ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("data")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LEXORA_SAMPLE_DB),
                            program.path() + QStringLiteral("/data/Lexora.mdb")));
    TMainForm& w = openFolder(program.path() + u'/', QStringLiteral(LEXORA_EXECUTABLE));
    ASSERT_EQ(errorBoxes(), 0);

    const std::pair<QAction*, const char*> languages[] = {{w.N9, "window-ar.png"},
                                                          {w.N10, "window-fa.png"}};
    for (auto [item, file] : languages) {
        item->trigger();
        w.Edit2->setFocus();
        // The box still holds the first pass's letters when the second language comes round.
        w.Edit2->clear();
        typeText(w.Edit2, QStringLiteral("ار"));
        w.DBGrid1->setFocus();
        shown()->next();
        // qWait runs the event loop, so pending updates and repaints happen before the window is
        // grabbed.
        QTest::qWait(300);
        ASSERT_TRUE(w.grab().save(QDir(outDir).filePath(QLatin1String(file))));
    }
}

} // namespace
} // namespace lexora::app::testing
