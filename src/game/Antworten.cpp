/*
 * Builds the answer card, which stops on its first frame, and finds its statement field inside the
 * text clip.
 */
#include "game/Antworten.h"

namespace vimo {

Antworten::Antworten() : MovieClip("Antworten") { addFrameScript({{0, [this] { frame1(); }}}); }

TextField* Antworten::antwort_txt() const {
    MovieClip* t = text_mc();
    // Null when the card has no text clip or that clip lacks the field.
    return t ? t->child<TextField>("antwort_txt") : nullptr;
}

} // namespace vimo
