#include "extensions/LocalPlayer.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace vimo {

namespace {

std::string firstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string machineName() {
    // The machine id is private to the machine: it only goes into a one-way hash.
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::string id = firstLine(path);
        if (!id.empty()) return id;
    }
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0 && host[0]) return host;
    return "localhost";
}

std::string trim(std::string s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

} // namespace

std::string playerIdFor(const std::string& machine, const std::string& user) {
    // FNV-1a over a text of our own, so the id says nothing of the machine id it came from.
    uint64_t h = 1469598103934665603ull;
    for (char c : "vimo local player|" + machine + "|" + user) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    char buf[24];
    std::snprintf(buf, sizeof buf, "L:%016llx", static_cast<unsigned long long>(h));
    return buf;
}

LocalPlayer desktopPlayer() {
    std::string login, fullName;
    if (const passwd* pw = getpwuid(getuid())) {
        if (pw->pw_name) login = pw->pw_name;
        if (pw->pw_gecos) {
            std::string gecos = pw->pw_gecos;
            fullName = trim(gecos.substr(0, gecos.find(',')));
        }
    }
    if (login.empty())
        if (const char* user = std::getenv("USER")) login = user;
    if (login.empty()) login = "uid" + std::to_string(getuid());
    LocalPlayer p;
    p.alias = fullName.empty() ? login : fullName;
    p.id = playerIdFor(machineName(), login);
    return p;
}

} // namespace vimo
