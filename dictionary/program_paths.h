#pragma once

#include <QString>

namespace lexora {

// The folder of the running program file, ending with "/".
QString programFolder();

// A path under a folder, found whatever the letter case of each of its parts:
// the dictionary's files were named on a file system that ignores case.
// A backslash counts as a separator. When a part does not exist, the rest is
// returned as spelled, so a new file is created under that name.
QString resolveIgnoringCase(const QString& folder, const QString& relative);

// Where a run keeps the user's files. A program folder this user may write
// (a build tree, a copy unpacked in the home folder) keeps them beside the
// program: the settings file in it, the database in its data/ folder. An
// installed program's folder is not the user's: the settings file is then
// $XDG_CONFIG_HOME/lexora/lexora.cfg and the database
// $XDG_DATA_HOME/lexora/data/Lexora.mdb, copied from the shipped one at the
// first start (provideUserDatabase). A folder holding the install marker
// counts as installed even when writable, so root running the installed
// program does not write into /usr.
struct UserFiles {
    QString settingsFolder; // ends with "/"
    QString database;       // the database file
    bool besideProgram = true;
    // What the program may remember to start faster and can always work
    // out again; ends with "/". Empty: nothing is remembered. Always
    // $XDG_CACHE_HOME/lexora/ (~/.cache/lexora/), whichever the layout: a
    // cache is the user's, not the program folder's, and a copy of the
    // program may be shared.
    QString cacheFolder;
};

// The marker file cmake --install puts beside the installed program.
inline constexpr char16_t kInstalledMarker[] = u"lexora-installed";

UserFiles userFiles(const QString& programFolder);

// For files kept in the XDG folders: when the user's database is not there
// yet, copies the shipped data/Lexora.mdb of the program folder to it (whole
// or not at all: through a temporary file and a rename). Nothing to do for
// files beside the program. Throws lexora::Error when the copy fails.
void provideUserDatabase(const UserFiles& files, const QString& programFolder);

// The database of a run of the installed or built program: userFiles'
// database, provided at first start.
QString defaultDatabasePath();

} // namespace lexora
