/*
 * Plays one-shot effects and one looping music piece, each silent while its switch on main_class
 * is off. A music change fades the current piece out on ENTER_FRAME; at level zero sound_starten
 * plays the stored new name from 0 and either fades it in or sets the target level at once.
 * sound_name_alt holds the piece last started.
 */
#include "shell/Sound_Klasse.h"

#include "platform/Log.h"
#include "platform/sound/SoundMixer.h"
#include "shell/Main.h"

namespace vimo {

// Both channels start as empty objects, so stop and setSoundTransform work before anything has
// played.
Sound_Klasse::Sound_Klasse(Main& main) : main_class(main) {
    SoundMixer::setAudioPlaybackMode(AudioPlaybackMode::AMBIENT);
    sound_fx_volume = SoundTransform(1, 0);
    sound_hg_volume = SoundTransform(1, 0);
    sound_fx_channel = std::make_shared<SoundChannel>();
    sound_hg_channel = std::make_shared<SoundChannel>();
}

std::shared_ptr<Sound> Sound_Klasse::getClass(const std::string& name) {
    auto s = Sound::create(name);
    if (!s) trace("Sound_Klasse: no sound named '" + name + "'");
    return s;
}

void Sound_Klasse::sound_ab(const std::string& name, double level) {
    if (!main_class.sound_fx_an) return;
    // A name containing "_de_" stops the stored effect channel before the new one plays; other
    // effects leave it running.
    if (name.find("_de_") != std::string::npos) sound_fx_channel->stop();
    temp_sound_fx = getClass(name);
    if (!temp_sound_fx) return;
    sound_fx_volume.volume = level;
    sound_fx_channel->setSoundTransform(sound_fx_volume);
    sound_fx_channel = temp_sound_fx->play(0, 1, &sound_fx_volume);
}

void Sound_Klasse::sound_stop() { sound_fx_channel->stop(); }

void Sound_Klasse::sound_loop_ab(const std::string& name, bool fadeIn, double level, bool) {
    sound_name = name;
    einfaden = fadeIn;
    hg_ziel_lautstaerke = level;
    if (!main_class.hg_sound_an) return;
    // Nothing started yet: start at once, with "RESUME" mapped to "sound_info". sound_starten then
    // sets sound_name_alt to sound_name, so the checks below do nothing more.
    if (sound_name_alt.empty()) {
        if (sound_name == "RESUME") sound_name = "sound_info";
        sound_starten();
    }
    if (sound_name == "RESUME") {
        sound_name = sound_name_alt;
        sound_starten();
    } else if (sound_name != sound_name_alt) {
        // A new name fades out first. A second call during that fade toggles sound_fadeout off
        // again.
        sound_fadeout();
    }
}

void Sound_Klasse::sound_starten() {
    temp_sound_hg = getClass(sound_name);
    hg_ist_lautstaerke = 0;
    sound_hg_volume.volume = 0;
    sound_hg_channel->setSoundTransform(sound_hg_volume);
    if (temp_sound_hg) sound_hg_channel = temp_sound_hg->play(0, 10000, &sound_hg_volume);
    sound_name_alt = sound_name;
    if (einfaden) {
        sound_fadein();
    } else {
        fading_in = false;
        sound_hg_volume.volume = hg_ziel_lautstaerke;
        sound_hg_channel->setSoundTransform(sound_hg_volume);
    }
}

void Sound_Klasse::hg_volume_set(double level) {
    hg_ziel_lautstaerke = level;
    if (main_class.hg_sound_an) {
        sound_hg_volume.volume = level;
        sound_hg_channel->setSoundTransform(sound_hg_volume);
    }
}

void Sound_Klasse::sound_hg_stop() { sound_hg_channel->stop(); }

void Sound_Klasse::sound_fadein() {
    if (fading_in) {
        removeEventListener(Event::ENTER_FRAME, listener(this, &Sound_Klasse::fadein));
        fading_in = false;
    } else {
        fading_in = true;
        addEventListener(Event::ENTER_FRAME, listener(this, &Sound_Klasse::fadein));
    }
}

void Sound_Klasse::sound_fadeout() {
    if (fading_out) {
        removeEventListener(Event::ENTER_FRAME, listener(this, &Sound_Klasse::fadeout));
        fading_out = false;
    } else {
        fading_out = true;
        addEventListener(Event::ENTER_FRAME, listener(this, &Sound_Klasse::fadeout));
    }
}

// Adds 0.05 per frame, so a target of 1 is reached after about 20 frames. With music off the
// listener stays but the level does not move.
void Sound_Klasse::fadein(Event&) {
    if (!main_class.hg_sound_an) return;
    if (hg_ist_lautstaerke < hg_ziel_lautstaerke) {
        hg_ist_lautstaerke += 0.05;
        sound_hg_volume.volume = hg_ist_lautstaerke;
        sound_hg_channel->setSoundTransform(sound_hg_volume);
        if (hg_ist_lautstaerke >= hg_ziel_lautstaerke) hg_ist_lautstaerke = hg_ziel_lautstaerke;
    } else {
        fading_in = false;
        hg_ist_lautstaerke = hg_ziel_lautstaerke;
        sound_hg_volume.volume = hg_ziel_lautstaerke;
        sound_hg_channel->setSoundTransform(sound_hg_volume);
        removeEventListener(Event::ENTER_FRAME, listener(this, &Sound_Klasse::fadein));
    }
}

void Sound_Klasse::fadeout(Event&) {
    if (!main_class.hg_sound_an) return;
    // A start without fade-in leaves hg_ist_lautstaerke at 0, so the next fade-out switches in its
    // first frame; from 1 it takes about ten steps of 0.1. A level of exactly 0.05 also ends the
    // fade at once.
    if (hg_ist_lautstaerke > 0 && hg_ist_lautstaerke != 0.05) {
        hg_ist_lautstaerke -= 0.1;
        sound_hg_volume.volume = hg_ist_lautstaerke;
        sound_hg_channel->setSoundTransform(sound_hg_volume);
        if (hg_ist_lautstaerke <= 0) hg_ist_lautstaerke = 0;
    } else {
        if (hg_ist_lautstaerke <= 0) hg_ist_lautstaerke = 0;
        fading_out = false;
        // The new piece is the sound_name stored by the sound_loop_ab call that began this fade.
        sound_hg_channel->stop();
        sound_starten();
        removeEventListener(Event::ENTER_FRAME, listener(this, &Sound_Klasse::fadeout));
    }
}

} // namespace vimo
