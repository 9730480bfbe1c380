/*
 * Drives SDL_mixer, which is loaded at run time through a table of bound function pointers. play
 * only decodes the sound, or a cached tail of it for a start offset, reserves a free channel and
 * queues a Pending entry. startPending then hands every queued entry to the mixer at once, setting
 * volume and pan before the channel starts. channelVoice_ remembers which voice was last started
 * on each channel, and a voice counts as sounding only while it is queued or its channel still
 * plays. paused_ makes channels started during a pause start paused too.
 */
#include "platform/sound/SdlSoundBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "platform/Log.h"
#include "platform/SharedLibrary.h"
#include "platform/sound/SoundFiles.h"

namespace vimo {

namespace {

// SDL_mixer is loaded when a device is opened, not with the program: it brings a dozen
// codec and audio-server libraries that a silent or headless run would load for nothing.
struct Mixer {
    // False when the library could not be opened or any symbol failed to bind; tryOpen checks it
    // before any pointer is called.
    bool ok = false;
    std::string error;
    // Each pointer has the exact type of the SDL_mixer function it is bound to, so calls through
    // it are type-checked like direct calls.
    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_LoadWAV) LoadWAV = nullptr;
    decltype(&::Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_Playing) Playing = nullptr;
    decltype(&::Mix_Volume) Volume = nullptr;
    decltype(&::Mix_SetPanning) SetPanning = nullptr;
    decltype(&::Mix_Pause) Pause = nullptr;
    decltype(&::Mix_Resume) Resume = nullptr;
};

Mixer loadMixer() {
    Mixer m;
    // Kept for the process's life: chunks and the device may outlive any one backend.
    SharedLibrary lib = SharedLibrary::open(VIMO_MIXER_LIBRARY);
    // A library that cannot be opened leaves every pointer null and ok false, with the loader's
    // error kept for the log.
    if (!lib.handle) {
        m.error = lib.error;
        return m;
    }
    bool ok = true;
    // Written as bind && ok, not ok && bind, so every symbol is still bound after one fails; ok
    // ends true only if all fourteen bound.
    ok = lib.bind("Mix_OpenAudio", m.OpenAudio) && ok;
    ok = lib.bind("Mix_QuerySpec", m.QuerySpec) && ok;
    ok = lib.bind("Mix_AllocateChannels", m.AllocateChannels) && ok;
    ok = lib.bind("Mix_CloseAudio", m.CloseAudio) && ok;
    ok = lib.bind("Mix_LoadWAV", m.LoadWAV) && ok;
    ok = lib.bind("Mix_QuickLoad_RAW", m.QuickLoad_RAW) && ok;
    ok = lib.bind("Mix_FreeChunk", m.FreeChunk) && ok;
    ok = lib.bind("Mix_PlayChannel", m.PlayChannel) && ok;
    ok = lib.bind("Mix_HaltChannel", m.HaltChannel) && ok;
    ok = lib.bind("Mix_Playing", m.Playing) && ok;
    ok = lib.bind("Mix_Volume", m.Volume) && ok;
    ok = lib.bind("Mix_SetPanning", m.SetPanning) && ok;
    ok = lib.bind("Mix_Pause", m.Pause) && ok;
    ok = lib.bind("Mix_Resume", m.Resume) && ok;
    m.error = lib.error;
    m.ok = ok;
    return m;
}

// Loaded on first use, once a process; only called once loaded.
const Mixer& mixer() {
    // A function-local static, so loading happens on the first call only, and a failed load is
    // kept too: later opens report the same error without retrying.
    static const Mixer m = loadMixer();
    return m;
}

} // namespace

std::unique_ptr<SdlSoundBackend> SdlSoundBackend::open(int channels) {
    std::string why;
    auto device = tryOpen(channels, why);
    // The reason is logged here; tryOpen leaves logging to its caller.
    if (!device) trace("Sound: " + why + "; playing silently");
    return device;
}

