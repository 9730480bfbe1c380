// Sound: the generated files, the sound API on the recording backend, the WAV header
// reader and the SDL_mixer backend on SDL's dummy audio driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "TestRuntime.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/sound/DeferredSoundBackend.h"
#include "platform/sound/RecordingSoundBackend.h"
#include "platform/sound/SdlSoundBackend.h"
#include "platform/sound/Sound.h"
#include "platform/net/Assets.h"
#include "platform/sound/SoundFiles.h"
#include "platform/sound/SoundMixer.h"

namespace vimo {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Checks the generated WAV files against the sound registry for length, loudness, silent edges and
// loop seams, reading raw 16-bit samples with channelsOf. It drives Sound and SoundChannel through
// a recording backend installed fresh for each test, and advances the test clock to see when
// voices end. Crafted headers are written to a TempDir and fed to readWavInfo. The SDL_mixer and
// deferred backends are opened on SDL's dummy driver, and those tests skip when that driver cannot
// open. The three names in kMusic are the looped tracks: they are exempt from the silent-edge rule
// and are checked for a clean seam instead.
const std::vector<std::string> kMusic = {"sound_loop", "sound_info", "sound_falsch"};

bool isMusic(const std::string& name) {
    return std::find(kMusic.begin(), kMusic.end(), name) != kMusic.end();
}

// One channel's samples of a 16-bit file.
std::vector<std::vector<int>> channelsOf(const std::string& path, const WavInfo& info) {
    std::ifstream in(path, std::ios::binary);
    // The header reader has already located the data chunk, so the read starts at dataOffset and
    // takes dataBytes bytes whatever chunks come before it.
    in.seekg(static_cast<std::streamoff>(info.dataOffset));
    std::vector<unsigned char> bytes(info.dataBytes);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::vector<std::vector<int>> channels(static_cast<std::size_t>(info.channels));
    // The `i + 1` bound drops a trailing odd byte instead of reading past the buffer.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Samples are little-endian, and the cast to int16 restores the sign: bytes 0xFF,0xFF give
        // 0xFFFF, which becomes -1.
        auto v = static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8);
        // Samples are interleaved, so the sample index modulo the channel count picks the channel:
        // in stereo, samples 0, 2, 4 go left and 1, 3, 5 go right.
        channels[(i / 2) % channels.size()].push_back(v);
    }
    return channels;
}

// An unreadable header yields 0 seconds, so the length checks fail on their lower bound instead of
// dereferencing an empty optional.
double secondsOf(const std::string& name) {
    auto info = readWavInfo(soundFilePath(name));
    return info ? info->seconds() : 0.0;
}

// Creates a unique directory under VIMO_TEST_TMP, or the system temp directory when that variable
// is unset or empty, and deletes it with its contents on destruction.
class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("VIMO_TEST_TMP");
        fs::path parent = base && *base ? fs::path(base) : fs::temp_directory_path();
        fs::create_directories(parent);
        std::string pattern = (parent / "sound-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place; on failure path_ stays empty, which the tests
        // check before writing.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    // Creates any missing parent folders, so a name like "sounds/x.wav" works, and returns the
    // full path for the reader.
    std::string write(const std::string& file, const std::string& bytes) const {
        std::string p = path_ + "/" + file;
        fs::create_directories(fs::path(p).parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

private:
    std::string path_;
};

using test::ScopedEnv;

// A WAV header with the given fields followed by `data`.
std::string wavBytes(int channels, int rate, int bits, std::uint32_t declaredData, const std::string& data,
                     int format = 1) {
    // The fields are written little-endian. The RIFF size is 36 plus the declared data size: 4
    // bytes of "WAVE", 24 of fmt chunk and 8 of data chunk header.
    auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                           static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
    };
    auto u16 = [](unsigned v) { return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)}; };
    // Block align is the bytes per frame, and the byte rate is rate times align; for example, 2
    // channels at 16 bits give 4, and at 22050 Hz a byte rate of 88200. declaredData is separate
    // from the real data, so a test can write a header that promises more than follows.
    int align = channels * bits / 8;
    return "RIFF" + u32(36 + declaredData) + "WAVE" + "fmt " + u32(16) + u16(format) + u16(channels) +
           u32(rate) + u32(rate * align) + u16(align) + u16(bits) + "data" + u32(declaredData) + data;
}

// --- The generated files ------------------------------------------------------------

