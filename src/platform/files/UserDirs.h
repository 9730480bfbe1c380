#pragma once
// The user's folders as the XDG conventions name them (base directories and user-dirs.dirs).
#include <string>

namespace vimo {

// $HOME, else the account's home, else /tmp.
std::string homeDirectory();
// A folder of user-dirs.dirs such as "XDG_DOCUMENTS_DIR" or "XDG_PICTURES_DIR": the
// environment variable of that name, else its line in $XDG_CONFIG_HOME/user-dirs.dirs
// (default ~/.config), else $HOME/<fallback>.
std::string userDirectory(const std::string& key, const std::string& fallback);
// $XDG_DATA_HOME when absolute, else ~/.local/share.
std::string dataHome();

} // namespace vimo
