// The extensions are the platform's: they include the runtime and the tweening kit, never
// a header of the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace vimo {
namespace {

TEST(Layering, ExtensionsIncludeNoGameHeader) {
    namespace fs = std::filesystem;
    const fs::path src = fs::path(VIMO_SOURCE_ASSETS) / ".." / "src";
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(src / "extensions")) {
        if (!e.is_regular_file()) continue;
        ++files;
        std::ifstream in(e.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            std::string header = m[1];
            bool allowed = header.rfind("platform/", 0) == 0 || header.rfind("tween/", 0) == 0 ||
                           header.rfind("extensions/", 0) == 0;
            EXPECT_TRUE(allowed) << e.path().filename() << " includes " << header;
        }
    }
    EXPECT_GT(files, 0);
}

} // namespace
} // namespace vimo
