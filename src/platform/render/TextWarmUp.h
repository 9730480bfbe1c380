#pragma once

namespace vimo {

// Opens the text library and loads the font configuration and cache with a font the game
// uses, so the first text drawn waits for neither. Meant for a helper thread at start: it
// writes nothing to the log (a failure is said when text is first drawn).
void warmUpText();

} // namespace vimo
