#pragma once
// The configuration file of outside addresses and ids (assets/config/vimo.conf):
// "key = value" lines, '#' comments. A missing key answers its fallback and logs once.
#include <map>
#include <string>

namespace vimo {

class Config {
public:
    // The current run's configuration, read from the assets folder on first use (kept in
    // its RunContext, answered by CurrentRun.cpp).
    static Config& global();
    // Reads the file; a missing or unreadable file is logged and leaves the values empty.
    bool load(const std::string& path);
    void loadFromText(const std::string& text);
    std::string get(const std::string& key, const std::string& fallback = "") const;
    void set(const std::string& key, const std::string& value) { values_[key] = value; }

private:
    std::map<std::string, std::string> values_;
};

} // namespace vimo
