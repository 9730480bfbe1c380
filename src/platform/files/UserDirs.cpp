/*
 * Finds the user's home, data, cache and named XDG folders. Each comes from an absolute
 * environment variable first and otherwise from a default under the home folder. userDirectory
 * also consults user-dirs.dirs under the config home before using its fallback.
 */
#include "platform/files/UserDirs.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

#include "platform/AsString.h"

namespace vimo {

namespace {

// The variable's value when it is an absolute path, else "".
std::string absoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // Relative or empty values count as unset, so HOME=foo gives "".
    return value && value[0] == '/' ? std::string(value) : std::string();
}

// KEY from a user-dirs.dirs file: a shell-style line such as
//   XDG_DOCUMENTS_DIR="$HOME/Dokumente"
// The value is either absolute or starts with $HOME. Gives "" when absent or unusable.
std::string fromUserDirs(const std::string& configFile, const std::string& key, const std::string& home) {
    std::ifstream in(configFile);
    std::string line;
    const std::string prefix = key + "=";
    while (std::getline(in, line)) {
        // Trimming lets indented lines match; comment lines never start with the key, so they are
        // skipped.
        line = std::string(trimAscii(line));
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        std::string value = line.substr(prefix.size());
        // Quotes are stripped only when both ends have one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        for (const std::string homeVar : {"${HOME}", "$HOME"}) {
            if (value.compare(0, homeVar.size(), homeVar) == 0) {
                // Only a leading $HOME or ${HOME} expands: "$HOME/Dokumente" with home "/home/u"
                // gives "/home/u/Dokumente".
                value = home + value.substr(homeVar.size());
                break;
            }
        }
        // A still-relative value is ignored and scanning goes on, so a later line with the same
        // key can supply it.
        if (!value.empty() && value.front() == '/') return value;
    }
    return {};
}

} // namespace

std::string homeDirectory() {
    std::string home = absoluteFromEnvironment("HOME");
    if (!home.empty()) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
        return entry->pw_dir;
    // Last resort when neither HOME nor the password entry gives an absolute path.
    return "/tmp";
}

std::string userDirectory(const std::string& key, const std::string& fallback) {
    std::string value = absoluteFromEnvironment(key.c_str());
    if (!value.empty()) return value;
    std::string home = homeDirectory();
    std::string configHome = absoluteFromEnvironment("XDG_CONFIG_HOME");
    if (configHome.empty()) configHome = home + "/.config";
    std::string fromConfig = fromUserDirs(configHome + "/user-dirs.dirs", key, home);
    if (!fromConfig.empty()) return fromConfig;
    // For example, key XDG_DOCUMENTS_DIR with fallback "Documents" gives "/home/u/Documents".
    return home + "/" + fallback;
}

std::string dataHome() {
    std::string value = absoluteFromEnvironment("XDG_DATA_HOME");
    return value.empty() ? homeDirectory() + "/.local/share" : value;
}

std::string cacheHome() {
    std::string value = absoluteFromEnvironment("XDG_CACHE_HOME");
    return value.empty() ? homeDirectory() + "/.cache" : value;
}

} // namespace vimo
