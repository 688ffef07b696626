#pragma once

#include <QByteArray>
#include <QString>

namespace lexora {

// Replaces a file so that, whatever happens on the way (a full disk, an I/O
// error, a crash, a power cut), the name holds either the old file or the
// whole new one: the bytes go to a temporary file in the same folder, are
// flushed to the disk, get the old file's permissions, and are renamed over
// the target; then the folder itself is flushed so the rename survives too.
// A target that exists but may not be written is refused, as writing into it
// would be.
//
// Only a regular file is replaced that way. What the name leads to decides:
// - a link stays a link: the file it names (which may not exist yet) is
//   replaced in its own folder;
// - a character device, block device, FIFO or socket is written in place as
//   a stream, in the order written, and each failed write is an error
//   (/dev/full says the disk is full; /dev/null takes everything). A FIFO
//   waits for its reader when opened, as any writer of one does;
// - a folder is refused.
//
// Every writer of a user's file goes through here: the settings file, a
// saved entry, an export, the font cache, the copy of the shipped database.
// A converted Access dictionary, written whole by SQLite, is put in place by
// moveIntoPlace below.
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
        // The name itself is replaced whatever it holds: a link, FIFO or
        // device there becomes a regular file, and nothing is followed,
        // opened or written through. For names the program owns outright,
        // such as a cache, where anything else at the name is a stray.
        bool replaceTheNameItself = false;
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
    // Whether the target is a device, FIFO or socket written in place.
    bool isStream() const { return stream_; }

private:
    [[noreturn]] void fail(int error) const;
    void openTemporary();
    void openStream(unsigned fileType);

    QString target_;
    Options options_;
    QByteArray tempName_;
    int fd_ = -1;
    bool inPlace_ = false;
    bool stream_ = false;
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
