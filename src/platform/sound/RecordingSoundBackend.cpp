/*
 * Records each sound call as a timestamped SoundEvent in events_ and then delegates to
 * SilentSoundBackend, which still tracks voices and the paused state. play logs a Play event and
 * queues the voice in pending_. startPending turns each queued voice that is still playing into a
 * Start event. Play therefore counts requests, while Start counts sounds that would actually be
 * heard. The query methods scan events_, and installRecordingSoundBackend makes a recorder the
 * current backend.
 */
#include "platform/sound/RecordingSoundBackend.h"

#include <memory>

#include "platform/Clock.h"

namespace vimo {

namespace {
SoundEvent eventOf(SoundEvent::Kind kind) {
    SoundEvent e;
    e.kind = kind;
    return e;
}
} // namespace

// Every event is stamped here from the clock, so callers leave time unset.
void RecordingSoundBackend::log(SoundEvent e) {
    e.time = clock().now();
    events_.push_back(std::move(e));
}

VoiceId RecordingSoundBackend::play(const std::string& name, double startTimeMs, int loops,
                                    const SoundTransform& t) {
    // The base assigns the voice id. names_ keeps the id's name so that the later Start, Stop and
    // Transform events can carry it.
    VoiceId id = SilentSoundBackend::play(name, startTimeMs, loops, t);
    names_[id] = name;
    SoundEvent e;
    e.kind = SoundEvent::Kind::Play;
    e.name = name;
    e.voice = id;
    e.loops = loops;
    e.startTimeMs = startTimeMs;
    e.volume = t.volume;
    e.pan = t.pan;
    log(std::move(e));
    pending_.push_back(id);
    return id;
}

void RecordingSoundBackend::startPending() {
    std::vector<VoiceId> due;
    // Swapping empties pending_ in one step, so the next frame's plays start a fresh queue.
    due.swap(pending_);
    for (VoiceId id : due) {
        // A voice stopped before startPending ran gets no Start event, so heardCount leaves it
        // out.
        if (!isPlaying(id)) continue;
        SoundEvent e;
        e.kind = SoundEvent::Kind::Start;
        e.name = names_[id];
        e.voice = id;
        log(std::move(e));
    }
}

void RecordingSoundBackend::stop(VoiceId id) {
    // The check comes before the base stop. Stopping a voice twice, or stopping one that has
    // ended, therefore logs at most one Stop.
    if (isPlaying(id)) {
        SoundEvent e;
        e.kind = SoundEvent::Kind::Stop;
        e.name = names_[id];
        e.voice = id;
        log(std::move(e));
    }
    SilentSoundBackend::stop(id);
}

void RecordingSoundBackend::setTransform(VoiceId id, const SoundTransform& t) {
    // Transforms are logged only for ids that were played through this recorder, even if they have
    // since stopped.
    if (auto it = names_.find(id); it != names_.end()) {
        SoundEvent e;
        e.kind = SoundEvent::Kind::Transform;
        e.name = it->second;
        e.voice = id;
        e.volume = t.volume;
        e.pan = t.pan;
        log(std::move(e));
    }
    SilentSoundBackend::setTransform(id, t);
}

void RecordingSoundBackend::stopAll() {
    // Going through this class's stop gives each playing voice its own Stop event before the base
    // clears the rest.
    for (VoiceId id : playingVoices()) stop(id);
    SilentSoundBackend::stopAll();
}

void RecordingSoundBackend::pauseAll() {
    // Checked before delegating, because the base changes paused(). Repeated pauseAll calls
    // therefore log a single PauseAll.
    if (!paused()) log(eventOf(SoundEvent::Kind::PauseAll));
    SilentSoundBackend::pauseAll();
}

void RecordingSoundBackend::resumeAll() {
    if (paused()) log(eventOf(SoundEvent::Kind::ResumeAll));
    SilentSoundBackend::resumeAll();
}

int RecordingSoundBackend::playCount(const std::string& name) const {
    int n = 0;
    for (const auto& e : events_)
        if (e.kind == SoundEvent::Kind::Play && e.name == name) ++n;
    return n;
}

int RecordingSoundBackend::stopCount(const std::string& name) const {
    int n = 0;
    for (const auto& e : events_)
        if (e.kind == SoundEvent::Kind::Stop && e.name == name) ++n;
    return n;
}

int RecordingSoundBackend::heardCount(const std::string& name) const {
    int n = 0;
    for (const auto& e : events_)
        if (e.kind == SoundEvent::Kind::Start && e.name == name) ++n;
    return n;
}

std::vector<std::string> RecordingSoundBackend::playedNames() const {
    std::vector<std::string> names;
    for (const auto& e : events_)
        if (e.kind == SoundEvent::Kind::Play) names.push_back(e.name);
    return names;
}

// Scans newest first. The answer is the volume of the latest Play or Transform for any voice with
// that name.
std::optional<double> RecordingSoundBackend::lastVolumeOf(const std::string& name) const {
    for (auto it = events_.rbegin(); it != events_.rend(); ++it)
        if (it->name == name && (it->kind == SoundEvent::Kind::Play || it->kind == SoundEvent::Kind::Transform))
            return it->volume;
    return std::nullopt;
}

const SoundEvent* RecordingSoundBackend::lastEventOf(const std::string& name, SoundEvent::Kind kind) const {
    for (auto it = events_.rbegin(); it != events_.rend(); ++it)
        if (it->name == name && it->kind == kind) return &*it;
    return nullptr;
}

RecordingSoundBackend& installRecordingSoundBackend() {
    // The reference is taken before the move, because recorder is empty afterwards.
    auto recorder = std::make_unique<RecordingSoundBackend>();
    RecordingSoundBackend& ref = *recorder;
    setSoundBackend(std::move(recorder));
    return ref;
}

} // namespace vimo
