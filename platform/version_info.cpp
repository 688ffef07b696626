/*
 * Gets a program's embedded version strings from its ELF file. readVersionInfo() maps the file,
 * ElfReader walks the section headers to the named section, and parse() splits the bytes found
 * there into the path and value pairs that VersionInfo looks up. A file that cannot be opened, one
 * that is not ELF, a missing section or a wrong magic gives nullopt.
 */
#include "platform/version_info.h"

#include "platform/version_resource.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <elf.h>

namespace lexora::platform {

namespace {

// Reads a section of an ELF file by name, without loading or running it.
// Both classes and both byte orders are read, so a program built for
// another machine still shows its version.
class ElfReader {
public:
    explicit ElfReader(QByteArray bytes) : b_(std::move(bytes)) {}

    std::optional<QByteArray> section(const char* name) const {
        if (b_.size() < EI_NIDENT || std::memcmp(b_.constData(), ELFMAG, SELFMAG) != 0)
            return std::nullopt;
        const int cls = b_[EI_CLASS];
        const int data = b_[EI_DATA];
        if ((cls != ELFCLASS32 && cls != ELFCLASS64) ||
            (data != ELFDATA2LSB && data != ELFDATA2MSB))
            return std::nullopt;
        is64_ = cls == ELFCLASS64;
        big_ = data == ELFDATA2MSB;

        const quint64 shoff = is64_ ? u(0x28, 8) : u(0x20, 4);
        const quint64 shentsize = u(is64_ ? 0x3A : 0x2E, 2);
        quint64 shnum = u(is64_ ? 0x3C : 0x30, 2);
        quint64 shstrndx = u(is64_ ? 0x3E : 0x32, 2);
        if (!ok_ || shoff == 0 || shentsize < (is64_ ? 0x40u : 0x28u))
            return std::nullopt;
        // Many sections: the real counts live in section 0.
        if (shnum == 0)
            shnum = field(shoff, Size);
        if (shstrndx == SHN_XINDEX)
            shstrndx = field(shoff, Link);
        if (!ok_ || shstrndx >= shnum)
            return std::nullopt;

        const quint64 namesAt = field(shoff + shstrndx * shentsize, Offset);
        const quint64 namesSize = field(shoff + shstrndx * shentsize, Size);
        const qsizetype wanted = qsizetype(std::strlen(name));
        // A failed read clears ok_, which ends the loop, so a huge claimed shnum costs no more
        // steps than the file has room for headers.
        for (quint64 i = 0; i < shnum && ok_; ++i) {
            const quint64 header = shoff + i * shentsize;
            const quint64 nameOffset = field(header, Name);
            if (!ok_ || nameOffset + quint64(wanted) + 1 > namesSize)
                continue;
            const quint64 at = namesAt + nameOffset;
            if (!inside(at, quint64(wanted) + 1))
                return std::nullopt;
            // The terminating NUL is compared too, so a longer name that merely starts with the
            // wanted one, as .data1 does with .data, is no match.
            if (std::memcmp(b_.constData() + at, name, size_t(wanted) + 1) != 0)
                continue;
            // SHT_NOBITS occupies no bytes in the file, so its offset and size must not be used to
            // copy; the empty result then fails parse().
            if (field(header, Type) == SHT_NOBITS)
                return QByteArray();
            const quint64 offset = field(header, Offset);
            const quint64 size = field(header, Size);
            if (!ok_ || !inside(offset, size))
                return std::nullopt;
            return b_.mid(qsizetype(offset), qsizetype(size));
        }
        return std::nullopt;
    }

private:
    enum Field { Name, Type, Offset, Size, Link };

    bool inside(quint64 at, quint64 length) const {
        // Subtracting after the first test avoids the wrap that at + length could have: with 100
        // bytes, at 90 and length 20 give 20 <= 10, which is false.
        return at <= quint64(b_.size()) && length <= quint64(b_.size()) - at;
    }

    // Out of range gives 0 and clears ok_, which is never set again, so callers may do several
    // reads and test once.
    quint64 u(quint64 at, int width) const {
        if (!inside(at, quint64(width))) {
            ok_ = false;
            return 0;
        }
        quint64 v = 0;
        for (int i = 0; i < width; ++i) {
            // Takes the most significant byte first in either order: little-endian bytes 34 12 are
            // read from the end, 0x12 then 0x34, giving 0x1234.
            const quint64 byte = quint8(b_[qsizetype(at) + (big_ ? i : width - 1 - i)]);
            v = (v << 8) | byte;
        }
        return v;
    }

    // A field of the section header at `header`.
    quint64 field(quint64 header, Field f) const {
        if (is64_) {
            switch (f) {
            case Name:
                return u(header + 0x00, 4);
            case Type:
                return u(header + 0x04, 4);
            case Offset:
                return u(header + 0x18, 8);
            case Size:
                return u(header + 0x20, 8);
            case Link:
                return u(header + 0x28, 4);
            }
        } else {
            switch (f) {
            case Name:
                return u(header + 0x00, 4);
            case Type:
                return u(header + 0x04, 4);
            case Offset:
                return u(header + 0x10, 4);
            case Size:
                return u(header + 0x14, 4);
            case Link:
                return u(header + 0x18, 4);
            }
        }
        return 0;
    }

    QByteArray b_;
    // Mutable because the const section() sets the first two from the file's identification bytes
    // before any multi-byte read, and u() clears the last.
    mutable bool is64_ = true;
    mutable bool big_ = false;
    mutable bool ok_ = true;
};

// The section: the magic, then NUL-terminated path and value pairs, ended by
// an empty path or the end of the section.
std::optional<VersionInfo> parse(const QByteArray& section) {
    const QByteArray magic(LEXORA_VERSION_MAGIC);
    if (!section.startsWith(magic) || section.size() <= magic.size() ||
        section[magic.size()] != '\0')
        return std::nullopt;
    VersionInfo info;
    qsizetype at = magic.size() + 1;
    auto take = [&](QByteArray* out) {
        const qsizetype end = section.indexOf('\0', at);
        if (end < 0)
            return false;
        *out = section.mid(at, end - at);
        at = end + 1;
        return true;
    };
    QByteArray path, value;
    // The order of the tests matters: an empty path stops before a value is taken, and a pair
    // whose value lacks its NUL is dropped whole.
    while (at < section.size() && take(&path) && !path.isEmpty() && take(&value))
        info.strings.insert(QString::fromUtf8(path), QString::fromUtf8(value));
    return info;
}

} // namespace

std::optional<QString> VersionInfo::value(const QString& path) const {
    const auto it = strings.constFind(path);
    if (it == strings.constEnd())
        return std::nullopt;
    return *it;
}

QString VersionInfo::fileVersion() const {
    return value(QString::fromUtf16(kFileVersionPath)).value_or(QString());
}

std::optional<VersionInfo> readVersionInfo(const QString& exePath) {
    QFile file(exePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Mapped rather than read: the section is a few hundred bytes of a file
    // of many megabytes, and only the pages the headers lead to are touched.
    const qint64 size = file.size();
    const uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
    // fromRawData() copies nothing, so these bytes are valid only while file keeps its mapping; a
    // failed map or a reported size of zero falls back to readAll().
    const QByteArray bytes =
        mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(size))
               : file.readAll();
    std::optional<QByteArray> section = ElfReader(bytes).section(kVersionSectionName);
    if (section)
        section->detach(); // the mapping goes with the file
    if (!section)
        return std::nullopt;
    return parse(*section);
}

QString runningProgramPath() {
    // canonicalFilePath() resolves the kernel's link to the executable; the result is empty if
    // that target no longer exists.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

} // namespace lexora::platform
