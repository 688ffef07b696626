// A second program writing a dictionary database, for the tests that kill a
// save half-way or let two programs save at once. It saves as the window
// does: each post with its synchronisation, pumping between writes.
//
//   lexora-test-writer DB many PREFIX COUNT SHARED
//       posts COUNT ar2fa entries PREFIX1.. each translated "SHARED، PREFIXn",
//       each its own save; prints every error on a line of its own
//   lexora-test-writer DB long HEADWORD TRANSLATION PAUSE_US
//       prints "ready" once the store is open, then posts one entry whose
//       pumps each wait PAUSE_US microseconds, and prints "saved"

#include "dictionary/lexora_error.h"
#include "dictionary/reverse_sync.h"
#include "dictionary/store/dictionary_store.h"
#include "tests/support/save_entry.h"

#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <unistd.h>

using namespace lexora;
using lexora::testing::saveEntry;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    DictionaryStore store;
    ReverseSync sync;
    try {
        store.open(args[1]);
        sync.attach(store.ADOTable2, store.ADOTable3);
        if (args[2] == QLatin1String("many") && args.size() == 6) {
            const int count = args[4].toInt();
            for (int i = 1; i <= count; ++i) {
                try {
                    const QString head = args[3] + QString::number(i);
                    saveEntry(store.ADOTable2, head, args[5] + QStringLiteral("، ") + head);
                } catch (const Error& e) {
                    std::printf("%s\n", e.message().toUtf8().constData());
                }
                std::fflush(stdout);
            }
            return 0;
        }
        if (args[2] == QLatin1String("long") && args.size() == 6) {
            const useconds_t pause = useconds_t(args[5].toUInt());
            sync.setPump([pause] { usleep(pause); });
            std::printf("ready\n");
            std::fflush(stdout);
            saveEntry(store.ADOTable2, args[3], args[4]);
            std::printf("saved\n");
            std::fflush(stdout);
            return 0;
        }
    } catch (const Error& e) {
        std::printf("%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 2;
}
