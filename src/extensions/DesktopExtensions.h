#pragma once
// The desktop's own kits behind the mobile extensions' operations.

namespace vimo {

// Puts the desktop's kits in place for the current run: the local game service, sharing
// and the rating prompt; clears share pictures of earlier runs that are older than a day out
// of the cache folder.
void installDesktopExtensions();

} // namespace vimo
