#pragma once
// The mixer settings of the current run.

namespace vimo {

enum class AudioPlaybackMode { MEDIA, AMBIENT, VOICE };

class SoundMixer {
public:
    // Stored for the game to read back; on the desktop every mode simply mixes. (Kept in the
    // run's RunContext, answered by CurrentRun.cpp.)
    static void setAudioPlaybackMode(AudioPlaybackMode mode);
    static AudioPlaybackMode audioPlaybackMode();
    // Stops every sound of the current backend.
    static void stopAll();
};

} // namespace vimo
