// The program: one main window over the dictionary database beside it.

#include "main_form.h"
#include "texts.h"

#include "dialogs.h"
#include "fonts.h"
#include "paths.h"
#include "shell.h"
#include "version_info.h"

#include "about.h"

#include <QApplication>
#include <memory>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    lexora::platform::setApplicationTitle(QString::fromUtf16(lexora::app::texts::kApplicationTitle));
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
