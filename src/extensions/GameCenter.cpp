/*
 * Static entry points over the run's Extensions: gameCenter() answers the service only after
 * create() has marked it created, and install() clears that mark, so a newly installed service
 * needs its own create().
 */
#include "extensions/GameCenter.h"

#include "extensions/Extensions.h"
#include "platform/Log.h"

namespace vimo {

bool GameCenter::isSupported() { return Extensions::current().gameCenter != nullptr; }

void GameCenter::create(Stage* stage) {
    Extensions& ext = Extensions::current();
    if (ext.gameCenterCreated) {
        trace("GameCenter.create: already created");
        return;
    }
    // Without a service the flag stays unset, so installing one later and calling create() still
    // works.
    if (!ext.gameCenter) return;
    ext.gameCenterCreated = true;
    ext.gameCenter->created(stage);
}

GameCenter* GameCenter::gameCenter() {
    Extensions& ext = Extensions::current();
    return ext.gameCenterCreated ? ext.gameCenter.get() : nullptr;
}

void GameCenter::install(std::shared_ptr<GameCenter> service) {
    Extensions& ext = Extensions::current();
    ext.gameCenter = std::move(service);
    ext.gameCenterCreated = false;
}

} // namespace vimo
