#pragma once
// A path on disk, as the game names its files: the documents folder and paths under it.
#include <string>

namespace vimo {

class File {
public:
    File() = default;
    explicit File(std::string nativePath) : path_(std::move(nativePath)) {}

    const std::string& nativePath() const { return path_; }
    std::string name() const;  // last path component
    bool exists() const;
    bool isDirectory() const;
    File parent() const;
    // A path relative to this one ("." and ".." resolved); an absolute path stays as it is.
    File resolvePath(const std::string& relative) const;
    // Renames this file to `destination`, replacing a file already there. Gives "" on
    // success, else what went wrong.
    std::string moveTo(const File& destination) const;

    // The user's documents folder, first of: the override set below, $VIMO_DOCUMENTS_DIR,
    // $XDG_DOCUMENTS_DIR, XDG_DOCUMENTS_DIR in $XDG_CONFIG_HOME/user-dirs.dirs (default
    // ~/.config), $HOME/Documents.
    static File documentsDirectory();
    // Set by the command line for the current run; an empty path removes the override.
    static void setDocumentsDirectoryOverride(const std::string& path);

private:
    std::string path_;
};

}  // namespace vimo
