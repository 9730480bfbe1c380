/*
 * Tracks each voice as a start time and a length on the virtual clock instead of mixing it. A
 * voice sounds while it is not stopped and its elapsed time lies in [0, length). Pausing freezes
 * now() at the pause time, and resuming shifts every start by the time held, so pauses do not
 * count as elapsed.
 */
#include "platform/sound/SilentSoundBackend.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/sound/SoundFiles.h"

namespace vimo {

// While paused, every voice's elapsed time stays at its value at the moment of the pause.
double SilentSoundBackend::now() const { return paused_ ? pausedAt_ : clock().now(); }

double SilentSoundBackend::durationOf(const std::string& name) {
    auto it = durations_.find(name);
    if (it != durations_.end()) return it->second;
    const std::string path = soundFilePath(name);
    std::string why;
    double seconds = 0;
    if (auto info = readWavInfo(path, &why))
        seconds = info->seconds();
    else
        trace("Sound: cannot read " + path + " (" + why + "); '" + name + "' plays silence");
    // A failed read is cached as 0 seconds, so the file is tried and logged once; such a voice has
    // length 0 and never sounds.
    durations_[name] = seconds;
    return seconds;
}

VoiceId SilentSoundBackend::play(const std::string& name, double startTimeMs, int loops,
                                 const SoundTransform& t) {
    // Ended voices are dropped on every play, keeping voices_ to what still sounds.
    forgetEnded();
    Voice v;
    v.name = name;
    v.started = now();
    // Example: a 2 s file from 500 ms with loops 3 gives (2 - 0.5) * 3 = 4.5 s. A negative start
    // counts as 0, and a start past the end gives 0 s.
    double once = std::max(0.0, durationOf(name) - std::max(0.0, startTimeMs) / 1000.0);
    v.length = once * playsForLoops(loops);
    v.transform = t;
    // Ids start at 1 and only grow, so the map's key order is start order and 0 is never issued.
    VoiceId id = nextId_++;
    voices_[id] = v;
    return id;
}

const SilentSoundBackend::Voice* SilentSoundBackend::voice(VoiceId id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

bool SilentSoundBackend::sounding(const Voice& v) const {
    // A clock that went back (a fresh runtime) ends every earlier voice.
    double elapsed = now() - v.started;
    return !v.stopped && elapsed >= 0 && elapsed < v.length;
}

void SilentSoundBackend::stop(VoiceId id) {
    auto it = voices_.find(id);
    if (it != voices_.end()) it->second.stopped = true;
}

void SilentSoundBackend::setTransform(VoiceId id, const SoundTransform& t) {
    auto it = voices_.find(id);
    if (it != voices_.end()) it->second.transform = t;
}

bool SilentSoundBackend::isPlaying(VoiceId id) const {
    const Voice* v = voice(id);
    return v && sounding(*v);
}

void SilentSoundBackend::stopAll() {
    for (auto& [id, v] : voices_) v.stopped = true;
}

void SilentSoundBackend::pauseAll() {
    if (paused_) return;
    // The guard keeps a second pause from moving pausedAt_ and losing the first stretch of held
    // time.
    pausedAt_ = clock().now();
    paused_ = true;
}

void SilentSoundBackend::resumeAll() {
    if (!paused_) return;
    paused_ = false;
    // Every voice picks up where it held.
    double held = clock().now() - pausedAt_;
    // Example: paused at 10 and resumed at 13, a voice started at 5 now counts from 8. One played
    // during the pause started at 10 and now starts at 13.
    for (auto& [id, v] : voices_) v.started += held;
}

bool SilentSoundBackend::isPlaying(const std::string& name) const { return playingCount(name) > 0; }

int SilentSoundBackend::playingCount(const std::string& name) const {
    int n = 0;
    for (const auto& [id, v] : voices_)
        if (v.name == name && sounding(v)) ++n;
    return n;
}

std::vector<VoiceId> SilentSoundBackend::playingVoices() const {
    std::vector<VoiceId> ids;
    for (const auto& [id, v] : voices_)
        if (sounding(v)) ids.push_back(id);
    return ids;
}

void SilentSoundBackend::forgetEnded() {
    // A long session plays thousands of effects; only the ones still sounding matter.
    // Ended voices answer "not playing" whether they are kept or not.
    std::erase_if(voices_, [this](const auto& entry) { return !sounding(entry.second); });
}

} // namespace vimo
