#pragma once
// A fresh runtime with the real content, a temporary documents folder, a device profile,
// the system language "de", recorded sound and a fake rating prompt that counts.
// Everything else starts clean with the runtime (no game service or sharing kit);
// nothing is reset by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "TestRuntime.h"
#include "extensions/GameCenter.h"
#include "extensions/RateBox.h"
#include "platform/amf/Amf3.h"
#include "platform/files/File.h"
#include "platform/files/FileStream.h"
#include "platform/library/LibraryLoader.h"
#include "platform/sound/RecordingSoundBackend.h"
#include "platform/system/Capabilities.h"
#include "platform/system/DeviceProfile.h"
#include "platform/system/System.h"
#include "shell/Main.h"

namespace vimo::test {

// The packaged symbol library, read once per test process: its symbols are immutable, so
// every test's runtime takes a copy of the pointers instead of reading the files again.
inline const SymbolLibrary& packagedLibrary() {
    static const SymbolLibrary library = [] {
        SymbolLibrary lib;
        loadLibrary(defaultLibraryDir(), defaultArtDir(), lib);
        return lib;
    }();
    return library;
}

inline std::string makeTempDir(const std::string& tag) {
    const char* base = std::getenv("VIMO_TEST_TMP");
    std::filesystem::path root = base && *base ? base : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(root);
    std::string templ = (root / (tag + "-XXXXXX")).string();
    char* made = mkdtemp(templ.data());
    return made ? std::string(made) : templ;
}

class ShellTest : public RuntimeTest {
protected:
    void SetUp() override {
        docs = makeTempDir("vimo-docs");
        File::setDocumentsDirectoryOverride(docs);
        useProfile("phone");
        Capabilities::setLanguageOverride(std::string("de"));
        sound = &installRecordingSoundBackend();
        prompt = std::make_shared<RateBox>();
        RateBox::install(prompt);
        SymbolLibrary::global() = packagedLibrary();
        registerShellClasses();
    }
    void TearDown() override {
        // The screens go before their documents folder does.
        main.reset();
        stage().removeChildren();
        std::error_code ec;
        std::filesystem::remove_all(docs, ec);
    }
    void useProfile(const std::string& name) {
        auto p = DeviceProfile::find(name);
        ASSERT_TRUE(p.has_value()) << name;
        Capabilities::setProfile(*p);
        applyProfile(rt, *p);
    }
    Main& start() {
        main = stage().constructRoot<Main>();
        return *main;
    }
    std::string settingsPath() const { return docs + "/marobrenk/games/vimo/sprache.dat"; }
    Value readSettings() const {
        FileStream fs;
        fs.open(File(settingsPath()), FileMode::READ);
        Value v = fs.readObject();
        fs.close();
        return v;
    }
    void writeSettings(const Value& v) const {
        FileStream fs;
        fs.open(File(settingsPath()), FileMode::WRITE);
        fs.writeObject(v);
        fs.close();
    }
    void writeRawSettings(const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(settingsPath()).parent_path());
        FILE* f = std::fopen(settingsPath().c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    std::string docs;
    RecordingSoundBackend* sound = nullptr;
    std::shared_ptr<RateBox> prompt;
    std::shared_ptr<Main> main;
};

} // namespace vimo::test
