#pragma once

#include "app/settings/settings_codec.h"

#include <QByteArray>
#include <QString>

namespace lexora::settings {

// Lexora.cfg in the program folder, read once at start and written once at
// stop.
//
// How the main window uses it:
//   FormCreate, at the settings step:  file.read(values);
//   FormDestroy:                       file.write(values);
// with `values` holding MojamType, FarsiUi and the font dialog's font. Give
// read() the window's current font (settings::layoutFont at first) because an
// empty name line keeps the name it finds. read() throws on a broken line
// after setting the values of the lines before it: copy `values` back into
// the window's fields whether or not it throws, then let the error end the
// start as any other start error does.
//
// write() may be called after any start, even one that stopped before the
// settings step: it declines (returns false, touching nothing) when a
// settings file exists that this object never loaded, so a run that failed
// early (say, the database was missing) does not replace the user's settings
// with the window's empty state. A file that was loaded, even a broken one,
// is replaced: that is how a broken file gets repaired at the next stop.
class SettingsFile {
public:
    // `codeSet` is the code page of a file without a byte-order mark and of
    // the file written; empty means the locale's.
    explicit SettingsFile(QString folder, QByteArray codeSet = {});

    static constexpr const char16_t* kFileName = u"Lexora.cfg";

    // Where the file is: an existing file of this name in any letter case,
    // else the name a new file gets (the same spelling the reader looks for).
    QString path() const;

    // At start. When the file exists, loads it and applies its lines onto
    // `values` (applyLines: may throw, earlier values set). When it does not,
    // sets the first-run dictionary and the Arabic interface and leaves the
    // font alone. Throws lexora::Error when the file exists but cannot be read.
    void read(Values& values);

    // At stop. Replaces the file with the values' six lines through a
    // temporary file beside it and a rename, so the old file stays whole
    // when writing fails. A folder that refuses the temporary file while the
    // file itself is writable gets the file rewritten in place instead.
    // Returns false without writing when a file exists that read() did not
    // load (see above). Throws lexora::Error when the file cannot be written
    // (a read-only file, a new file in an unwritable folder, a full disk).
    bool write(const Values& values);

    // The interface language the file names (line 2 is "1": Persian),
    // without applying anything and without failing: for a message shown
    // before the settings are read, such as a failed conversion at start.
    bool peekFarsiUi() const;
    // The dictionary the file names, the same way: for opening that one
    // first, before the settings are read.
    DictionaryKind peekMojamType() const;

    // Whether read() has run to the point of loading the file or finding it
    // missing.
    bool wasRead() const { return read_; }

    // The file's decoded text as loaded by read(), for the window's buffer.
    const QString& loadedText() const { return loadedText_; }

private:
    QString folder_;
    QByteArray codeSet_;
    bool read_ = false;
    QString loadedText_;
};

} // namespace lexora::settings
