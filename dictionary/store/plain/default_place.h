#pragma once

// Where a run of the program keeps the user's files, without Qt: the window,
// lexora-cli-full (through dictionary/program_paths.h) and lexora-cli's
// quick path all find the database here.

#include <string>
#include <string_view>

namespace lexora::plain {

// The marker file cmake --install puts beside the installed program.
inline constexpr char kInstalledMarker[] = "lexora-installed";
// The database under the folder that holds the user's files, spelled as the
// program ships it.
inline constexpr char kDatabaseName[] = "data/Lexora.mdb";

// The folder of the running executable, ending with "/"; empty when it
// cannot be found.
std::string programFolderOfThisProcess();

// A path with doubled slashes, "." and ".." taken out by its letters alone,
// as QDir::cleanPath does; ".." above the root stays at the root.
std::string cleanPath(std::string_view path);

// $XDG_..._HOME when set to an absolute path (as the XDG rules ask, a relative
// one counts as unset), else its default under $HOME; ends with "/".
std::string xdgHome(const char* variable, std::string_view fallback);

// A program folder this user may write (a build tree, a copy unpacked in the
// home folder) keeps the user's files beside the program: the settings file
// in it, the database in its data/ folder. An installed program's folder is
// not the user's: the settings file is then $XDG_CONFIG_HOME/lexora/ and the
// database under $XDG_DATA_HOME/lexora/. A folder holding the install marker
// counts as installed even when writable, so root running the installed
// program does not write into /usr. Folders end with "/".
struct UserPlaces {
    std::string settingsFolder;
    // The folder under which kDatabaseName is the user's database.
    std::string databaseFolder;
    bool besideProgram = true;
    // $XDG_CACHE_HOME/lexora/ whichever the layout: a cache is the user's,
    // not the program folder's, and a copy of the program may be shared.
    std::string cacheFolder;
};
UserPlaces userPlaces(std::string_view programFolder);

} // namespace lexora::plain
