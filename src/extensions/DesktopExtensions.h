#pragma once
// The desktop's own kits behind the mobile extensions' operations.

namespace vimo {

// Puts the desktop's kits in place for the current run: the local game service, sharing
// and the rating prompt.
void installDesktopExtensions();

} // namespace vimo
