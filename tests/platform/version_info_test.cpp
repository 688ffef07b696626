#include "version_info.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lexora::platform {
namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(VersionInfo, TheProgramsResourceCarriesItsFileVersion) {
    const auto info = readVersionInfo(QStringLiteral(VERSION_PROBE_FULL));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->fileVersion(), QStringLiteral(LEXORA_PROJECT_VERSION));
    EXPECT_EQ(info->fileVersion(), u"2.1.1.0"_qs);
    EXPECT_EQ(info->value(u"StringFileInfo\\040904E4\\FileVersion"_qs), u"2.1.1.0"_qs);
}

TEST(VersionInfo, AResourceWithoutFileVersionGivesAnEmptyVersion) {
    const auto info = readVersionInfo(QStringLiteral(VERSION_PROBE_NO_FILE_VERSION));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->fileVersion(), QString());
    EXPECT_EQ(info->value(u"StringFileInfo\\040904E4\\ProductName"_qs), u"Lexora"_qs);
    EXPECT_EQ(info->value(u"StringFileInfo\\040904E4\\FileVersion"_qs), std::nullopt);
}

TEST(VersionInfo, FilesWithoutAResourceHaveNoVersionInformation) {
    QTemporaryDir dir;
    const QByteArray full = readAll(QStringLiteral(VERSION_PROBE_FULL));
    ASSERT_GT(full.size(), 64);
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    QByteArray badHeaders = full;
    badHeaders[0x28] = char(0xFF); // section headers far past the end of the file
    badHeaders[0x2F] = char(0x7F);

    const QString files[] = {
        QStringLiteral(VERSION_PROBE_NONE),
        dir.filePath(u"missing"_qs),
        write("text", "not a program\n"),
        write("empty", QByteArray()),
        write("truncated", full.left(100)),
        write("bad-headers", badHeaders),
    };
    for (const QString& f : files)
        EXPECT_FALSE(readVersionInfo(f).has_value()) << f.toStdString();
}

TEST(VersionInfo, TheRunningProgramIsFoundThroughProc) {
    EXPECT_EQ(runningProgramPath(), QCoreApplication::applicationFilePath());
}

} // namespace
} // namespace lexora::platform
