/*
 * Keeps the fixed list of sound names and turns a named Sound into plays on whichever backend is
 * current at the time of each play.
 */
#include "platform/sound/Sound.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/sound/SoundBackend.h"
#include "platform/sound/SoundFiles.h"

namespace vimo {

const std::vector<std::string>& soundNames() {
    // Built once on the first call: six single names plus numbered series, 29 in all, in this
    // order.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {"sound_loop", "sound_info", "sound_falsch",
                                      "sound_button", "sound_toc", "sound_wusch"};
        for (int i = 1; i <= 4; ++i) n.push_back("sound_ja_" + std::to_string(i));
        for (int i = 1; i <= 4; ++i) n.push_back("sound_nein_" + std::to_string(i));
        for (int i = 1; i <= 3; ++i) n.push_back("sound_next_" + std::to_string(i));
        for (int i = 1; i <= 12; ++i) n.push_back("sound_ouh_" + std::to_string(i));
        return n;
    }();
    return names;
}

bool isSoundName(const std::string& name) {
    const auto& names = soundNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::shared_ptr<Sound> Sound::create(const std::string& name) {
    if (!isSoundName(name)) {
        trace("Sound: unknown sound name '" + name + "'");
        return nullptr;
    }
    return std::shared_ptr<Sound>(new Sound(name));
}

std::shared_ptr<SoundChannel> Sound::play(double startTimeMs, int loops, const SoundTransform* t) {
    // A null transform plays at the default transform, and the channel keeps a copy of what was
    // passed to the backend.
    const SoundTransform transform = t ? *t : SoundTransform();
    std::shared_ptr<SoundBackend> backend = currentSoundBackend();
    VoiceId voice = backend->play(name_, startTimeMs, loops, transform);
    // The channel receives the backend as a shared_ptr but stores it weakly, so it does not keep a
    // replaced backend alive.
    return std::make_shared<SoundChannel>(backend, voice, name_, transform);
}

double Sound::length() const {
    // Read from the WAV header once; a failed read is cached as 0, so the file is not retried.
    if (!lengthMs_) {
        auto info = readWavInfo(soundFilePath(name_));
        lengthMs_ = info ? info->seconds() * 1000.0 : 0.0;
    }
    return *lengthMs_;
}

} // namespace vimo
