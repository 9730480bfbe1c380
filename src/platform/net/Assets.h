#pragma once
// Where the packaged content lives, and how a content URL maps to a file in it.
#include <optional>
#include <string>

namespace vimo {

// The content root: one folder holding everything the game reads at run time (library/,
// art/, catalogues/, sounds/, config/). The current run's override if one is set (command line,
// tests), else the VIMO_ASSETS_DIR environment variable, else the folder that came with
// the program: "assets" beside the executable (the build tree) or, for an installed
// program, "../share/vimo/assets" from it.
std::string assetsDirectory();
// An empty value removes the override.
void setAssetsDirectoryOverride(std::optional<std::string> dir);

struct AssetPath {
    std::string path;   // the file to read; empty when refused
    std::string error;  // why the URL was refused
    bool ok() const { return error.empty(); }
};

// Resolves a URL of the packaged content. Only relative paths inside the assets
// folder are accepted: no scheme, no absolute path, no "..", no backslash. A bare
// file name is looked up in catalogues/ first (where the catalogues live).
AssetPath resolveAssetUrl(const std::string& url);

} // namespace vimo