TEST(SoundFiles, RegistryAndGeneratedFilesAgree) {
    // Every file the synthesiser wrote has a name the game can ask for...
    std::error_code ec;
    // With the error_code overload, a missing folder ends the loop quietly and is reported by the
    // assertion after it.
    for (const auto& entry : fs::directory_iterator(soundsDirectory(), ec)) {
        if (entry.path().extension() == ".wav") {
            EXPECT_TRUE(isSoundName(entry.path().stem().string())) << entry.path();
        }
    }
    ASSERT_FALSE(ec) << soundsDirectory() << ": " << ec.message();

    // ...and every name has a 16-bit 44.1 kHz file.
    for (const auto& name : soundNames()) {
        // readWavInfo fills `why` with the reason it rejected a file, so a failure names its
        // cause.
        std::string why;
        auto info = readWavInfo(soundFilePath(name), &why);
        ASSERT_TRUE(info) << soundFilePath(name) << ": " << why;
        EXPECT_EQ(info->format, 1) << name;
        EXPECT_EQ(info->sampleRate, 44100) << name;
        EXPECT_EQ(info->bitsPerSample, 16) << name;
    }
}

TEST(SoundFiles, LengthsFitTheirUse) {
    struct Case {
        std::string name;
        double min, max;
    };
    std::vector<Case> cases = {
        {"sound_toc", 0.02, 0.3}, {"sound_button", 0.02, 0.3}, {"sound_wusch", 0.2, 0.5},
        {"sound_loop", 8, 20},    {"sound_info", 6, 20},       {"sound_falsch", 3, 12},
    };
    // rfind(prefix, 0) == 0 is a starts-with test. Names in no family and not in the fixed list
    // get no length check.
    for (const auto& name : soundNames())
        if (name.rfind("sound_ja_", 0) == 0 || name.rfind("sound_nein_", 0) == 0)
            cases.push_back({name, 0.2, 1.2});
        else if (name.rfind("sound_next_", 0) == 0)
            cases.push_back({name, 0.6, 1.5});
        else if (name.rfind("sound_ouh_", 0) == 0)
            cases.push_back({name, 0.4, 2.0});
    for (const auto& c : cases) {
        double s = secondsOf(c.name);
        EXPECT_GE(s, c.min) << c.name;
        EXPECT_LE(s, c.max) << c.name;
    }
}

// Peak and energy are gathered over all channels together, so the loudness bounds apply to the
// file as a whole.
TEST(SoundFiles, AudibleWithHeadroomAndEffectsStartAndEndSilent) {
    for (const auto& name : soundNames()) {
        auto info = readWavInfo(soundFilePath(name));
        ASSERT_TRUE(info) << name;
        int peak = 0;
        double energy = 0;
        std::size_t count = 0;
        for (const auto& ch : channelsOf(soundFilePath(name), *info)) {
            ASSERT_FALSE(ch.empty()) << name;
            for (int v : ch) {
                peak = std::max(peak, std::abs(v));
                energy += static_cast<double>(v) * v;
            }
            count += ch.size();
            if (!isMusic(name)) {
                // No click when an effect starts or stops.
                EXPECT_LE(std::abs(ch.front()), 330) << name;
                EXPECT_LE(std::abs(ch.back()), 330) << name;
            }
        }
        // count is at least 1 here, because every channel was asserted to be non-empty.
        double rms = std::sqrt(energy / static_cast<double>(count));
        // One loudness rule for all: peaks between -6 and -1 dBFS, never at full scale.
        EXPECT_GT(peak, 16400) << name;
        EXPECT_LT(peak, 29200) << name;
        EXPECT_GT(rms, 1000) << name << " is nearly silent";
    }
}

// The jump from the last sample back to the first must be no larger than three average steps of
// the same channel; with an average step of 200, a seam of up to 600 passes.
TEST(SoundFiles, MusicLoopsJoinWithoutAClick) {
    for (const auto& name : kMusic) {
        auto info = readWavInfo(soundFilePath(name));
        ASSERT_TRUE(info) << name;
        for (const auto& ch : channelsOf(soundFilePath(name), *info)) {
            // At least three samples, so the typical step averages over two or more differences.
            ASSERT_GT(ch.size(), 2u);
            double steps = 0;
            for (std::size_t i = 1; i < ch.size(); ++i) steps += std::abs(ch[i] - ch[i - 1]);
            double typical = steps / static_cast<double>(ch.size() - 1);
            int seam = std::abs(ch.front() - ch.back());
            EXPECT_LE(seam, 3.0 * typical) << name << ": last to first sample jumps by " << seam
                                           << ", a typical step is " << typical;
        }
    }
}

