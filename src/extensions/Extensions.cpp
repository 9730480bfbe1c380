#include "extensions/Extensions.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "extensions/ScoreDatabase.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/files/UserDirs.h"
#include "platform/system/Capabilities.h"
#include "platform/system/Process.h"

namespace vimo {

Extensions& Extensions::current() { return Runtime::current().local<Extensions>(); }

Extensions::Extensions() = default;

Extensions::~Extensions() { finish(); }

void Extensions::finish() {
    database_.reset();
    if (!runFolder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(runFolder_, ec);
        runFolder_.clear();
    }
}

void Extensions::windDown() {
    if (database_) database_->windDown();
}

int64_t Extensions::now() const {
    if (wallClock) return wallClock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string Extensions::languageNow() const { return language ? language() : Capabilities::language(); }

std::string Extensions::pictureNameNow() const { return pictureName ? pictureName() : "vimo-best"; }

ProgramLauncher& Extensions::programs() {
    if (!launcher) launcher = std::make_shared<SpawningLauncher>();
    return *launcher;
}

ScoreDatabase& Extensions::database() {
    if (!database_) {
        if (dataFolder.empty()) dataFolder = defaultDataFolder();
        database_ = std::make_unique<ScoreDatabase>(Runtime::current(), dataFolder, busyTimeoutMs, waitForWork);
    }
    return *database_;
}

std::string Extensions::runFolder() {
    if (!runFolder_.empty()) return runFolder_;
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    std::string base = runtimeDir && *runtimeDir == '/' ? runtimeDir : std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/vimo-XXXXXX";
    if (!mkdtemp(pattern.data())) {  // made with mode 0700
        trace("Cannot make a private folder in " + base);
        return "";
    }
    runFolder_ = pattern;
    return runFolder_;
}

std::string defaultDataFolder() {
    if (const char* dir = std::getenv("VIMO_DATA_DIR"); dir && *dir) return dir;
    return dataHome() + "/vimo";
}

std::string defaultPicturesFolder() { return userDirectory("XDG_PICTURES_DIR", "Pictures"); }

} // namespace vimo
