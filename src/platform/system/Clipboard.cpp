/*
 * Puts text on SDL's clipboard, which works only after SDL's video subsystem is initialised.
 */
#include "platform/system/Clipboard.h"

#include <SDL.h>

namespace vimo {

bool WindowClipboard::available() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool WindowClipboard::setText(const std::string& text) {
    return available() && SDL_SetClipboardText(text.c_str()) == 0;
}

} // namespace vimo
