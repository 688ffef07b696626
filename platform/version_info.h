#pragma once

// The program file's version resource. The build puts a small table of
// named strings into an ELF section of the executable (see
// version_resource.h); reading it back from the file on disk makes "no
// version information" and "no FileVersion entry" ordinary, testable cases.

#include <QHash>
#include <QString>
#include <optional>

namespace lexora::platform {

inline constexpr char kVersionSectionName[] = ".lexora_version";
// The entry the caption's version comes from.
inline constexpr char16_t kFileVersionPath[] = u"StringFileInfo\\040904E4\\FileVersion";

struct VersionInfo {
    // Entries by path, e.g. "StringFileInfo\040904E4\FileVersion" -> "2.1.1.0".
    QHash<QString, QString> strings;

    std::optional<QString> value(const QString& path) const;
    // The FileVersion entry; empty when the resource has none.
    QString fileVersion() const;
};

// Reads the resource of an executable file. nullopt when the file has no
// version section, is no ELF file, or cannot be read.
std::optional<VersionInfo> readVersionInfo(const QString& exePath);

// The running program's file (/proc/self/exe).
QString runningProgramPath();

} // namespace lexora::platform
