// Screen transitions, the overlays and the loading clip.
#include <cmath>

#include "platform/Log.h"
#include "platform/Stage.h"
#include "services/GameCenterExample.h"
#include "shell/Main.h"
#include "tween/TweenMax.h"

namespace vimo {

// Maps a screen id to the Main field that holds that screen; any other id gives null, which
// spiel_setzen treats as a screen it cannot build.
std::shared_ptr<MovieClip>* Main::screenField(const std::string& id) {
    if (id == "titel") return &titel_screen;
    if (id == "info") return &info_screen;
    if (id == "spiel") return &spiel_screen;
    return nullptr;
}

namespace {
// The registry names of the three screens, for the same ids as screenField.
const char* screenClassFor(const std::string& id) {
    if (id == "titel") return "Titel";
    if (id == "info") return "Info";
    if (id == "spiel") return "Spiel";
    return nullptr;
}
} // namespace

// First step of a transition: it stops running tweens, fades an overlay in over 0.3 s and, 0.4 s
// later, once the overlay is opaque, calls spiel_setzen to build the target screen under it.
// Uncovering the new screen is left to blende_weg.
void Main::blende_hin(std::string id) {
    TweenMax::killAll(false, true, true, true);
    // Only the first title transition of the run uses Blende_info, because erster_start is cleared
    // at the end of this call.
    std::string cls = (id == "titel" && erster_start) ? "Blende_info" : "Blende";
    DummyClass = getDefinitionByName(cls);
    DisplayObjectPtr made = DummyClass ? DummyClass->create() : nullptr;
    blende = std::dynamic_pointer_cast<MovieClip>(made);
    if (!blende) {
        // Without its overlay the transition still runs; only the cover is missing.
        trace("blende_hin: no overlay class " + cls);
        blende = std::make_shared<MovieClip>();
    }
    addChild(blende);
    layout().place(*blende);
    blende->setAlpha(0);
    if (cls == "Blende_info" && layout().phoneLayout()) blende->gotoAndStop("ip5");
    TweenVars in;
    in.alpha = 1;
    TweenMax::to(blende.get(), 0.3, in);
    // The id is bound by value, so each delayed call builds the screen that was asked for when it
    // was scheduled.
    TweenMax::delayedCall(0.4, bind(this, &Main::spiel_setzen, id));
    erster_start = false;
}

// Runs under the opaque overlay. It builds the screen, stores it in its field and adds it at alpha
// 0. It then raises the game-service panel, the overlay and the loading clip to the top in that
// order, so the loading clip ends uppermost and the overlay still covers the new screen.
void Main::spiel_setzen(std::string id) {
    trace("ZIEL HIN");
    dropStandIn();  // the overlay covers the stage by now
    std::shared_ptr<MovieClip>* field = screenField(id);
    const char* cls = screenClassFor(id);
    DummyClass = cls ? getDefinitionByName(cls) : std::nullopt;
    if (!field || !DummyClass) {
        endTransitionWithoutScreen(id);
        return;
    }
    // Main is handed to the registered factory, which gives null when the app is not a Main.
    auto screen = std::dynamic_pointer_cast<MovieClip>(DummyClass->create(*this));
    if (!screen) {
        endTransitionWithoutScreen(id);
        return;
    }
    *field = screen;
    addChild(screen);
    layout().place(*screen);
    screen->setAlpha(0);
    if (id == "spiel" && game_center) game_center->setVisible(false);
    if (game_center) setChildIndex(game_center.get(), numChildren() - 1);
    if (blende) setChildIndex(blende.get(), numChildren() - 1);
    if (ladeclip) setChildIndex(ladeclip.get(), numChildren() - 1);
}

// A screen that cannot be built leaves the current one in place, usable, and uncovers it.
void Main::endTransitionWithoutScreen(const std::string& id) {
    trace("spiel_setzen: no screen for '" + id + "', staying on the current screen");
    garbage_leeren();
    // The title shows the game-service panel over itself; leaving it hid the panel.
    if (titel_screen && game_center) game_center->setVisible(true);
    // The overlay and loading clip are raised again so the fade-out covers the screen that stays.
    if (blende) setChildIndex(blende.get(), numChildren() - 1);
    if (ladeclip) setChildIndex(ladeclip.get(), numChildren() - 1);
    TweenVars out;
    out.alpha = 0;
    out.onComplete = bind(this, &Main::blende_loeschen);
    if (blende) TweenMax::to(blende.get(), 0.3, out);
}

// Last step of a transition: it shows the target screen at full alpha, removes and releases every
// other screen, then fades the overlay out and deletes it.
void Main::blende_weg(std::string id) {
    garbage_leeren();
    std::shared_ptr<MovieClip>* field = screenField(id);
    if (field && *field) (*field)->setAlpha(1);
    if (id == "titel") ratebox_lift();
    for (const char* other : {"titel", "info", "spiel"}) {
        std::shared_ptr<MovieClip>* f = screenField(other);
        // This skips the target's own field and any empty field; an unknown id gives a null field,
        // so all three screens are dropped.
        if (f == field || !*f) continue;
        if ((*f)->parent() == this) removeChild(f->get());
        f->reset();
    }
    garbage_leeren();
    TweenVars out;
    out.alpha = 0;
    out.onComplete = bind(this, &Main::blende_loeschen);
    if (blende) TweenMax::to(blende.get(), 0.3, out);
}

// A second call finds blende empty and only collects garbage.
void Main::blende_loeschen() {
    if (blende) {
        if (blende->parent() == this) removeChild(blende.get());
        blende.reset();
    }
    garbage_leeren();
}

void Main::play_game() { blende_hin("spiel"); }

void Main::play_info() {
    if (game_center) game_center->setVisible(false);
    blende_hin("info");
}

void Main::titel_screen_hin() {
    if (game_center) game_center->setVisible(false);
    blende_hin("titel");
}

// The info screen is removed at once, with a picture of it left in its slot so the stage under the
// fading overlay is not empty. The info transition then builds a new info screen, and spiel_setzen
// drops the picture once the overlay covers the stage.
void Main::sprache_neu_info() {
    if (info_screen) {
        if (info_screen->parent() == this) {
            leaveStandInFor(*info_screen);
            removeChild(info_screen.get());
        }
        info_screen.reset();
    }
    play_info();
}

// What the player sees now, drawn at stage resolution, in the screen's place.
void Main::leaveStandInFor(DisplayObject& screen) {
    // Any previous picture is replaced. The size is stage pixels over screenScale, rounded up; for
    // example, 1125 by 2436 pixels at scale 3 gives 375 by 812. Without a stage, or at zero size,
    // no picture is left.
    dropStandIn();
    Stage* st = stage();
    if (!st) return;
    double s = st->screenScale();
    int w = static_cast<int>(std::ceil(st->screenWidth() / s));
    int h = static_cast<int>(std::ceil(st->screenHeight() / s));
    if (w <= 0 || h <= 0) return;
    // The picture is opaque black underneath and drawn from all of Main, so it holds what is on
    // screen now, including the screen about to leave.
    auto picture = std::make_shared<BitmapData>(w, h, false, 0xFF000000);
    picture->draw(*this);
    standIn = std::make_shared<Bitmap>(picture, "auto", true);
    // Inserted at the screen's index, so it takes the screen's place in the stacking order; the
    // screen must still be a child here, and sprache_neu_info removes it only afterwards.
    addChildAt(standIn, getChildIndex(&screen));
}

void Main::dropStandIn() {
    if (!standIn) return;
    if (standIn->parent() == this) removeChild(standIn.get());
    standIn.reset();
}

// An existing clip is shown again and its text cleared (xml_fortschritt fills it with the
// percentage). Only the first call creates the clip, places it for the device and picks its frame.
void Main::lader_hin() {
    if (ladeclip) {
        ladeclip->setVisible(true);
        if (auto* lade_mc = ladeclip->child<MovieClip>("lade_mc"))
            if (auto* txt = lade_mc->child<TextField>("lade_txt")) txt->setText("");
        return;
    }
    DummyClass = getDefinitionByName("LadeClip");
    ladeclip = DummyClass ? std::dynamic_pointer_cast<MovieClip>(DummyClass->create()) : nullptr;
    if (!ladeclip) {
        trace("lader_hin: no loading clip class");
        ladeclip = std::make_shared<MovieClip>();
    }
    addChild(ladeclip);
    Geraet_Layout l = layout();
    l.place(*ladeclip);
    ladeclip->gotoAndStop(l.frame());
}

// The clip is only hidden and stays a child, so the next lader_hin reuses it.
void Main::lader_weg() {
    if (ladeclip) ladeclip->setVisible(false);
}

} // namespace vimo