// --- The sound API on the recording backend -----------------------------------------------

class SoundRecorderTest : public test::RuntimeTest {
protected:
    // Each test gets a new recording backend, so events from earlier tests never leak in.
    void SetUp() override { rec = &installRecordingSoundBackend(); }
    // EXPECT rather than ASSERT, so an unknown name is reported and the test goes on with a null
    // channel.
    static std::shared_ptr<SoundChannel> play(const std::string& name, double startMs = 0, int loops = 0,
                                              const SoundTransform* t = nullptr) {
        auto sound = Sound::create(name);
        EXPECT_TRUE(sound) << name;
        return sound ? sound->play(startMs, loops, t) : nullptr;
    }

    RecordingSoundBackend* rec = nullptr;
};

// Checks that the channel and the backend each keep their own copy of the transform: changes to
// the caller's object after play or setSoundTransform do not reach them.
TEST_F(SoundRecorderTest, TransformIsCopiedWhenPlayedAndWhenAssigned) {
    SoundTransform t(0.5, -0.25);
    auto channel = play("sound_loop", 0, 10000, &t);
    t.volume = 0.1;  // the channel keeps what it was given
    EXPECT_EQ(channel->soundTransform().volume, 0.5);
    EXPECT_EQ(rec->lastVolumeOf("sound_loop"), 0.5);

    channel->setSoundTransform(t);
    t.volume = 0.9;
    EXPECT_EQ(channel->soundTransform().volume, 0.1);
    EXPECT_EQ(rec->lastVolumeOf("sound_loop"), 0.1);

    // Out of range values are kept as set; only the mixer clamps them.
    channel->setSoundTransform(SoundTransform(1.5, 3));
    EXPECT_EQ(channel->soundTransform().volume, 1.5);
    EXPECT_EQ(rec->lastVolumeOf("sound_loop"), 1.5);

    // The Play event records the loop count and pan passed at play time, not the later transforms.
    const SoundEvent* started = rec->lastEventOf("sound_loop", SoundEvent::Kind::Play);
    ASSERT_TRUE(started);
    EXPECT_EQ(started->loops, 10000);
    EXPECT_EQ(started->pan, -0.25);
}

TEST_F(SoundRecorderTest, NoTransformMeansFullVolumeCentred) {
    auto channel = play("sound_button");
    EXPECT_EQ(channel->soundTransform().volume, 1.0);
    EXPECT_EQ(channel->soundTransform().pan, 0.0);
    EXPECT_EQ(rec->lastVolumeOf("sound_button"), 1.0);
    // sound_toc was never played, so the recorder has no volume for it.
    EXPECT_FALSE(rec->lastVolumeOf("sound_toc").has_value());
}

// Volume is clamped to 0..1 and pan to -1..1, and NaN maps to 0 for both. For example, -0.2 gives
// volume 0, but as a pan it stays -0.2.
TEST(SoundMixing, VolumeAndPanAreClampedAtTheMixer) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double in, volume, pan;
    } cases[] = {{0.25, 0.25, 0.25}, {1.5, 1.0, 1.0}, {-0.2, 0.0, -0.2}, {-3, 0.0, -1.0}, {nan, 0.0, 0.0}};
    for (const auto& c : cases) {
        EXPECT_EQ(mixerVolume(SoundTransform(c.in)), c.volume) << c.in;
        EXPECT_EQ(mixerPan(SoundTransform(1, c.in)), c.pan) << c.in;
    }
}

// A default-constructed channel has no voice: stop is a no-op, and the transform is only stored,
// never sent to the backend.
TEST_F(SoundRecorderTest, IdleChannelIsHarmless) {
    SoundChannel idle;
    idle.stop();
    idle.setSoundTransform(SoundTransform(0.3));
    EXPECT_EQ(idle.soundTransform().volume, 0.3);
    EXPECT_FALSE(idle.isPlaying());
    EXPECT_TRUE(rec->events().empty());
}

