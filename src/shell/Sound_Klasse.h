#pragma once
// The sound player: one music channel (one looping piece at a time, changed by a
// frame-counted fade-out and fade-in) and one effect channel for overlapping effects.
// The music and effect switches are read from Main at every call.
#include <memory>
#include <string>

#include "platform/MovieClip.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundChannel.h"
#include "platform/sound/SoundTransform.h"

namespace vimo {

class Main;

class Sound_Klasse : public MovieClip {
public:
    explicit Sound_Klasse(Main& main);
    std::string className() const override { return "Sound_Klasse"; }

    double hg_ziel_lautstaerke = 1;
    double hg_ist_lautstaerke = 0;
    SoundTransform sound_fx_volume;
    std::shared_ptr<SoundChannel> sound_fx_channel;
    std::shared_ptr<Sound> temp_sound_fx;
    SoundTransform sound_hg_volume;
    std::shared_ptr<SoundChannel> sound_hg_channel;
    std::shared_ptr<Sound> temp_sound_hg;
    std::string sound_name_alt = "";
    std::string sound_name;
    bool einfaden = false;
    bool fading_in = false;
    bool fading_out = false;
    Main& main_class;

    void sound_ab(const std::string& name = "", double level = 1);
    void sound_stop();
    void sound_loop_ab(const std::string& name, bool fadeIn = true, double level = 1, bool immediate = false);
    void sound_starten();
    void hg_volume_set(double level);
    void sound_hg_stop();
    void sound_fadeout();
    void sound_fadein();
    void fadein(Event& e);
    void fadeout(Event& e);
    // The sound of that name, or nullptr (logged) for a name that has no sound.
    std::shared_ptr<Sound> getClass(const std::string& name);
};

} // namespace vimo
