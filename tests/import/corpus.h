#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>

namespace lexora::testing {

// A file of the shared corpus, or an empty text when the corpus is not
// there. LEXORA_CORPUS names another place for it.
inline QString corpusFile(const QString& relative) {
    const QByteArray env = qgetenv("LEXORA_CORPUS");
    const QString dir =
        env.isEmpty() ? QStringLiteral(LEXORA_CORPUS_DIR) : QString::fromLocal8Bit(env);
    const QString path = QDir(dir).filePath(relative);
    return QFileInfo::exists(path) ? path : QString();
}

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace lexora::testing

// Readable failure messages for texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

// Declares `var` as the corpus file's path, or skips the test without it.
#define LEXORA_CORPUS_FILE(var, relative)                                                          \
    const QString var = ::lexora::testing::corpusFile(QStringLiteral(relative));                   \
    if (var.isEmpty())                                                                             \
        GTEST_SKIP() << "corpus file " << relative << " is absent";
