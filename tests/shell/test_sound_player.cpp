// The sound player's frame-counted fades and its request rules.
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

} // namespace
} // namespace vimo