TEST_F(SoundRecorderTest, OverlappingEffectsBothPlayToTheirEnds) {
    const double yes = secondsOf("sound_ja_1"), whoosh = secondsOf("sound_wusch");
    // The margin keeps the first sound going after the second ends. sound_ja_1 starts at 0 and
    // sound_wusch at 0.1; the checks fall 0.01 s before and after sound_wusch ends, and the last
    // advance brings the clock to the length of sound_ja_1 plus 0.01.
    ASSERT_GT(yes, whoosh + 0.2);
    auto first = play("sound_ja_1");
    clock().advance(0.1);
    auto second = play("sound_wusch");

    clock().advance(whoosh - 0.01);
    EXPECT_TRUE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    EXPECT_TRUE(rec->isPlaying("sound_wusch"));

    clock().advance(0.02);
    EXPECT_TRUE(first->isPlaying());
    EXPECT_FALSE(second->isPlaying());
    EXPECT_FALSE(rec->isPlaying("sound_wusch"));

    clock().advance(yes - 0.1 - whoosh);
    EXPECT_FALSE(first->isPlaying());
    // Ending on their own is not a stop.
    EXPECT_EQ(rec->stopCount("sound_ja_1"), 0);
    EXPECT_EQ(rec->playedNames(), (std::vector<std::string>{"sound_ja_1", "sound_wusch"}));
}

// Zero or negative loops play once, and n loops play n times. The start offset is cut from every
// pass: with startMs 40 and loops 2, the sound lasts 2 × (d − 0.04) s. Each case is checked 5 ms
// before and after that end.
TEST_F(SoundRecorderTest, LoopsCountPlaysLikeFlashAndStartTimeShortensEach) {
    const double d = secondsOf("sound_toc");
    ASSERT_GT(d, 0.05);
    struct Case {
        double startMs;
        int loops;
        double sounding;  // seconds
    } cases[] = {{0, 0, d}, {0, 1, d}, {0, 3, 3 * d}, {40, 1, d - 0.04}, {40, 2, 2 * (d - 0.04)}, {0, -5, d}};
    for (const auto& c : cases) {
        // The clock restarts for each case, so the sounding time is measured from zero.
        clock().reset();
        auto channel = play("sound_toc", c.startMs, c.loops);
        clock().advance(c.sounding - 0.005);
        EXPECT_TRUE(channel->isPlaying()) << c.startMs << " ms, loops " << c.loops;
        clock().advance(0.01);
        EXPECT_FALSE(channel->isPlaying()) << c.startMs << " ms, loops " << c.loops;
    }

    // Ten thousand loops of a track of 8 s or more still sound after an hour.
    auto music = play("sound_loop", 0, 10000);
    clock().advance(3600);
    EXPECT_TRUE(music->isPlaying());
    // Starting past the end plays nothing.
    EXPECT_FALSE(play("sound_toc", 60000, 1)->isPlaying());
}

// Two voices share a name. Stopping one twice logs a single Stop event, tagged with that voice and
// the clock time. stopAll then logs only b, since a had already ended, bringing the count to 2.
TEST_F(SoundRecorderTest, StopEndsOnlyItsOwnChannelAndIsLoggedOnce) {
    auto a = play("sound_loop", 0, 10000);
    auto b = play("sound_loop", 0, 10000);
    EXPECT_EQ(rec->playingCount("sound_loop"), 2);

    clock().advance(1);
    a->stop();
    a->stop();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    EXPECT_EQ(rec->stopCount("sound_loop"), 1);
    const SoundEvent* stop = rec->lastEventOf("sound_loop", SoundEvent::Kind::Stop);
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->voice, a->voice());
    EXPECT_EQ(stop->time, 1.0);

    SoundMixer::stopAll();
    EXPECT_FALSE(rec->isPlaying("sound_loop"));
    EXPECT_EQ(rec->stopCount("sound_loop"), 2);
}

// Pausing freezes elapsed time. early had sounded for 0.3 s before the pause, so after resume it
// needs d − 0.3 s more, however long the pause lasted.
TEST_F(SoundRecorderTest, PauseHoldsEverySoundUntilResume) {
    const double d = secondsOf("sound_ja_2");
    auto early = play("sound_ja_2");
    clock().advance(0.3);
    rec->pauseAll();
    auto during = play("sound_toc");
    clock().advance(10);
    EXPECT_TRUE(early->isPlaying());
    EXPECT_TRUE(during->isPlaying());

    rec->resumeAll();
    clock().advance(d - 0.3 - 0.01);
    EXPECT_TRUE(early->isPlaying());
    clock().advance(0.02);
    EXPECT_FALSE(early->isPlaying());
    EXPECT_FALSE(during->isPlaying());
}

