#include "platform/files/File.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

#include "platform/AsString.h"
#include "platform/RunContext.h"
#include "platform/Runtime.h"

namespace vimo {

namespace fs = std::filesystem;

namespace {

std::string& documentsOverride() { return Runtime::current().context().overrides.documentsDirectory; }

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string homeDirectory() {
    std::string home = environment("HOME");
    if (!home.empty()) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/tmp";
}

// XDG_DOCUMENTS_DIR from a user-dirs.dirs file: a shell-style line such as
//   XDG_DOCUMENTS_DIR="$HOME/Dokumente"
// The value is either absolute or starts with $HOME. Gives "" when absent or unusable.
std::string documentsFromUserDirs(const std::string& configFile, const std::string& home) {
    std::ifstream in(configFile);
    std::string line;
    while (std::getline(in, line)) {
        line = std::string(trimAscii(line));
        const std::string key = "XDG_DOCUMENTS_DIR=";
        if (line.compare(0, key.size(), key) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        for (const std::string homeVar : {"${HOME}", "$HOME"}) {
            if (value.compare(0, homeVar.size(), homeVar) == 0) {
                value = home + value.substr(homeVar.size());
                break;
            }
        }
        if (!value.empty() && value.front() == '/') return value;
    }
    return {};
}

}  // namespace

std::string File::name() const { return fs::path(path_).filename().string(); }

bool File::exists() const {
    std::error_code ec;
    return !path_.empty() && fs::exists(path_, ec);
}

bool File::isDirectory() const {
    std::error_code ec;
    return !path_.empty() && fs::is_directory(path_, ec);
}

File File::parent() const { return File(fs::path(path_).parent_path().string()); }

File File::resolvePath(const std::string& relative) const {
    fs::path rel(relative);
    if (rel.is_absolute()) return File(rel.lexically_normal().string());
    return File((fs::path(path_) / rel).lexically_normal().string());
}

std::string File::moveTo(const File& destination) const {
    if (path_.empty() || destination.path_.empty()) return "no path";
    std::error_code ec;
    fs::rename(path_, destination.path_, ec);
    return ec ? ec.message() : std::string();
}

void File::setDocumentsDirectoryOverride(const std::string& path) { documentsOverride() = path; }

File File::documentsDirectory() {
    if (!documentsOverride().empty()) return File(documentsOverride());
    for (const char* variable : {"VIMO_DOCUMENTS_DIR", "XDG_DOCUMENTS_DIR"}) {
        std::string value = environment(variable);
        if (!value.empty()) return File(value);
    }
    std::string home = homeDirectory();
    std::string configHome = environment("XDG_CONFIG_HOME");
    if (configHome.empty()) configHome = home + "/.config";
    std::string fromConfig = documentsFromUserDirs(configHome + "/user-dirs.dirs", home);
    if (!fromConfig.empty()) return File(fromConfig);
    return File(home + "/Documents");
}

}  // namespace vimo
