// One writer of the team load test (team_load): a program saving to a
// server database as the window does, each post with its synchronisation
// and its own commit, catching up with the others' saves before each one.
//
//   team_writer WHERE PREFIX COUNT WORD...
//       opens the store and prints "ready"; waits for a line on standard
//       input; then posts COUNT ar2fa entries PREFIX1.. each translated by
//       three of the WORDs (shared with the other writers) and a word of its
//       own, and prints what it was told about each:
//         saved HEADWORD MILLISECONDS
//         failed HEADWORD MESSAGE
#include "dictionary/lexora_error.h"
#include "dictionary/reverse_sync.h"
#include "dictionary/store/dictionary_store.h"
#include "tests/support/save_entry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>
#include <iostream>
#include <string>

using namespace lexora;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 7) {
        std::fprintf(stderr, "usage: team_writer WHERE PREFIX COUNT WORD WORD WORD...\n");
        return 2;
    }
    const QString prefix = args[2];
    const int count = args[3].toInt();
    const QStringList words = args.mid(4);
    DictionaryStore store;
    ReverseSync sync;
    try {
        store.open(args[1]);
        sync.attach(store);
    } catch (const Error& e) {
        std::printf("cannot open: %s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);
    // The words of a post: three shared ones, spread so that each writer's
    // posts meet every other writer's on the same opposite headwords, and
    // one that only this post names.
    const auto translationOf = [&](int i, const QString& head) {
        const qsizetype n = words.size();
        QStringList parts = {words[i % n], words[(i * 5 + 3) % n], words[(i * 7 + 1) % n]};
        parts.removeDuplicates();
        parts << QStringLiteral("\u0648\u0627\u0698\u0647") + head;
        return parts.join(QStringLiteral("\u060C "));
    };
    for (int i = 1; i <= count; ++i) {
        const QString head = prefix + QString::number(i);
        QElapsedTimer timer;
        timer.start();
        try {
            // What the window does when the server tells of another save.
            store.database().catchUpWithOtherWriters();
            lexora::testing::saveEntry(store.ADOTable2, head, translationOf(i, head));
            std::printf("saved %s %.3f\n", qPrintable(head), double(timer.nsecsElapsed()) / 1e6);
        } catch (const Error& e) {
            QString message = e.message();
            message.replace(u'\n', u' ');
            std::printf("failed %s %s\n", qPrintable(head), qPrintable(message));
            // A failed post leaves its edit open, as the window's would be;
            // the user's next step there is to cancel it.
            if (store.ADOTable2.state() != Dataset::State::Browse)
                store.ADOTable2.cancel();
        }
        std::fflush(stdout);
    }
    return 0;
}
