// Start-up to the first title screen, device detection, stage set-up, lifecycle.
#include <cmath>

#include "ShellFixture.h"
#include "platform/Stage.h"
#include "services/GameCenterExample.h"
#include "services/GoViralExample.h"
#include "services/RateBoxExample.h"
#include "shell/Save_Settings.h"
#include "shell/Sound_Klasse.h"
#include "shell/TextXML.h"
#include "shell/Titel.h"

namespace vimo {
namespace {

using test::ShellTest;
using StartupTest = ShellTest;

struct Layout {
    const char* profile;
    int frame;
    double scale;
    int ypos;
};

TEST_F(StartupTest, FirstRunReachesTheTitleScreen) {
    for (Layout l : {Layout{"phone", 3, 1.425, 0}, Layout{"tablet", 1, 1.0, 0}}) {
        SCOPED_TRACE(l.profile);
        newRun();
        useProfile(l.profile);
        Main& m = start();
        rt.advance(1.0);

        auto* title = dynamic_cast<Titel*>(m.titel_screen.get());
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->alpha(), 1);
        EXPECT_EQ(title->currentFrame(), l.frame);
        EXPECT_DOUBLE_EQ(title->scaleX(), l.scale);
        EXPECT_EQ(title->y(), l.ypos);
        for (MovieClip* caption : {title->beat_mc(), title->play_mc(), title->subhead_mc()}) {
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(caption->currentFrame(), 2);
        }
        ASSERT_NE(title->best_txt(), nullptr);
        EXPECT_EQ(title->best_txt()->text(), "0");
        EXPECT_EQ(m.blende, nullptr);  // overlay gone at 1.0 s

        // Default record, field by field.
        Value rec = readSettings();
        EXPECT_EQ(rec.get("spiel_score").kind(), ValueKind::Integer);
        EXPECT_EQ(rec.get("spiel_score").toInt(), 0);
        EXPECT_TRUE(rec.get("hg_sound_an").toBoolean());
        EXPECT_TRUE(rec.get("sound_fx_an").toBoolean());
        EXPECT_EQ(rec.get("kidsmode").toInt(), 0);
        EXPECT_EQ(rec.get("schrift").toInt(), 2);
        EXPECT_EQ(rec.get("sprache_nr").toInt(), 2);
        EXPECT_EQ(rec.get("swipe").kind(), ValueKind::Boolean);
        EXPECT_FALSE(rec.get("swipe").toBoolean());
        EXPECT_FALSE(rec.get("brain").toBoolean());

        // The German catalogue is loaded and answers.
        EXPECT_EQ(m.temp_pfad, "fragen_de.xml");
        EXPECT_TRUE(m.xml_spielbereit);
        ASSERT_NE(m.textXML, nullptr);
        EXPECT_FALSE(m.textXML->getDaten("texte", "anzahl_fragen").empty());
        EXPECT_FALSE(m.ladeclip->visible());

        // Title music faded in to 1; one significant event for the rating prompt.
        EXPECT_EQ(sound->playCount("sound_loop"), 1);
        EXPECT_DOUBLE_EQ(*sound->lastVolumeOf("sound_loop"), 1.0);
        EXPECT_EQ(prompt->events, 1);

        // The game-service panel shows above the title.
        EXPECT_TRUE(m.game_center->visible());
        EXPECT_GT(m.getChildIndex(m.game_center.get()), m.getChildIndex(title));
    }
}

TEST_F(StartupTest, TitleMusicReachesFullLevelOnTheTwentyFirstFrame) {
    Main& m = start();
    // Run until the title arrives and asks for its music.
    while (sound->playCount("sound_loop") == 0 && rt.frameCount() < 100) rt.tick();
    ASSERT_EQ(sound->playCount("sound_loop"), 1);
    EXPECT_DOUBLE_EQ(*sound->lastVolumeOf("sound_loop"), 0.0);
    int frames = 0;
    while (m.sound_klasse->fading_in && frames < 100) {
        rt.tick();
        ++frames;
    }
    EXPECT_EQ(frames, 21);
    EXPECT_DOUBLE_EQ(m.sound_klasse->hg_ist_lautstaerke, 1.0);
}

TEST_F(StartupTest, StartupOrderAndLoadingClip) {
    Main& m = start();
    // Bottom to top after start-up: store, loading clip, sound player, rating driver,
    // game-service panel, share menu, first overlay.
    ASSERT_GE(m.numChildren(), 7);
    EXPECT_EQ(m.getChildAt(0), m.setFile.get());
    EXPECT_EQ(m.getChildAt(1), static_cast<DisplayObject*>(m.ladeclip.get()));
    EXPECT_EQ(m.getChildAt(2), static_cast<DisplayObject*>(m.sound_klasse.get()));
    EXPECT_EQ(m.getChildAt(3), static_cast<DisplayObject*>(m.ratebox.get()));
    EXPECT_EQ(m.getChildAt(4), static_cast<DisplayObject*>(m.game_center.get()));
    EXPECT_EQ(m.getChildAt(5), static_cast<DisplayObject*>(m.viral.get()));
    EXPECT_EQ(m.getChildAt(6), static_cast<DisplayObject*>(m.blende.get()));
    // Created before device detection: frame 3, scale 1, at the origin, on every device.
    EXPECT_EQ(m.ladeclip->currentFrame(), 3);
    EXPECT_EQ(m.ladeclip->scaleX(), 1);
    EXPECT_EQ(m.blende->className(), "Blende_info");
    EXPECT_EQ(m.blende->currentLabel(), "ip5");
    EXPECT_TRUE(m.ladeclip->visible());
    auto* lade_txt = m.ladeclip->child<MovieClip>("lade_mc")->child<TextField>("lade_txt");
    rt.tick();
    rt.tick();
    EXPECT_EQ(lade_txt->text(), "Loading XML : 100%");
}

struct DeviceCase {
    const char* os;
    double w, h, dpi;
    const char* geraet;
    const char* suffix;
    double scale;
    int ypos;
    const char* spezial;
    bool testphase;
    bool noScale;
};

TEST_F(StartupTest, DeviceDetection) {
    const DeviceCase cases[] = {
        {"iPhone OS 12 iPhone7,2", 640, 1136, 326, "iphone", "_ip5", 1.425, 0, "", false, false},
        // Only phones taller than 16:9 get the offset and the wide layout; 2:3 phones do not.
        {"iPhone OS 9 iPhone4,1", 640, 960, 326, "iphone", "_ip5", 1.425, 0, "", false, false},
        {"iPhone OS 15 iPhone13,2", 1170, 2532, 460, "iphone", "_ip5", 1.425, 160, "wide", false, false},
        {"iPhone OS 15 iPhone13,2", 2532, 1170, 460, "iphone", "_ip5", 1.425, 160, "wide", false, false},
        {"iPhone OS 12 iPhone7,2", 1136, 640, 326, "iphone", "_ip5", 1.425, 0, "", false, false},
        {"iPhone OS iPhone", 636, 1136, 326, "iphone", "_ip5", 1.425, 160, "wide", false, false},
        // Tablets report both names: the phone test leaves no mark on a tablet's ratio.
        {"iPhone OS 9 iPad2,5", 768, 1024, 132, "ipad", "", 1, 0, "", false, true},
        {"iPad OS 12 iPad5,3", 1536, 2048, 264, "ipad", "", 1, 0, "", false, false},
        {"iPhone OS 14 iPad8,5", 1668, 2388, 264, "ipad", "", 1, 38, "ipadBreit", false, false},
        // Both names: the tablet test decides, over a tall phone's mark too.
        {"iPhone OS iPad", 1536, 2048, 264, "ipad", "", 1, 0, "", false, false},
        {"iPhone OS iPad", 1000, 2000, 264, "ipad", "", 1, 38, "ipadBreit", false, false},
        {"Mac OS 10.15", 768, 1024, 72, "ipad", "", 1, 0, "", true, true},
        {"iPhone OS iPhone", 600, 1066, 199, "iphone", "_ip5", 0.4687, 0, "", false, true},
        {"iPhone OS iPhone", 601, 1068, 200, "iphone", "_ip5", 1.425, 0, "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.os) + " " + std::to_string(int(c.w)));
        newRun();
        rt.stage().setScaleMode(StageScaleMode::SHOW_ALL);
        Capabilities::setOs(c.os);
        Capabilities::setScreenResolution(c.w, c.h);
        Capabilities::setScreenDPI(c.dpi);
        Main& m = start();
        EXPECT_EQ(m.geraet.value_or("null"), c.geraet);
        EXPECT_EQ(m.geraet_zusatz.value_or("null"), c.suffix);
        EXPECT_DOUBLE_EQ(m.ip_scale, c.scale);
        EXPECT_EQ(m.ypos, c.ypos);
        EXPECT_EQ(m.spezial, c.spezial);
        EXPECT_EQ(m.testphase, c.testphase);
        EXPECT_EQ(stage().scaleMode() == StageScaleMode::NO_SCALE, c.noScale);
    }
}

TEST_F(StartupTest, OrientationGuardAndLifecycle) {
    stage().setOrientation(StageOrientation::ROTATED_LEFT);
    Main& m = start();
    EXPECT_EQ(stage().orientation(), StageOrientation::UPSIDE_DOWN);
    EXPECT_FALSE(stage().deviceTurned(StageOrientation::ROTATED_RIGHT));
    EXPECT_FALSE(stage().deviceTurned(StageOrientation::ROTATED_LEFT));
    EXPECT_TRUE(stage().deviceTurned(StageOrientation::DEFAULT));

    // Deactivate and exiting pause; activate resumes, then cleans up.
    System::setTotalMemoryOverride(uint64_t(5000));
    int gcBefore = System::gcCount();
    rt.deactivate();
    EXPECT_TRUE(rt.paused());
    double t = rt.now();
    rt.advance(1);
    EXPECT_EQ(rt.now(), t);  // the clock stands while paused
    rt.activate();
    EXPECT_FALSE(rt.paused());
    EXPECT_EQ(System::gcCount(), gcBefore + 2);
    rt.exiting();
    EXPECT_TRUE(rt.paused());
    EXPECT_TRUE(log.contains("EXIT NATIVE"));
    EXPECT_EQ(prompt->launches, 1);  // the rating driver hears every activation

    // Memory clean-up asks for two collections only when the figure changed.
    gcBefore = System::gcCount();
    m.garbage_leeren();
    EXPECT_EQ(System::gcCount(), gcBefore);
    System::setTotalMemoryOverride(uint64_t(6000));
    m.garbage_leeren();
    EXPECT_EQ(System::gcCount(), gcBefore + 2);
}

TEST_F(StartupTest, MainOffTheStageWaitsUntilAdded) {
    auto m = std::make_shared<Main>();
    EXPECT_EQ(m->setFile, nullptr);
    stage().addChild(m);
    EXPECT_NE(m->setFile, nullptr);
    stage().removeChild(m.get());
}

} // namespace
} // namespace vimo
