#pragma once
// The player of the local game service: the desktop user.
#include <string>

namespace vimo {

struct LocalPlayer {
    std::string alias;  // the account's full name, else its login name
    std::string id;     // stable for this user on this machine; reveals neither
};

LocalPlayer desktopPlayer();
// The id for a login name on a machine (exposed for tests).
std::string playerIdFor(const std::string& machine, const std::string& user);

} // namespace vimo
