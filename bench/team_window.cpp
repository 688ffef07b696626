// The window's form started on a database given by its argument, for
// team_speed while the program itself takes no --db: the real TMainForm,
// shown, leaving with the start mark at its first painted row, as
// `lexora` does with LEXORA_QUIT_AFTER=paint.
//
//   team_window DATABASE SETTINGS_FOLDER/
#include "app/main_form.h"
#include "app/start_mark.h"
#include "dictionary/program_paths.h"

#include <QApplication>
#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: team_window DATABASE SETTINGS_FOLDER/\n");
        return 2;
    }
    const lexora::UserFiles files{QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[1]),
                                  true, QString()};
    auto form = std::make_unique<lexora::app::TMainForm>(
        lexora::programFolder(), QCoreApplication::applicationFilePath(), files, nullptr,
        lexora::app::TMainForm::kFirstPageRows);
    form->onFirstPaint = [] { lexora::app::printMarkAndLeave(); };
    form->show();
    return app.exec();
}
