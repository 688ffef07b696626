/*
 * Checks how version information is read from a program file on disk. Some tests use probe
 * programs whose paths come in as macros; others write damaged files or small ELF images made by
 * elfWith() into a temporary folder. The files go through readVersionInfo(), which gives nothing
 * when there is no version table and otherwise a result that can be asked by key. A table that
 * lacks the file version is a separate case from no table.
 */
#include "platform/version_info.h"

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
    // In a 64-bit little-endian ELF header these are the lowest and highest bytes of the section
    // header offset. 0x7F on top makes it huge yet still positive as a signed number, so a check
    // for negative values alone would not catch it.
    badHeaders[0x28] = char(0xFF); // section headers far past the end of the file
    badHeaders[0x2F] = char(0x7F);

    const QString files[] = {
        QStringLiteral(VERSION_PROBE_NONE), dir.filePath(u"missing"_qs),
        write("text", "not a program\n"),   write("empty", QByteArray()),
        write("truncated", full.left(100)), write("bad-headers", badHeaders),
    };
    for (const QString& f : files)
        EXPECT_FALSE(readVersionInfo(f).has_value()) << f.toStdString();
}

// A minimal ELF file: header, the named sections, the section-name table.
QByteArray elfWith(bool is64, bool bigEndian,
                   const QList<std::pair<QByteArray, QByteArray>>& sections) {
    QByteArray out;
    const auto put = [&](qsizetype at, quint64 v, int width) {
        if (out.size() < at + width)
            out.resize(at + width, '\0');
        // Puts 0x1234 in two bytes as 34 12, or as 12 34 when bigEndian, where byte i goes to
        // place width - 1 - i.
        for (int i = 0; i < width; ++i)
            out[at + (bigEndian ? width - 1 - i : i)] = char((v >> (8 * i)) & 0xFF);
    };
    const int ehsize = is64 ? 64 : 52, shentsize = is64 ? 64 : 40;
    out.resize(ehsize, '\0');
    out[0] = 0x7F, out[1] = 'E', out[2] = 'L', out[3] = 'F';
    out[4] = is64 ? 2 : 1;
    out[5] = bigEndian ? 2 : 1;
    out[6] = 1;
    // Offset 0 must be an empty name, for the null section. With .text and .lexora_version the
    // names start at 1 and 7, and .shstrtab at 23.
    QByteArray names(1, '\0');
    QList<quint64> nameAt, dataAt;
    for (const auto& [name, data] : sections) {
        nameAt << quint64(names.size());
        names += name + '\0';
        dataAt << quint64(out.size());
        out += data;
    }
    const quint64 namesName = quint64(names.size());
    names += QByteArray(".shstrtab") + '\0';
    const quint64 namesAt = quint64(out.size());
    out += names;
    const quint64 shoff = quint64(out.size());
    const int count = int(sections.size()) + 2; // the null section, ours, the names
    const auto header = [&](int i, quint64 name, quint64 type, quint64 offset, quint64 size) {
        const qsizetype h = qsizetype(shoff) + i * shentsize;
        put(h, name, 4);
        put(h + 4, type, 4);
        put(h + (is64 ? 0x18 : 0x10), offset, is64 ? 8 : 4);
        put(h + (is64 ? 0x20 : 0x14), size, is64 ? 8 : 4);
    };
    header(0, 0, 0, 0, 0);
    for (int i = 0; i < sections.size(); ++i)
        header(i + 1, nameAt[i], 1, dataAt[i], quint64(sections[i].second.size()));
    header(count - 1, namesName, 3, namesAt, quint64(names.size()));
    // Now that the section table's place is known, the file header gets its offset, entry size,
    // entry count and the index of the names section, which is the last.
    put(is64 ? 0x28 : 0x20, shoff, is64 ? 8 : 4);
    put(is64 ? 0x3A : 0x2E, quint64(shentsize), 2);
    put(is64 ? 0x3C : 0x30, quint64(count), 2);
    put(is64 ? 0x3E : 0x32, quint64(count - 1), 2);
    return out;
}

TEST(VersionInfo, ReadsProgramsOfEitherWordSizeAndByteOrder) {
    // The literal is split because \0 followed directly by 3 would be read as a single octal
    // escape. Its length is given since it holds NULs: 8 + 36 + 8 bytes and the literal's own
    // closing NUL make 53.
    const QByteArray resource("LXVERS1\0StringFileInfo\\040904E4\\FileVersion\0"
                              "3.0.0.7\0",
                              53);
    QTemporaryDir dir;
    int n = 0;
    for (bool is64 : {false, true}) {
        for (bool big : {false, true}) {
            QFile f(dir.filePath(QString::number(n++)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // With .text in front, the version section has to be found by its name and not by its
            // position.
            f.write(elfWith(is64, big, {{".text", "code"}, {".lexora_version", resource}}));
            f.close();
            const auto info = readVersionInfo(f.fileName());
            ASSERT_TRUE(info.has_value()) << is64 << big;
            EXPECT_EQ(info->fileVersion(), u"3.0.0.7"_qs) << is64 << big;
        }
    }
    // A section of that name that is not a version table is no version information.
    QFile f(dir.filePath(u"foreign"_qs));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(elfWith(true, false, {{".lexora_version", "something else"}}));
    f.close();
    EXPECT_FALSE(readVersionInfo(f.fileName()).has_value());
}

TEST(VersionInfo, TheRunningProgramIsFoundThroughProc) {
    // Qt needs the application object made in main() to know this path.
    EXPECT_EQ(runningProgramPath(), QCoreApplication::applicationFilePath());
}

} // namespace
} // namespace lexora::platform
