#pragma once
// A temporary folder for one test, under $VIMO_TEST_TMP when set, removed afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ScopedEnv.h"

namespace vimo::test {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "services") {
        namespace fs = std::filesystem;
        const char* base = std::getenv("VIMO_TEST_TMP");
        fs::path parent = base && *base ? fs::path(base) : fs::temp_directory_path();
        fs::create_directories(parent);
        std::string pattern = (parent / (prefix + "-XXXXXX")).string();
        // mkdtemp fills in the XXXXXX in place. If it fails, path_ stays empty, the EXPECT records
        // a failure and the test carries on.
        if (mkdtemp(pattern.data())) path_ = pattern;
        EXPECT_FALSE(path_.empty()) << "cannot create a folder under " << parent;
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing. An empty path_ skips
        // removal.
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }

    // Writes a file (creating its folders) and answers its full path.
    std::string write(const std::string& relative, const std::string& content) const {
        std::filesystem::path p = std::filesystem::path(path_) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary);
        out << content;
        return p.string();
    }

private:
    std::string path_;
};

} // namespace vimo::test