TEST_F(SoundRecorderTest, UnknownNameIsNullAndLogged) {
    // A name outside the registry gives no Sound and no backend event, only a log line naming it.
    EXPECT_EQ(Sound::create("sound_jaa_1"), nullptr);
    EXPECT_TRUE(log.contains("sound_jaa_1"));
    EXPECT_TRUE(rec->events().empty());
}

// After another backend is installed, calls on a channel from the old one reach neither backend.
TEST_F(SoundRecorderTest, ChannelsOfAReplacedBackendGoIdle) {
    auto old = play("sound_loop", 0, 10000);
    RecordingSoundBackend& fresh = installRecordingSoundBackend();
    old->stop();
    old->setSoundTransform(SoundTransform(0.2));
    EXPECT_FALSE(old->isPlaying());
    EXPECT_TRUE(fresh.events().empty());
    // The fixture's pointer follows the new backend for the rest of the test.
    rec = &fresh;
}

TEST_F(SoundRecorderTest, MissingOrBrokenFileIsLoggedAndPlaysSilence) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    // sound_ja_1 gets a file with a broken header, and sound_ja_2 gets no file at all in this
    // folder.
    dir.write("sounds/sound_ja_1.wav", "RIFF\x10\0\0\0WAVEjunk"s);
    ScopedEnv content("VIMO_ASSETS_DIR", dir.path().c_str());
    // A new backend, so header data read from the real assets folder is not reused.
    rec = &installRecordingSoundBackend();  // nothing cached from the real folder

    for (const char* name : {"sound_ja_1", "sound_ja_2"}) {
        auto channel = play(name);
        ASSERT_TRUE(channel);
        EXPECT_FALSE(channel->isPlaying()) << name;
        EXPECT_TRUE(log.contains(dir.path() + "/sounds/" + name + ".wav")) << name;
        // The recorder still logs the play even though nothing sounds, and the length reads as 0.
        EXPECT_EQ(rec->playCount(name), 1);
        EXPECT_EQ(Sound::create(name)->length(), 0.0);
    }
    // One line per sound, not one per play.
    log.clear();
    play("sound_ja_1");
    EXPECT_TRUE(log.lines().empty());
}

// Each Runtime starts in MEDIA mode, so a mode set during one run does not carry into the next.
TEST(SoundMixing, PlaybackModeIsStoredForTheRun) {
    Runtime run;
    EXPECT_EQ(SoundMixer::audioPlaybackMode(), AudioPlaybackMode::MEDIA);
    SoundMixer::setAudioPlaybackMode(AudioPlaybackMode::AMBIENT);
    EXPECT_EQ(SoundMixer::audioPlaybackMode(), AudioPlaybackMode::AMBIENT);
    Runtime next;
    EXPECT_EQ(SoundMixer::audioPlaybackMode(), AudioPlaybackMode::MEDIA);
}

TEST(SoundFiles, LengthOfASoundComesFromItsHeader) {
    auto toc = Sound::create("sound_toc");
    ASSERT_TRUE(toc);
    // length() is in milliseconds: the header's seconds times 1000.
    EXPECT_NEAR(toc->length(), secondsOf("sound_toc") * 1000.0, 1e-9);
    EXPECT_GT(toc->length(), 0.0);
}

// --- The WAV header reader -----------------------------------------------------------------

