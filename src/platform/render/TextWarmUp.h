#pragma once

namespace vimo {

// Loads the font configuration and cache with a font the game uses, so the first text drawn
// waits for neither. Meant for a helper thread at start: it writes nothing to the log.
void warmUpText();

} // namespace vimo
