#pragma once
// Stand-ins for the desktop's helper programs (xdg-open, xdg-email, a clipboard tool):
// scripts in one folder that append their argument vector, and what they read on their
// standard input, to files. With that folder as the whole PATH, a test sees exactly how
// the game started each program, and nothing real is opened.
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "services/TempFolder.h"

namespace vimo::test {

class Recorders {
public:
    Recorders(const std::string& folder, const std::vector<std::string>& programs) : folder_(folder) {
        std::filesystem::create_directories(folder_);
        // Arguments end with NUL, calls with RS (036); the script finds its programs by path.
        const std::string script = "#!/bin/sh\nname=${0##*/}\n"
                                   "{ printf '%s\\0' \"$@\"; printf '\\036'; } >> \"" + folder_ + "/$name.args\"\n"
                                   "{ /bin/cat; printf '\\036'; } >> \"" + folder_ + "/$name.input\"\n";
        for (const auto& p : programs) {
            std::string path = folder_ + "/" + p;
            std::ofstream(path) << script;
            ::chmod(path.c_str(), 0755);
        }
    }
    // The PATH that holds the recorders and nothing else.
    const std::string& path() const { return folder_; }

    // Every call's arguments (without the program name), oldest first.
    std::vector<std::vector<std::string>> calls(const std::string& program) const {
        std::vector<std::vector<std::string>> out;
        for (const std::string& record : records(program + ".args")) {
            std::vector<std::string> args;
            size_t start = 0, end;
            while ((end = record.find('\0', start)) != std::string::npos) {
                args.push_back(record.substr(start, end - start));
                start = end + 1;
            }
            out.push_back(args);
        }
        return out;
    }
    // What each call read on its standard input.
    std::vector<std::string> inputs(const std::string& program) const { return records(program + ".input"); }

private:
    std::vector<std::string> records(const std::string& file) const {
        std::ifstream in(folder_ + "/" + file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::vector<std::string> out;
        std::string all = ss.str(), record;
        for (char c : all) {
            if (c == '\036') {
                out.push_back(record);
                record.clear();
            } else {
                record += c;
            }
        }
        return out;
    }
    std::string folder_;
};

} // namespace vimo::test
