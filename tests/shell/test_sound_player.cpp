// The sound player's frame-counted fades and its request rules.
#include <algorithm>

#include "ShellFixture.h"
#include "shell/Sound_Klasse.h"

namespace vimo {
namespace {

using SoundPlayerTest = test::ShellTest;

// Ticks until the fade flags settle; answers the number of frames.
int framesUntilIdle(Runtime& rt, Sound_Klasse& s) {
    int n = 0;
    while ((s.fading_in || s.fading_out) && n < 200) {
        rt.tick();
        ++n;
    }
    return n;
}

// Starts the app and lets the title's own music request settle.
Main& settled(test::ShellTest& t, Main& m, Runtime& rt) {
    rt.advance(1.5);
    (void)t;
    return m;
}

TEST_F(SoundPlayerTest, FadeCounts) {
    Main& m = settled(*this, start(), rt);
    Sound_Klasse& s = *m.sound_klasse;
    struct Case { const char* what; double level; int frames; };
    // Fade-ins from 0: 21 frames to 1, 10 to 0.4 (the ninth step applies 0.45).
    for (Case c : {Case{"to 1", 1.0, 21}, Case{"to 0.4", 0.4, 10}}) {
        SCOPED_TRACE(c.what);
        s.sound_name_alt = "";
        s.fading_in = s.fading_out = false;
        s.sound_loop_ab("sound_info", true, c.level);
        EXPECT_EQ(framesUntilIdle(rt, s), c.frames);
        EXPECT_DOUBLE_EQ(s.hg_ist_lautstaerke, c.level);
    }
    // Fade-out from 0.4 takes 6 frames, then the new piece starts.
    s.sound_loop_ab("sound_falsch", false, 1);
    int n = 0;
    while (s.sound_name_alt != "sound_falsch" && n < 100) { rt.tick(); ++n; }
    EXPECT_EQ(n, 6);
    // sound_falsch started without fade-in: its recorded level is 0, so the next
    // fade-out ends in its first frame.
    s.sound_loop_ab("sound_loop", true, 0.4);
    n = 0;
    while (s.sound_name_alt != "sound_loop" && n < 100) { rt.tick(); ++n; }
    EXPECT_EQ(n, 1);
}

TEST_F(SoundPlayerTest, FadeOutFromFullLevelTakesTwelveFrames) {
    Main& m = settled(*this, start(), rt);
    Sound_Klasse& s = *m.sound_klasse;
    ASSERT_EQ(s.sound_name_alt, "sound_loop");
    ASSERT_DOUBLE_EQ(s.hg_ist_lautstaerke, 1.0);
    s.hg_volume_set(0.4);  // lowers the playing loop at once...
    EXPECT_DOUBLE_EQ(*sound->lastVolumeOf("sound_loop"), 0.4);
    s.sound_loop_ab("sound_loop", true, 0.4);  // ...and the same request changes nothing
    EXPECT_FALSE(s.fading_out);
    s.sound_loop_ab("sound_falsch", false, 1);
    rt.tick();
    EXPECT_NEAR(*sound->lastVolumeOf("sound_loop"), 0.9, 1e-9);  // from the recorded level 1
    int n = 1;
    while (s.sound_name_alt != "sound_falsch" && n < 100) { rt.tick(); ++n; }
    EXPECT_EQ(n, 12);
    EXPECT_DOUBLE_EQ(*sound->lastVolumeOf("sound_falsch"), 1.0);
}

TEST_F(SoundPlayerTest, SwitchesResumeAndEffects) {
    Main& m = settled(*this, start(), rt);
    sound->clearEvents();
    Sound_Klasse& s = *m.sound_klasse;
    m.hg_sound_an = false;
    m.sound_fx_an = false;
    s.sound_name_alt = "";
    s.sound_loop_ab("sound_loop", true, 1);
    s.sound_ab("sound_button");
    EXPECT_EQ(sound->playCount("sound_loop"), 0);
    EXPECT_EQ(sound->playCount("sound_button"), 0);

    m.hg_sound_an = true;  // switched on with nothing played yet: RESUME plays sound_info
    s.sound_loop_ab("RESUME", true, 1);
    EXPECT_EQ(sound->playCount("sound_info"), 1);
    framesUntilIdle(rt, s);
    s.sound_hg_stop();
    s.sound_loop_ab("RESUME", true, 1);  // restarts the last piece from its beginning
    EXPECT_EQ(sound->playCount("sound_info"), 2);

    m.sound_fx_an = true;
    s.sound_ab("sound_ja_1");
    s.sound_ab("sound_wusch");  // effects overlap
    EXPECT_TRUE(sound->isPlaying("sound_ja_1"));
    EXPECT_TRUE(sound->isPlaying("sound_wusch"));
    s.sound_ab("no_such_sound");  // logged, nothing else
    EXPECT_TRUE(log.contains("no_such_sound"));
}

TEST_F(SoundPlayerTest, BackAtTheTitleBeforeTheLoopHasFadedOut) {
    Main& m = settled(*this, start(), rt);
    Sound_Klasse& s = *m.sound_klasse;
    ASSERT_EQ(s.sound_name_alt, "sound_loop");
    ASSERT_EQ(sound->playCount("sound_loop"), 1);
    s.sound_loop_ab("sound_info", true, 1);  // the info screen arrives
    rt.advanceFrames(4);
    ASSERT_TRUE(s.fading_out);
    const double level = s.hg_ist_lautstaerke;

    // The title again, while the loop still fades out: the same name as the piece that
    // plays, so nothing changes at once...
    s.sound_loop_ab("sound_loop", true, 1);
    EXPECT_TRUE(s.fading_out);
    EXPECT_EQ(s.hg_ist_lautstaerke, level);
    EXPECT_EQ(sound->playCount("sound_loop"), 1);
    EXPECT_EQ(sound->stopCount("sound_loop"), 0);

    // ...and the fade-out runs to its end, which starts the loop anew from its beginning.
    int n = 4;
    while (s.fading_out && n < 100) {
        rt.tick();
        ++n;
    }
    EXPECT_EQ(n, 12);
    EXPECT_EQ(sound->playCount("sound_info"), 0);
    EXPECT_EQ(sound->stopCount("sound_loop"), 1);
    ASSERT_EQ(sound->playCount("sound_loop"), 2);
    const SoundEvent* again = sound->lastEventOf("sound_loop", SoundEvent::Kind::Play);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->startTimeMs, 0);
    EXPECT_EQ(again->volume, 0);
    EXPECT_EQ(framesUntilIdle(rt, s), 21);
    EXPECT_DOUBLE_EQ(*sound->lastVolumeOf("sound_loop"), 1.0);
}

TEST_F(SoundPlayerTest, FadeOutThatBeginsDuringAFadeIn) {
    Main& m = settled(*this, start(), rt);
    Sound_Klasse& s = *m.sound_klasse;
    s.sound_loop_ab("sound_info", true, 1);
    int n = 0;
    while (s.sound_name_alt != "sound_info" && n < 100) {
        rt.tick();
        ++n;
    }
    ASSERT_TRUE(s.fading_in);
    rt.advanceFrames(6);
    ASSERT_NEAR(s.hg_ist_lautstaerke, 0.3, 1e-9);

    // The fade-in step was registered first, so each frame it adds 0.05 before the
    // fade-out takes 0.1: the level falls by 0.05 per frame.
    s.sound_loop_ab("sound_loop", true, 1);
    ASSERT_TRUE(s.fading_in);
    ASSERT_TRUE(s.fading_out);
    int frames = 0;
    double before = s.hg_ist_lautstaerke;
    while (frames < 100) {
        before = s.hg_ist_lautstaerke;
        rt.tick();
        ++frames;
        if (!s.fading_out) break;
        EXPECT_NEAR(s.hg_ist_lautstaerke, std::max(0.0, before - 0.05), 1e-9) << "frame " << frames;
    }
    ASSERT_FALSE(s.fading_out);
    EXPECT_EQ(frames, 8);
    // It ends in the frame in which the fade-in lifted the level from 0 to exactly 0.05.
    EXPECT_EQ(before, 0.0);
    const SoundEvent* lifted = nullptr;
    for (const SoundEvent& e : sound->events())
        if (e.time == rt.now() && e.name == "sound_info" && e.kind == SoundEvent::Kind::Transform) {
            lifted = &e;
            break;
        }
    ASSERT_NE(lifted, nullptr);
    EXPECT_EQ(lifted->volume, 0.05);
    EXPECT_EQ(sound->stopCount("sound_info"), 1);

    // The loop starts at level 0, and its start toggles the still-registered fade-in off:
    // it stays silent until the next request.
    ASSERT_EQ(sound->playCount("sound_loop"), 2);
    EXPECT_EQ(sound->lastEventOf("sound_loop", SoundEvent::Kind::Play)->volume, 0);
    EXPECT_FALSE(s.fading_in);
    EXPECT_EQ(s.sound_name_alt, "sound_loop");
    rt.advance(1.0);
    EXPECT_EQ(s.hg_ist_lautstaerke, 0);
    EXPECT_EQ(*sound->lastVolumeOf("sound_loop"), 0);
}

} // namespace
} // namespace vimo
