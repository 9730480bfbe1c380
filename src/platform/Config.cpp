/*
 * Reads "key = value" configuration text into a map. load reads the whole file and hands it to
 * loadFromText, which trims each line, skips blank and '#' lines, logs lines without '=' and
 * splits the rest at the first '='. get answers the stored value, or the fallback with a log line
 * when the key is missing.
 */
#include "platform/Config.h"

#include <fstream>
#include <sstream>

#include "platform/AsString.h"
#include "platform/Log.h"

namespace vimo {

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

void Config::loadFromText(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Every line is counted, blank and comment lines included, so the logged number matches
        // the file.
        ++number;
        std::string_view t = trimAscii(line);
        if (t.empty() || t[0] == '#') continue;
        size_t eq = t.find('=');
        if (eq == std::string::npos) {
            trace("Config: line " + std::to_string(number) + " has no '=', ignored");
            continue;
        }
        // A later duplicate key overwrites the earlier one; "url = a=b" stores key "url" with
        // value "a=b".
        values_[std::string(trimAscii(t.substr(0, eq)))] = std::string(trimAscii(t.substr(eq + 1)));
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
