/*
 * Decides which folders a run uses from the program's folder, the XDG variables and what the user
 * may write. userPlaces first tests the program folder and falls back to the per-user folders that
 * xdgHome yields; the cache folder comes from xdgHome in both cases. Folders are passed around
 * with their closing slash, so names are simply appended.
 */
#include "dictionary/store/plain/default_place.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace lexora::plain {

namespace {

std::string withSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

} // namespace

std::string programFolderOfThisProcess() {
    char* exe = ::realpath("/proc/self/exe", nullptr);
    if (!exe)
        return {};
    std::string folder(exe);
    std::free(exe);
    // Erasing after the last slash keeps the slash itself: /opt/x/prog becomes /opt/x/.
    folder.erase(folder.rfind('/') + 1);
    return folder;
}

std::string cleanPath(std::string_view path) {
    const bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
        if (part.empty() || part == ".")
            continue;
        // A ".." cancels the ordinary part before it; with none left it is kept in a relative path
        // and dropped in an absolute one. So a/../../b gives ../b, while /../b gives /b.
        if (part == ".." && !parts.empty() && parts.back() != "..")
            parts.pop_back();
        else if (part != ".." || !absolute)
            parts.push_back(part);
    }
    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += '/';
        out += parts[i];
    }
    return out.empty() ? "." : out;
}

std::string xdgHome(const char* variable, std::string_view fallback) {
    const char* set = std::getenv(variable);
    if (set && set[0] == '/')
        return withSlash(set);
    const char* home = std::getenv("HOME");
    // An unset or empty HOME counts as "/", so the fallback .cache then gives /.cache/.
    return withSlash(withSlash(cleanPath(home && *home ? home : "/")) + std::string(fallback));
}

UserPlaces userPlaces(std::string_view programFolder) {
    const std::string folder = withSlash(std::string(programFolder));
    const std::string cache = xdgHome("XDG_CACHE_HOME", ".cache") + "lexora/";
    if (::access(folder.c_str(), W_OK) == 0 && !exists(folder + kInstalledMarker))
        return {folder, folder, true, cache};
    return {xdgHome("XDG_CONFIG_HOME", ".config") + "lexora/",
            xdgHome("XDG_DATA_HOME", ".local/share") + "lexora/", false, cache};
}

} // namespace lexora::plain
