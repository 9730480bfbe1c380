/*
 * Maps content URLs to files under one content root. assetsDirectory picks the root from the run
 * override, then VIMO_ASSETS_DIR, then a folder found once from the executable's location.
 * resolveAssetUrl screens the URL with refusal before joining it to that root, and tries
 * catalogues/ first for a bare name.
 */
#include "platform/net/Assets.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include "platform/RunServices.h"

// Where an installed program finds its content, relative to the executable's folder.
#ifndef VIMO_INSTALLED_ASSETS
#define VIMO_INSTALLED_ASSETS "../share/vimo/assets"
#endif

namespace vimo {

namespace {
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// The content that came with the program, found from where the executable is, so a
// build tree or an installation can be moved as a whole.
std::string bundledAssetsDirectory() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When /proc/self/exe cannot be read, the search starts from the working directory instead.
    std::filesystem::path home = ec ? std::filesystem::current_path(ec) : exe.parent_path();
    std::filesystem::path beside = home / "assets";
    if (isDirectory(beside)) return beside.string();
    std::filesystem::path installed = (home / VIMO_INSTALLED_ASSETS).lexically_normal();
    if (isDirectory(installed)) return installed.string();
    // When neither folder exists, the path beside the executable is answered anyway, so the result
    // is never empty.
    return beside.string();
}

std::string refusal(const std::string& url) {
    if (url.empty()) return "empty URL";
    if (url.find('\0') != std::string::npos) return "NUL character in URL";
    if (url.find('\\') != std::string::npos) return "backslash in URL";
    if (url.find(':') != std::string::npos) return "not a relative content path";  // schemes, drive letters
    if (url[0] == '/') return "absolute path";
    size_t b = 0;
    // Each '/'-separated segment is tested whole, the last one ending at url.size(): "a/../b" is
    // refused, while "a/..b" or "..." pass.
    while (b <= url.size()) {
        size_t e = url.find('/', b);
        if (e == std::string::npos) e = url.size();
        if (url.compare(b, e - b, "..") == 0) return "path leaves the assets folder";
        b = e + 1;
    }
    if (url.back() == '/') return "not a file";
    return {};
}
} // namespace

std::string assetsDirectory() {
    if (runOverrides().assetsDirectory && !runOverrides().assetsDirectory->empty()) return *runOverrides().assetsDirectory;
    if (const char* env = std::getenv("VIMO_ASSETS_DIR"); env && *env) return env;
    // Worked out once per process, but the override and the environment variable are still read on
    // every call.
    static const std::string bundled = bundledAssetsDirectory();
    return bundled;
}

void setAssetsDirectoryOverride(std::optional<std::string> dir) { runOverrides().assetsDirectory = std::move(dir); }

AssetPath resolveAssetUrl(const std::string& url) {
    AssetPath out;
    out.error = refusal(url);
    if (!out.ok()) return out;
    std::string base = assetsDirectory();
    if (!base.empty() && base.back() != '/') base += '/';
    // Only a name without '/' tries catalogues/ first: "x.xml" becomes catalogues/x.xml when that
    // is a regular file, else root/x.xml.
    if (url.find('/') == std::string::npos) {
        std::string catalogue = base + "catalogues/" + url;
        if (isRegularFile(catalogue)) {
            out.path = catalogue;
            return out;
        }
    }
    out.path = base + url;
    return out;
}

} // namespace vimo
