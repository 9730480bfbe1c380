/*
 * Wraps a stored path string with std::filesystem. Existence checks treat an empty path or any
 * filesystem error as false, and path arithmetic is purely lexical. moveTo reports failure as a
 * message instead of throwing. documentsDirectory picks the run override first, then the
 * environment, then the XDG user-directory lookup.
 */
#include "platform/files/File.h"

#include <cstdlib>
#include <filesystem>

#include "platform/RunServices.h"
#include "platform/files/UserDirs.h"

namespace vimo {

namespace fs = std::filesystem;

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
    // lexically_normal resolves "." and ".." without touching the disk, so "/a/b" with "../c"
    // gives "/a/c" even if neither exists.
    if (rel.is_absolute()) return File(rel.lexically_normal().string());
    return File((fs::path(path_) / rel).lexically_normal().string());
}

std::string File::moveTo(const File& destination) const {
    if (path_.empty() || destination.path_.empty()) return "no path";
    std::error_code ec;
    fs::rename(path_, destination.path_, ec);
    return ec ? ec.message() : std::string();
}

void File::setDocumentsDirectoryOverride(const std::string& path) { runOverrides().documentsDirectory = path; }

File File::documentsDirectory() {
    if (!runOverrides().documentsDirectory.empty()) return File(runOverrides().documentsDirectory);
    // An empty variable is skipped like an unset one.
    if (const char* value = std::getenv("VIMO_DOCUMENTS_DIR"); value && *value) return File(value);
    return File(userDirectory("XDG_DOCUMENTS_DIR", "Documents"));
}

}  // namespace vimo
