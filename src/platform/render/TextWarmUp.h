#pragma once

namespace vimo {

// Opens the text library on the calling thread (quietly: a failure is said when text is
// first drawn).
void openTextLibrary();

// Loads the font configuration and cache with a font the game uses, so the first text drawn
// waits for neither; opens the text library first if need be. Meant for a helper thread at
// start: it writes nothing to the log.
void warmUpText();

} // namespace vimo
