#pragma once
// The clipboard of the game's own window. Text that no clipboard program of the desktop could
// take still reaches the player's clipboard while the window is open: the window's toolkit
// serves it to other programs. A run without a window (headless, tests) has none.
#include <string>

namespace vimo {

namespace WindowClipboard {
// True while a window's video system is running.
bool available();
// Puts the text on the window's clipboard; false without a window or when it refuses.
bool setText(const std::string& text);
} // namespace WindowClipboard

} // namespace vimo
