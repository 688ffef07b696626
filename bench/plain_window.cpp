// The baseline a start is measured against: a plain Qt window that reads the
// first page of one dictionary's headwords from the file and paints them in
// a table view, and nothing else. Started by window_start under a real X
// server; it prints when the page is painted and leaves.
//   plain_window DATABASE [TABLE]
#include "bench/start_mark.h"

#include <QApplication>
#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QTableView>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: plain_window DATABASE [TABLE]\n");
        return 2;
    }
    const QString table = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("ar2fa");
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        std::fprintf(stderr, "plain_window: cannot open %s\n", argv[1]);
        return 1;
    }
    QSqlQueryModel model;
    model.setQuery(QStringLiteral("SELECT vag FROM %1 ORDER BY zvag, id LIMIT 60").arg(table), db);
    QTableView view;
    view.setModel(&model);
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.setLayoutDirection(Qt::RightToLeft);
    view.resize(760, 540);
    lexora::bench::markAfterFirstPaint(view.viewport());
    view.show();
    return app.exec();
}
