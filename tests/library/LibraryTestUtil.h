/*
 * Gives each test its own throwaway content root: TempLibraryDir creates a unique folder holding
 * library/ and art/, lets a test write files into either, and deletes the whole tree when it goes
 * out of scope. A test writes its files first and then points the loader at libraryDir() and
 * artDir(). svgOfSize supplies a minimal SVG whose size the loader can read.
 */
#pragma once
// Helpers for the library tests: a private temporary folder with library/ and art/,
// and a swap of the global symbol library for tests that build clips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "platform/Symbol.h"

namespace vimo::test {

class TempLibraryDir {
public:
    TempLibraryDir() {
        namespace fs = std::filesystem;
        // VIMO_TEST_TMP, when set and non-empty, replaces the system temporary folder as the
        // parent.
        const char* base = std::getenv("VIMO_TEST_TMP");
        fs::path parent = base && *base ? fs::path(base) : fs::temp_directory_path();
        fs::create_directories(parent);
        std::string pattern = (parent / "vimo-library-XXXXXX").string();
        // mkdtemp overwrites the trailing XXXXXX in the buffer with unique characters and creates
        // the folder, so pattern holds the final path afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed in " + parent.string());
        root_ = pattern;
        fs::create_directories(libraryDir());
        fs::create_directories(artDir());
    }
    ~TempLibraryDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(root_, ec);
    }
    // Copying is refused because two copies would each delete the same tree.
    TempLibraryDir(const TempLibraryDir&) = delete;
    TempLibraryDir& operator=(const TempLibraryDir&) = delete;

    std::string libraryDir() const { return (root_ / "library").string(); }
    std::string artDir() const { return (root_ / "art").string(); }

    void writeLibrary(const std::string& name, const std::string& text) const { write(root_ / "library" / name, text); }
    void writeArt(const std::string& name, const std::string& text) const { write(root_ / "art" / name, text); }
    void removeLibrary(const std::string& name) const { std::filesystem::remove(root_ / "library" / name); }

private:
    static void write(const std::filesystem::path& p, const std::string& text) {
        // Parent folders are made first so names such as ui/box.svg work, and trunc replaces any
        // earlier content under the same name.
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::filesystem::path root_;
};

inline std::string svgOfSize(int w, int h) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\"><rect width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" fill=\"#6a3ab2\"/></svg>";
}

} // namespace vimo::test
