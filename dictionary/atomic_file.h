#pragma once

#include <QByteArray>
#include <QString>

namespace lexora {

// Replaces a file so that, whatever happens on the way (a full disk, an I/O
// error, a crash, a power cut), the name holds either the old file or the
// whole new one: the bytes go to a temporary file in the same folder, are
// flushed to the disk, get the old file's permissions, and are renamed over
// the target; then the folder itself is flushed so the rename survives too.
// A link stays a link: the file it points to is the one replaced. A target
// that exists but may not be written is refused, as writing into it would be.
//
// Every writer of a user's file goes through here: the settings file, a
// saved entry, an export, the converted Access dictionary.
class AtomicFile {
public:
    struct Options {
        // How the target is named in messages ("the settings file"); empty
        // names it by its path alone.
        QString what;
        // When the folder refuses the temporary file but the file itself
        // may be written, rewrite it in place (then flushed) instead. A cut
        // write can then leave a part of the new bytes: only for small files
        // that are worth keeping writable in a locked folder.
        bool inPlaceWhenFolderRefuses = false;
    };

    explicit AtomicFile(const QString& target);
    AtomicFile(const QString& target, Options options);
    // Removes the temporary file unless commit() has put it in place.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends to the new content; throws Error on a failed or short write.
    void write(const QByteArray& bytes);
    // Puts the new content in place; throws Error, leaving the target as it
    // was, when any step fails.
    void commit();

    // The file the name resolves to (through a link).
    const QString& target() const { return target_; }

private:
    [[noreturn]] void fail(int error) const;
    void openTemporary();

    QString target_;
    Options options_;
    QByteArray tempName_;
    int fd_ = -1;
    bool inPlace_ = false;
    bool committed_ = false;
};

// The whole file at once: AtomicFile, one write, commit.
void replaceFile(const QString& target, const QByteArray& bytes,
                 const AtomicFile::Options& options);
void replaceFile(const QString& target, const QByteArray& bytes);

// Puts a finished file (a database written under a temporary name in the
// same folder) in place of `target` with the given permissions: flushes it,
// renames it and flushes the folder. Throws Error; `from` is left where it
// was on failure.
void moveIntoPlace(const QString& from, const QString& target, unsigned permissions);

// Flushes a folder's entries (names made, renamed or removed) to the disk.
void syncFolder(const QString& folder);

// A system error number in words, for messages.
QString systemErrorText(int error);

} // namespace lexora