TEST(SoundWavHeader, RejectsBrokenHeadersAndClipsShortData) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string four(4, '\0');
    struct Case {
        const char* label;
        std::string bytes;
    } broken[] = {
        {"empty", ""},
        {"not riff", "RIFX" + four + "WAVEfmt "},
        {"no chunks", "RIFF" + four + "WAVE"},
        {"truncated fmt", "RIFF" + four + "WAVEfmt \x10\0\0\0\x01\0\x02\0"s},
        {"data before fmt", "RIFF" + four + "WAVEdata\x02\0\0\0\0\0"s},
        {"zero channels", wavBytes(0, 44100, 16, 4, "abcd")},
        {"odd sample size", wavBytes(1, 44100, 12, 4, "abcd")},
        {"silly rate", wavBytes(1, 3, 16, 4, "abcd")},
        {"compressed", wavBytes(1, 44100, 16, 4, "abcd", 2)},
        {"huge fmt size", "RIFF" + four + "WAVEfmt \xff\xff\xff\xff"},
    };
    // Every broken header must be rejected with a non-empty reason; "huge fmt size" declares a
    // chunk far longer than the file.
    for (const auto& c : broken) {
        std::string why;
        EXPECT_FALSE(readWavInfo(dir.write("x.wav", c.bytes), &why)) << c.label;
        EXPECT_FALSE(why.empty()) << c.label;
    }
    // A missing file is rejected even without a reason string.
    EXPECT_FALSE(readWavInfo(dir.path() + "/missing.wav"));

    // A header that promises more samples than the file holds counts what is there.
    auto info = readWavInfo(dir.write("short.wav", wavBytes(2, 22050, 16, 40000, std::string(400, '\0'))));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->dataOffset, 44u);
    EXPECT_EQ(info->dataBytes, 400u);
    EXPECT_EQ(info->frames(), 100u);
    EXPECT_NEAR(info->seconds(), 100.0 / 22050, 1e-12);
}

TEST(SoundFiles, SoundsLiveInTheContentRoot) {
    {
        ScopedEnv env("VIMO_ASSETS_DIR", "/somewhere/assets");
        EXPECT_EQ(soundsDirectory(), "/somewhere/assets/sounds");
        EXPECT_EQ(soundFilePath("sound_toc"), "/somewhere/assets/sounds/sound_toc.wav");
    }
    // Outside the scope, the variable is restored and sounds fall back to the general assets
    // folder.
    EXPECT_EQ(soundsDirectory(), assetsDirectory() + "/sounds");
}

// --- SDL_mixer on the dummy driver (no sound card needed) ---------------------------------

TEST(SoundSdl, PlaysStopsPausesAndSurvivesBadFiles) {
    LogCapture log;
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    // Three channels, so the channel-busy case can be reached with only a few plays.
    auto sdl = SdlSoundBackend::open(3);
    if (!sdl) GTEST_SKIP() << "SDL audio cannot open the dummy driver";
    ASSERT_EQ(sdl->channelCount(), 3);

    VoiceId music = sdl->play("sound_loop", 0, 10000, SoundTransform(0.5));
    EXPECT_TRUE(sdl->isPlaying(music));
    // Volume 7 and pan -4 are clamped, and the voice keeps playing.
    sdl->setTransform(music, SoundTransform(7, -4));  // clamped, not rejected

    // Starting part way in still plays; past the end it is a silent voice.
    VoiceId middle = sdl->play("sound_loop", 5000, 1, SoundTransform());
    EXPECT_TRUE(sdl->isPlaying(middle));
    // A voice past its end still gets a non-zero id and does not count toward the three busy
    // channels; music, middle and held fill them.
    VoiceId past = sdl->play("sound_toc", 60000, 1, SoundTransform());
    EXPECT_NE(past, 0u);
    EXPECT_FALSE(sdl->isPlaying(past));

    // Paused sounds hold, and a sound started while paused waits with them.
    sdl->pauseAll();
    VoiceId held = sdl->play("sound_info", 0, 1, SoundTransform());
    EXPECT_TRUE(sdl->paused());
    EXPECT_TRUE(sdl->isPlaying(held));
    sdl->resumeAll();

    // All three channels are busy: the next sound is skipped with a log line.
    VoiceId extra = sdl->play("sound_falsch", 0, 1, SoundTransform());
    EXPECT_FALSE(sdl->isPlaying(extra));
    EXPECT_TRUE(log.contains("channels busy"));

    // Voices start sounding together at the end of the frame; one stopped before never does,
    // and its channel is free again.
    sdl->startPending();
    EXPECT_TRUE(sdl->isPlaying(music));
    EXPECT_TRUE(sdl->isPlaying(held));
    sdl->stop(held);
    VoiceId click = sdl->play("sound_button", 0, 1, SoundTransform());
    EXPECT_TRUE(sdl->isPlaying(click));
    sdl->stop(click);
    EXPECT_FALSE(sdl->isPlaying(click));
    sdl->startPending();
    EXPECT_FALSE(sdl->isPlaying(click));
    VoiceId again = sdl->play("sound_info", 0, 1, SoundTransform());
    EXPECT_TRUE(sdl->isPlaying(again));
    sdl->startPending();
    EXPECT_TRUE(sdl->isPlaying(again));

    // A stale voice must not stop the sound that took over its channel.
    sdl->stop(music);
    EXPECT_FALSE(sdl->isPlaying(music));
    VoiceId next = sdl->play("sound_loop", 0, 10000, SoundTransform());
    EXPECT_TRUE(sdl->isPlaying(next));
    sdl->stop(music);
    EXPECT_TRUE(sdl->isPlaying(next));

    {
        TempDir dir;
        dir.write("sounds/sound_ouh_1.wav", "RIFF....WAVEbroken");
        ScopedEnv content("VIMO_ASSETS_DIR", dir.path().c_str());
        // Frees every channel, so the broken file is what fails this play, not a busy-channel
        // skip.
        sdl->stopAll();
        VoiceId broken = sdl->play("sound_ouh_1", 0, 1, SoundTransform());
        EXPECT_FALSE(sdl->isPlaying(broken));
        EXPECT_TRUE(log.contains("sound_ouh_1"));
    }
}

