#include "platform/Config.h"

#include <fstream>
#include <sstream>

#include "platform/Log.h"
#include "platform/net/Assets.h"

namespace vimo {

Config& Config::global() {
    static Config c;
    if (!c.loaded_) {
        c.loaded_ = true;
        c.load(assetsDirectory() + "/config/vimo.conf");
    }
    return c;
}

bool Config::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        trace("Config: cannot read " + path + "; outside links and ids stay empty");
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    loadFromText(ss.str());
    return true;
}

namespace {
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}
} // namespace

void Config::loadFromText(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        size_t eq = t.find('=');
        if (eq == std::string::npos) {
            trace("Config: line " + std::to_string(number) + " has no '=', ignored");
            continue;
        }
        values_[trim(t.substr(0, eq))] = trim(t.substr(eq + 1));
    }
}

std::string Config::get(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        trace("Config: no value for '" + key + "'");
        return fallback;
    }
    return it->second;
}

} // namespace vimo
