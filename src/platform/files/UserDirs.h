#pragma once
// The user's folders as the XDG conventions name them (base directories and user-dirs.dirs).
#include <string>

namespace vimo {

// Folders named by the environment count only when absolute: a relative one would depend
// on where the game was started, and one such as "-h" would reach helper programs as an
// option. Every answer here is an absolute path.

// $HOME, else the account's home, else /tmp.
std::string homeDirectory();
// A folder of user-dirs.dirs such as "XDG_DOCUMENTS_DIR" or "XDG_PICTURES_DIR": the
// environment variable of that name, else its line in $XDG_CONFIG_HOME/user-dirs.dirs
// (default ~/.config), else $HOME/<fallback>.
std::string userDirectory(const std::string& key, const std::string& fallback);
// $XDG_DATA_HOME, else ~/.local/share.
std::string dataHome();
// $XDG_CACHE_HOME, else ~/.cache.
std::string cacheHome();

} // namespace vimo
