/*
 * Root object of the app. Once on the stage it fills the language codes, creates the settings
 * store, and hooks the application's exit, deactivate and activate events. It then measures the
 * screen, detects the device, prepares the stage, and fades in the title screen. The device layout
 * fields live in Main: layout() packs them into a Geraet_Layout, and setLayout writes a changed
 * copy back, which is how detectDevice and prepairStage adjust them. Other helpers create the
 * sound, rating, game-center and sharing children, and raise those children to the top when shown.
 */
#include "shell/Main.h"

#include "platform/AsString.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/system/Capabilities.h"
#include "platform/system/System.h"
#include "services/GameCenterExample.h"
#include "services/GoViralExample.h"
#include "services/RateBoxExample.h"
#include "shell/Save_Settings.h"
#include "shell/Sound_Klasse.h"
#include "shell/Sprache.h"
#include "tween/TweenMax.h"

namespace vimo {

Main::Main() {
    // A root that is already on the stage starts at once; otherwise it waits to be added.
    if (stage()) {
        // A made-up event lets the same start path run when no add will come.
        Event none(Event::ADDED_TO_STAGE);
        onAddedToStage(none);
    } else {
        addEventListener(Event::ADDED_TO_STAGE, listener(this, &Main::onAddedToStage), false, 0, true);
    }
}

void Main::onAddedToStage(Event&) {
    removeEventListener(Event::ADDED_TO_STAGE, listener(this, &Main::onAddedToStage));
    land_arr.clear();
    // Codes are kept in the order of the language table.
    for (const Sprache::Row& r : Sprache::table()) land_arr.push_back(r.code);

    // The store reads the settings inside this add: it is on the stage at once.
    setFile = std::make_shared<Save_Settings>(*this);
    addChild(setFile);

    NativeApplication& app = Runtime::current().nativeApplication();
    app.addEventListener(Event::EXITING, listener(this, &Main::onExit));
    app.addEventListener(Event::DEACTIVATE, listener(this, &Main::onDeactivate));
    app.addEventListener(Event::ACTIVATE, listener(this, &Main::onActivate));

    bildschrim_breite = Capabilities::screenResolutionX();
    bildschrim_hoehe = Capabilities::screenResolutionY();
    // 1080/1920*100 is 56.25, which truncates to 56 and gives a ratio of 0.56. A zero height gives
    // infinity or NaN, and the ratio falls back to 0.
    double q = bildschrim_breite / bildschrim_hoehe * 100;
    ratio = std::isfinite(q) ? std::trunc(q) / 100 : 0;
    trace("Hoehe: " + numberToString(bildschrim_hoehe) + "   Breite: " + numberToString(bildschrim_breite));

    osLower = toLowerAscii(Capabilities::os());
    trace("iDEVICE + " + osLower);

    // Detection needs osLower and ratio from above. prepairStage then narrows the scale for small
    // screens before any child is placed.
    detectDevice();
    prepairStage();
    blende_hin("titel");
}

Geraet_Layout Main::layout() const {
    // Aggregate initialisation: the field order must match the order in which Geraet_Layout
    // declares them.
    return Geraet_Layout{geraet, geraet_zusatz, spezial, ip_scale, xpos, ypos, testphase};
}

void Main::setLayout(const Geraet_Layout& l) {
    geraet = l.geraet;
    geraet_zusatz = l.geraet_zusatz;
    spezial = l.spezial;
    ip_scale = l.ip_scale;
    xpos = l.xpos;
    ypos = l.ypos;
    testphase = l.testphase;
}

void Main::detectDevice() {
    Geraet_Layout l = layout();
    l.detect(osLower, ratio);
    setLayout(l);
}

void Main::prepairStage() {
    Stage& st = *stage();
    startOrientation = st.orientation();
    // A start turned to either side is replaced by upside down. orientationChangeListener blocks
    // later turns to either side.
    if (startOrientation == StageOrientation::ROTATED_LEFT || startOrientation == StageOrientation::ROTATED_RIGHT)
        st.setOrientation(StageOrientation::UPSIDE_DOWN);
    else
        st.setOrientation(startOrientation);
    if (Capabilities::screenDPI() < 200) st.setScaleMode(StageScaleMode::NO_SCALE);
    bildschrim_breite = Capabilities::screenResolutionX();
    Geraet_Layout l = layout();
    l.fitScreenWidth(bildschrim_breite);
    setLayout(l);
    // Game center and sharing are placed after fitScreenWidth, so they take the final scale.
    game_center_hin();
    viral_hin();
    st.setAlign(StageAlign::TOP_LEFT);
    st.addEventListener(StageOrientationEvent::ORIENTATION_CHANGING,
                        listener(this, &Main::orientationChangeListener));
}

void Main::orientationChangeListener(StageOrientationEvent& e) {
    if (e.afterOrientation == StageOrientation::ROTATED_LEFT || e.afterOrientation == StageOrientation::ROTATED_RIGHT)
        e.preventDefault();
}

void Main::onExit(Event&) {
    trace("EXIT NATIVE");
    System::pause();
}

void Main::onDeactivate(Event&) {
    trace("EXIT DEAKTIVE");
    System::pause();
}

void Main::onActivate(Event&) {
    trace("RESUME NATIVE");
    System::resume();
    garbage_leeren();
}

// Collects twice, and only when total memory differs from the value seen at the last call.
void Main::garbage_leeren() {
    n = static_cast<int64_t>(System::totalMemory());
    if (n != lastN) {
        System::gc();
        System::gc();
    }
    lastN = n;
}

// xml_lesen runs before the sound class and rating prompt are created.
void Main::soundklasse_hin() {
    xml_lesen();
    sound_klasse = std::make_shared<Sound_Klasse>(*this);
    addChild(sound_klasse);
    ratebox = std::make_shared<RateBoxExample>(*this);
    addChild(ratebox);
}

void Main::game_center_hin() {
    game_center = std::make_shared<GameCenterExample>(*this);
    addChild(game_center);
    layout().place(*game_center);
    game_center->setVisible(false);
    game_center->setEnabled(false);
    game_center->setMouseEnabled(false);
}

void Main::viral_hin() {
    viral = std::make_shared<GoViralExample>(*this);
    addChild(viral);
    layout().place(*viral);
    viral->setVisible(false);
}

void Main::viral_an() {
    viral->viral_sprache();
    // Raises the panel to the top. A zero-length tween shows it at once.
    setChildIndex(viral.get(), numChildren() - 1);
    TweenVars v;
    v.visible = true;
    TweenMax::to(viral.get(), 0, v);
}

void Main::viral_aus() {
    TweenVars v;
    v.visible = false;
    TweenMax::to(viral.get(), 0, v);
}

// Raises the rating prompt above every other child before its menu is called.
void Main::ratebox_lift() {
    setChildIndex(ratebox.get(), numChildren() - 1);
    ratebox->menue();
}

} // namespace vimo
