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

// Where a run keeps the user's files, as plain::userPlaces decides
// (store/plain/default_place.h): beside a program folder this user may write
// and that carries no install marker, else in the XDG folders, the settings
// file as lexora.cfg in $XDG_CONFIG_HOME/lexora/ and the database
// $XDG_DATA_HOME/lexora/data/Lexora.mdb, copied from the shipped one at the
// first start (provideUserDatabase). The database is found whatever the
// letter case of its name.
struct UserFiles {
    QString settingsFolder; // ends with "/"
    QString database;       // the database file
    bool besideProgram = true;
    // What the program may remember to start faster and can always work
    // out again; ends with "/". Empty: nothing is remembered.
    QString cacheFolder;
};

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
