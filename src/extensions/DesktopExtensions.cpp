/*
 * Fills the current run's extensions with new desktop kits and clears both created flags, so each
 * kit's create() runs again; then removes day-old share pictures.
 */
#include "extensions/DesktopExtensions.h"

#include <memory>

#include "extensions/Extensions.h"
#include "extensions/GoViral.h"
#include "extensions/LocalGameCenter.h"
#include "extensions/LocalRateBox.h"

namespace vimo {

void installDesktopExtensions() {
    Extensions& ext = Extensions::current();
    ext.gameCenter = std::make_shared<LocalGameCenter>();
    ext.gameCenterCreated = false;
    ext.rateBox = std::make_shared<LocalRateBox>();
    ext.goViral = std::make_shared<GoViral>();
    ext.goViralCreated = false;
    ext.cleanShareCache();
}

} // namespace vimo
