// The program: one main window over the dictionary database beside it.

#include "app/lookup_channel.h"
#include "app/main_form.h"
#include "app/start_mark.h"
#include "app/texts.h"

#include "dictionary/import/access_reader.h"
#include "dictionary/program_paths.h"
#include "dictionary/store/plain/server_address.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/fonts.h"
#include "platform/images.h"
#include "platform/shell.h"
#include "platform/version_info.h"

#include "app/about/about.h"
#include "app/settings/settings_file.h"

#ifdef LEXORA_POSTGRES
#include "dictionary/store/pg/pg_connection.h"
#endif

#include <QApplication>
#include <QClipboard>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

// The two options every Linux program answers without opening a window.
// Any other argument is left alone.
bool answeredOption(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("lexora %s\n", LEXORA_VERSION);
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            const QString program = lexora::programFolder();
            const lexora::UserFiles files = lexora::userFiles(program);
            std::printf("Usage: lexora [--help] [--version] [--db FILE|URL]\n"
                        "              [--lookup WORD | --lookup-selection]\n"
                        "A dictionary of Arabic and Persian: Arabic-Persian, Persian-Arabic,\n"
                        "Lisan al-Arab and al-Sihah.\n\n"
                        "  --db FILE|URL        open FILE, or the dictionary shared on a\n"
                        "                       PostgreSQL server (a postgresql:// URL or\n"
                        "                       \"host=... dbname=...\"), instead of the\n"
                        "                       database below; without --db the environment\n"
                        "                       variable LEXORA_DB names it. Keep a server's\n"
                        "                       password in ~/.pgpass\n"
                        "  --lookup WORD        look WORD up in the running window (which comes\n"
                        "                       to the front), or in a new one\n"
                        "  --lookup-selection   the same for the selected text (the clipboard's\n"
                        "                       when nothing is selected); bind it to a key\n\n"
                        "Settings file: %s\n"
                        "Database:      %s\n"
                        "Help page:     %sdata/Help.htm\n",
                        qPrintable(lexora::settings::SettingsFile(files.settingsFolder).path()),
                        qPrintable(files.database), qPrintable(program));
            return true;
        }
    }
    return false;
}

// The word of --lookup WORD, or the request to look the selection up.
struct LookupRequest {
    bool selection = false;
    QString word;
    bool given() const { return selection || !word.isEmpty(); }
};

// The database --db names (the last one given), or LEXORA_DB when there is
// no --db; nothing when neither names one.
struct DatabaseChoice {
    QString where;
    bool onCommandLine = false;
};

DatabaseChoice databaseChoice(int argc, char* argv[]) {
    DatabaseChoice choice;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--db") == 0 && i + 1 < argc) {
            choice = {QString::fromLocal8Bit(argv[++i]), true};
        } else if (std::strncmp(argv[i], "--db=", 5) == 0) {
            choice = {QString::fromLocal8Bit(argv[i] + 5), true};
        }
    }
    if (!choice.onCommandLine)
        choice.where = qEnvironmentVariable("LEXORA_DB");
    return choice;
}

// What a connection string with a password written into it must hear; empty
// for any other database.
QString passwordWarningFor(const DatabaseChoice& choice) {
#ifdef LEXORA_POSTGRES
    if (choice.onCommandLine && lexora::plain::isServerAddress(choice.where.toStdString()) &&
        lexora::pg::holdsPassword(choice.where))
        return lexora::pg::passwordWarning() + u'.';
#else
    Q_UNUSED(choice);
#endif
    return {};
}

LookupRequest lookupRequest(int argc, char* argv[]) {
    LookupRequest r;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--lookup-selection") == 0)
            r.selection = true;
        else if (std::strcmp(argv[i], "--lookup") == 0 && i + 1 < argc)
            r.word = QString::fromLocal8Bit(argv[++i]);
    }
    return r;
}

} // namespace

int main(int argc, char* argv[]) {
    // The child that reads an Access file runs no window.
    if (lexora::import::isAccessReaderCall(argc, argv))
        return lexora::import::runAccessReader(argc, argv);
    if (answeredOption(argc, argv))
        return 0;
    namespace channel = lexora::app::lookup_channel;
    LookupRequest lookup = lookupRequest(argc, argv);
    const QString socket = channel::socketPath();
    // A window already running takes the word: nothing else starts.
    if (!lookup.word.isEmpty() && channel::send(socket, lookup.word))
        return 0;
    const QString program = lexora::programFolder();
    lexora::UserFiles files = lexora::userFiles(program);
    const DatabaseChoice database = databaseChoice(argc, argv);
    if (!database.where.isEmpty())
        files.database = database.where;
    const QString passwordWarning = passwordWarningFor(database);
    if (!passwordWarning.isEmpty())
        std::fprintf(stderr, "lexora: %s\n", passwordWarning.toLocal8Bit().constData());

    QApplication app(argc, argv);
    // The desktop entry's name: what a Wayland compositor finds the icon by.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Lexora"));
    if (lookup.selection) {
        QString text = QGuiApplication::clipboard()->text(QClipboard::Selection);
        if (text.trimmed().isEmpty())
            text = QGuiApplication::clipboard()->text();
        lookup.word = text.trimmed();
        if (lookup.word.isEmpty() || channel::send(socket, lookup.word))
            return 0;
    }
    lexora::platform::setApplicationTitle(
        QString::fromUtf16(lexora::app::texts::kApplicationTitle));
    lexora::platform::installDrawnStylePictures();
    lexora::app::installTahomaSubstitute(files.cacheFolder + QStringLiteral("lexora-font.cache"));

    auto form = std::make_unique<lexora::app::TMainForm>(
        program, lexora::platform::runningProgramPath(), files, nullptr,
        lexora::app::TMainForm::kFirstPageRows);
    form->show();
    // Once, where the user looks: the window goes on all the same.
    if (!passwordWarning.isEmpty())
        form->StatusPanels[0]->setText(passwordWarning);
    std::unique_ptr<TAboutBox> about;
    form->makeAboutBox = [&about, &form]() -> QDialog* {
        about = std::make_unique<TAboutBox>(
            form.get(), [](const QUrl& url) { lexora::platform::shellOpener().open(url); });
        return about.get();
    };
    form->activateWindow();
    form->raise();
    // Words other programs hand over; the first window listens.
    lexora::app::LookupListener listener(socket);
    QObject::connect(&listener, &lexora::app::LookupListener::wordArrived, form.get(),
                     [&form](const QString& word) {
                         lexora::platform::guarded(form.get(),
                                                   [&] { form->lookUpHandedWord(word); })();
                     });
    if (!lookup.word.isEmpty())
        QTimer::singleShot(0, form.get(), [&form, word = lookup.word] {
            lexora::platform::guarded(form.get(), [&] { form->lookUpHandedWord(word); })();
        });
    // For measuring a start from outside (bench/window_start): "paint"
    // leaves once the list is first painted, "open" once every dictionary
    // is open, each after printing the monotonic clock.
    if (const QByteArray quit = qgetenv("LEXORA_QUIT_AFTER"); !quit.isEmpty()) {
        const auto leave = [] { lexora::app::printMarkAndLeave(); };
        if (quit == "paint")
            form->onFirstPaint = leave;
        else
            form->onAllOpen = leave;
    }
    const int code = app.exec();
    form->AboutBox = nullptr;
    about.reset();
    form.reset();
    return code;
}
