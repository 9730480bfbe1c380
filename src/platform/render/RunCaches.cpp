/*
 * Finds a run's caches in the runtime's local storage, made there on first use; the first lookup
 * also times the art cache by the run's clock.
 */
#include "platform/render/RunCaches.h"

#include "platform/Runtime.h"
#include "platform/render/Draw.h"

namespace vimo::render {

RunCaches& runCaches(Runtime& rt) {
    RunCaches& caches = rt.local<RunCaches>();
    if (!caches.art.timed()) caches.art.timeBy(rt.clock());
    return caches;
}

RunCaches& currentRunCaches() { return runCaches(Runtime::current()); }

RunCaches& cachesOf(const Inherited& paint) {
    return paint.pass && paint.pass->caches ? *paint.pass->caches : currentRunCaches();
}

} // namespace vimo::render
