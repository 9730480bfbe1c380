#include "extensions/GameCenter.h"

#include "platform/Log.h"

namespace vimo {

namespace {
std::shared_ptr<GameCenter>& installed() {
    static std::shared_ptr<GameCenter> s;
    return s;
}
bool& created() {
    static bool c = false;
    return c;
}
} // namespace

bool GameCenter::isSupported() { return installed() != nullptr; }

void GameCenter::create(Stage*) {
    if (created()) {
        trace("GameCenter.create: already created");
        return;
    }
    created() = isSupported();
}

GameCenter* GameCenter::gameCenter() { return created() ? installed().get() : nullptr; }

void GameCenter::install(std::shared_ptr<GameCenter> service) {
    installed() = std::move(service);
    created() = false;
}

} // namespace vimo
