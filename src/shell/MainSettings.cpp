// Main's save wrappers: the caller sets the mirror field first, then calls the wrapper.
#include "shell/Main.h"
#include "shell/Save_Settings.h"
#include "shell/Sprache.h"

namespace vimo {

void Main::sound_einstellungen() { setFile->sound_einstellungen(hg_sound_an, sound_fx_an); }
void Main::kids_einstellungen() { setFile->kids_einstellungen(kidsmode); }
void Main::schrift_einstellungen() { setFile->schrift_einstellungen(schrift); }
void Main::swipe_einstellungen() { setFile->swipe_einstellungen(swipe); }
void Main::brain_einstellungen() { setFile->brain_einstellungen(brain); }

// Main's language code is derived from sprache_nr before the number is saved (cast to int), and
// xml_loeschen then drops the catalogue and starts loading the file of the new language.
void Main::sprach_einstellungen() {
    land_name = Sprache::code(sprache_nr);
    setFile->sprach_einstellungen(static_cast<int>(sprache_nr));
    xml_loeschen();
}

// Each wrapper runs its own read-modify-write of the store; the score is saved only when it beats
// best_score.
void Main::einstellungen() {
    garbage_leeren();
    kids_einstellungen();
    swipe_einstellungen();
    brain_einstellungen();
    if (best_score < spiel_score) setFile->neue_einstellungen(spiel_score);
}

} // namespace vimo