std::unique_ptr<SdlSoundBackend> SdlSoundBackend::tryOpen(int channels, std::string& why) {
    // Checked first, so no mixer pointer is called when loading failed.
    if (!mixer().ok) {
        why = "cannot load SDL_mixer (" + mixer().error + ")";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("no audio device (") + SDL_GetError() + ")";
        return nullptr;
    }
    // A failure here quits the audio subsystem again, matching the SDL_InitSubSystem above on this
    // path as the destructor does on the success path.
    if (mixer().OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        why = std::string("cannot open audio (") + Mix_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = 0, outChannels = 0;
    Uint16 format = 0;
    // The device may grant another format than asked; the real one sets the bytes per frame, e.g.
    // 16-bit stereo gives 16 / 8 * 2 = 4.
    mixer().QuerySpec(&frequency, &format, &outChannels);
    int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * outChannels;
    // The mixer may grant a different channel count than requested; the backend is sized from what
    // it returns, not from `channels`.
    int allocated = mixer().AllocateChannels(channels);
    return std::unique_ptr<SdlSoundBackend>(new SdlSoundBackend(allocated, frameBytes, frequency));
}

SdlSoundBackend::SdlSoundBackend(int channels, int frameBytes, int frequency)
    : channelVoice_(static_cast<std::size_t>(channels), 0), frameBytes_(frameBytes), frequency_(frequency) {}

SdlSoundBackend::~SdlSoundBackend() {
    // Every channel is halted before any chunk is freed, so the mixer no longer reads their
    // samples.
    mixer().HaltChannel(-1);
    // Parts first: they point into the samples of the whole chunks.
    for (auto& [key, c] : partChunks_)
        if (c) mixer().FreeChunk(c);
    for (auto& [name, c] : chunks_)
        if (c) mixer().FreeChunk(c);
    // Closed in the reverse order of tryOpen: the mixer device first, then the SDL audio
    // subsystem.
    mixer().CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlSoundBackend::chunk(const std::string& name) {
    auto it = chunks_.find(name);
    if (it != chunks_.end()) return it->second;
    const std::string path = soundFilePath(name);
    Mix_Chunk* c = mixer().LoadWAV(path.c_str());
    if (!c) trace("Sound: cannot load " + path + " (" + Mix_GetError() + "); '" + name + "' plays silence");
    chunks_[name] = c;  // a failure is remembered too, so it is logged once
    return c;
}

Mix_Chunk* SdlSoundBackend::chunkFrom(const std::string& name, double startTimeMs) {
    // Without a usable start offset the whole chunk is played, shared by every play of the sound.
    Mix_Chunk* whole = chunk(name);
    if (!whole || !(startTimeMs > 0) || frameBytes_ <= 0) return whole;  // also NaN
    // Whole frames in the decoded buffer; alen counts bytes.
    const long long frames = whole->alen / static_cast<Uint32>(frameBytes_);
    // Compared as doubles first: an absurd start time must not overflow the cast.
    double startFrame = std::floor(startTimeMs / 1000.0 * frequency_);
    // Example: 500 ms at 44100 Hz gives frame 22050, and with 4-byte frames the part starts at
    // byte 88200. Any start at or past the end clamps to `frames`, so all such starts share one
    // cache key.
    long long frame = startFrame >= static_cast<double>(frames) ? frames : static_cast<long long>(startFrame);
    // Keyed by name and frame, so repeated plays from the same point reuse one part chunk instead
    // of making a new one each time.
    auto key = std::make_pair(name, frame);
    auto it = partChunks_.find(key);
    if (it != partChunks_.end()) return it->second;
    Mix_Chunk* part = nullptr;  // starting at or past the end plays nothing
    if (frame < frames) {
        long long offset = frame * frameBytes_;
        // The part points into the whole chunk's samples rather than copying them, which is why
        // the destructor frees parts before wholes.
        part = mixer().QuickLoad_RAW(whole->abuf + offset, static_cast<Uint32>(whole->alen - offset));
    }
    // A null part is cached too, so an out-of-range start is not worked out again.
    partChunks_[key] = part;
    return part;
}

const SdlSoundBackend::Pending* SdlSoundBackend::pendingOf(VoiceId voice) const {
    // Linear scan; pending_ holds only the plays asked for since the last startPending.
    for (const Pending& p : pending_)
        if (p.id == voice) return &p;
    return nullptr;
}

int SdlSoundBackend::channelOf(VoiceId voice) const {
    // Ids start at 1 and an unused channel slot holds 0, so voice 0 must not match an empty slot.
    if (voice == 0) return -1;
    for (std::size_t ch = 0; ch < channelVoice_.size(); ++ch)
        if (channelVoice_[ch] == voice) return mixer().Playing(static_cast<int>(ch)) ? static_cast<int>(ch) : -1;
    return -1;
}

int SdlSoundBackend::freeChannel() const {
    // A channel is free when no pending play has reserved it and the mixer is not playing it.
    // Without the reservation check, two plays in one frame would get the same channel.
    for (std::size_t ch = 0; ch < channelVoice_.size(); ++ch) {
        int c = static_cast<int>(ch);
        bool kept = false;
        for (const Pending& p : pending_) kept = kept || p.channel == c;
        if (!kept && !mixer().Playing(c)) return c;
    }
    return -1;
}

void SdlSoundBackend::apply(int channel, const SoundTransform& t) {
    // Volume maps [0, 1] onto the mixer's 0..MIX_MAX_VOLUME, rounded.
    mixer().Volume(channel, static_cast<int>(std::lround(mixerVolume(t) * MIX_MAX_VOLUME)));
    double pan = mixerPan(t);
    // Panning only attenuates the far side: pan 0.5 gives left round(127.5) = 128 and right 255;
    // pan -1 gives left 255 and right 0.
    auto left = static_cast<Uint8>(std::lround(255.0 * (pan > 0 ? 1.0 - pan : 1.0)));
    auto right = static_cast<Uint8>(std::lround(255.0 * (pan < 0 ? 1.0 + pan : 1.0)));
    // 255/255 also removes a pan left on the channel by an earlier sound.
    mixer().SetPanning(channel, left, right);
}

VoiceId SdlSoundBackend::play(const std::string& name, double startTimeMs, int loops, const SoundTransform& t) {
    // An id is used up even when nothing will sound, so every call returns a distinct voice that
    // later stop or setTransform calls can name.
    VoiceId id = nextId_++;
    Mix_Chunk* c = chunkFrom(name, startTimeMs);
    // No chunk (a missing file or a start past the end) means a silent voice: it is neither
    // pending nor on a channel, so isPlaying is false.
    if (!c) return id;
    int ch = freeChannel();
    if (ch < 0) {
        trace("Sound: all " + std::to_string(channelVoice_.size()) + " channels busy; '" + name + "' skipped");
        return id;
    }
    // The channel is reserved here but started only in startPending, so a stop in the same frame
    // drops the voice unheard.
    pending_.push_back({id, ch, c, loops, t, name});
    return id;
}

void SdlSoundBackend::startPending() {
    std::vector<Pending> due;
    // pending_ is emptied before the starts, so after the loop no entry still reserves a channel,
    // including one whose start failed.
    due.swap(pending_);
    for (const Pending& p : due) start(p.id, p.channel, p.chunk, p.loops, p.transform, p.name);
}

void SdlSoundBackend::start(VoiceId id, int ch, Mix_Chunk* c, int loops, const SoundTransform& t,
                            const std::string& name) {
    // Volume and pan are set before the start so no sample goes out at the old level.
    // While paused the channel starts muted and is paused at once, so nothing slips out.
    if (paused_)
        mixer().Volume(ch, 0);
    else
        apply(ch, t);
    // SDL_mixer counts extra repeats, hence plays minus one: loops 0 or 1 give 0 repeats and loops
    // 3 give 2. playsForLoops never yields the -1 that SDL_mixer treats as endless looping.
    if (mixer().PlayChannel(ch, c, playsForLoops(loops) - 1) < 0) {
        trace("Sound: cannot play '" + name + "' (" + Mix_GetError() + ")");
        // A failed start leaves channelVoice_ untouched, so the voice is never found and reads as
        // not playing.
        return;
    }
    if (paused_) {
        mixer().Pause(ch);
        // The real volume and pan are set only after the pause, so the channel holds at the level
        // resumeAll will let out.
        apply(ch, t);
    }
    channelVoice_[static_cast<std::size_t>(ch)] = id;
}

void SdlSoundBackend::stop(VoiceId voice) {
    // Dropping the pending entry first means a voice stopped before startPending is never heard,
    // and its reserved channel is freed.
    std::erase_if(pending_, [voice](const Pending& p) { return p.id == voice; });
    int ch = channelOf(voice);
    if (ch >= 0) mixer().HaltChannel(ch);
}

void SdlSoundBackend::setTransform(VoiceId voice, const SoundTransform& t) {
    // A pending voice takes the new transform when it starts; a started one has it applied at
    // once.
    for (Pending& p : pending_)
        if (p.id == voice) p.transform = t;
    int ch = channelOf(voice);
    if (ch >= 0) apply(ch, t);
}

// A voice counts as playing from play() on, before the mixer has started it.
bool SdlSoundBackend::isPlaying(VoiceId voice) const { return pendingOf(voice) || channelOf(voice) >= 0; }

void SdlSoundBackend::stopAll() {
    // Pending plays are dropped too, so none of them starts at the next startPending.
    pending_.clear();
    mixer().HaltChannel(-1);
}

void SdlSoundBackend::pauseAll() {
    // paused_ makes start() begin later voices paused; Pause(-1) holds every channel already
    // playing.
    paused_ = true;
    mixer().Pause(-1);
}

void SdlSoundBackend::resumeAll() {
    // Resume(-1) also releases the channels that start() paused while paused_ was set.
    paused_ = false;
    mixer().Resume(-1);
}

} // namespace vimo