// --- the device opened on another thread while the game starts ------------------------------

TEST(SoundDeferred, EveryCallReachesTheDeviceOpenedOnTheOtherThread) {
    RecordingSoundBackend* device = nullptr;
    // The factory stores the recorder it builds, so the test can inspect the device behind the
    // wrapper.
    DeferredSoundBackend deferred([&device](std::string&) -> std::unique_ptr<SoundBackend> {
        auto r = std::make_unique<RecordingSoundBackend>();
        device = r.get();
        return r;
    });
    deferred.startPending();  // before any sound: nothing to do, nothing waited for
    VoiceId music = deferred.play("sound_loop", 0, 3, SoundTransform(0.5));
    // The device must exist as soon as the first play returns, so play waits for the factory to
    // finish.
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(&deferred.device(), device);
    EXPECT_EQ(deferred.description(), "recording");
    deferred.setTransform(music, SoundTransform(0.25));
    deferred.startPending();
    // After startPending the recorder has heard the loop once, and it has the 0.25 volume set
    // through the wrapper.
    EXPECT_EQ(device->heardCount("sound_loop"), 1);
    EXPECT_EQ(device->lastVolumeOf("sound_loop"), 0.25);
    deferred.pauseAll();
    EXPECT_TRUE(deferred.paused());
    deferred.resumeAll();
    EXPECT_TRUE(deferred.isPlaying(music));
    deferred.stop(music);
    EXPECT_FALSE(deferred.isPlaying(music));
    EXPECT_EQ(device->stopCount("sound_loop"), 1);
}

TEST(SoundDeferred, NoDeviceIsSilentWithOneLogLine) {
    LogCapture log;
    // A factory that fails fills in its reason, and the wrapper then runs silently.
    DeferredSoundBackend deferred([](std::string& why) -> std::unique_ptr<SoundBackend> {
        why = "no audio device (none here)";
        return nullptr;
    });
    VoiceId v = deferred.play("sound_toc", 0, 1, SoundTransform());
    // A voice id is still handed out, so callers need no special case for a silent device.
    EXPECT_NE(v, 0u);
    EXPECT_EQ(deferred.description(), "silent");
    deferred.stopAll();
    // Exactly one line: the reason followed by "; playing silently", with nothing logged for the
    // play or for stopAll.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("no audio device (none here); playing silently"));
}

TEST(SoundDeferred, SdlMixerLoadsAndPlaysWhenOpenedOnAnotherThread) {
    LogCapture log;
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    auto backend = openSoundBackendDeferred();
    // The reference dynamic_cast throws std::bad_cast if the returned backend is not a
    // DeferredSoundBackend.
    auto& deferred = dynamic_cast<DeferredSoundBackend&>(*backend);
    // The description reads "SDL_mixer" only when the mixer opened; any other value means the
    // dummy driver failed.
    if (deferred.description() != "SDL_mixer") GTEST_SKIP() << "SDL audio cannot open the dummy driver";
    VoiceId v = deferred.play("sound_button", 0, 1, SoundTransform());
    deferred.startPending();
    EXPECT_TRUE(deferred.isPlaying(v));
    deferred.stopAll();
    EXPECT_FALSE(deferred.isPlaying(v));
}

} // namespace
} // namespace vimo
