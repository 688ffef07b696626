// The program: one main window over the dictionary database beside it.

#include "app/main_form.h"
#include "app/texts.h"

#include "dictionary/import/access_reader.h"
#include "dictionary/program_paths.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/shell.h"
#include "platform/version_info.h"

#include "app/about/about.h"

#include <QApplication>
#include <memory>

int main(int argc, char* argv[]) {
    // The child that reads an Access file runs no window.
    if (lexora::import::isAccessReaderCall(argc, argv))
        return lexora::import::runAccessReader(argc, argv);
    QApplication app(argc, argv);
    lexora::platform::setApplicationTitle(
        QString::fromUtf16(lexora::app::texts::kApplicationTitle));
    lexora::platform::installFontSubstitutes();

    auto form = std::make_unique<lexora::app::TMainForm>(lexora::programFolder(),
                                                         lexora::platform::runningProgramPath());
    form->show();
    auto about = std::make_unique<TAboutBox>(
        form.get(), [](const QUrl& url) { lexora::platform::shellOpener().open(url); });
    form->AboutBox = about.get();
    form->activateWindow();
    form->raise();
    const int code = app.exec();
    form->AboutBox = nullptr;
    about.reset();
    form.reset();
    return code;
}
