/*
 * Builds the info screen once it is added to the stage, choosing frame 1 or 3 by the tablet
 * layout. It creates the touch scroller and the settings page, and sets each selector clip from
 * Main's settings. The back, music and effects buttons act on mouse down through but_click. Page
 * buttons reach mouse_up through the scroller owner interface, act only on a tap, and write the
 * chosen setting into Main before calling the matching Main save method. Removal from the stage
 * unhooks the button listeners that the add hooked.
 */
#include "shell/Info.h"

#include <cmath>
#include <cstdlib>

#include "platform/Config.h"
#include "platform/Log.h"
#include "platform/net/PercentEncoding.h"
#include "platform/system/Navigate.h"
#include "shell/Main.h"
#include "shell/Sound_Klasse.h"
#include "shell/Sprache.h"
#include "tween/TweenMax.h"

namespace vimo {

// Frame script 0 stops the page on its first frame until setScroller picks the language frame.
Bild::Bild() : MovieClip("Bild") { addFrameScript({{0, [this] { frame1(); }}}); }

Info::Info(Main& main) : MovieClip("Info"), main_class(main) {
    slide_tolleranz = 15;
    addFrameScript({{0, [this] { frame1(); }}});
    addEventListener(Event::ADDED_TO_STAGE, listener(this, &Info::onAddedToStage));
}

// Returns null until setScroller has created the page. Otherwise it searches the page's whole tree
// for the name.
MovieClip* Info::page(const std::string& name) const {
    return _content ? _content->descendant<MovieClip>(name) : nullptr;
}

// A selector clip that is absent from the page is skipped.
void Info::setSelector(const char* selector, int frame) {
    if (MovieClip* s = page(selector)) s->gotoAndStop(frame);
}

// The handler removes itself, so the screen is built only on the first add. setScroller runs
// before the frame choice, so the page exists for the selectors.
void Info::onAddedToStage(Event& e) {
    e.stopImmediatePropagation();
    removeEventListener(Event::ADDED_TO_STAGE, listener(this, &Info::onAddedToStage));
    setScroller();
    if (main_class.layout().tabletLayout()) {
        gotoAndStop(1);
    } else {
        // Phones shift the logo 113 to the left, the same amount the scroller moves from x 113 to
        // x 0 on phones.
        if (MovieClip* logo = vimo_mc()) logo->setX(logo->x() - 113);
        gotoAndStop(3);
    }
    main_class.sound_klasse->sound_loop_ab("sound_info", true, 1, false);
    if (MovieClip* s = sound_btn()) s->gotoAndStop(main_class.hg_sound_an ? 1 : 2);
    if (MovieClip* f = fx_btn()) f->gotoAndStop(main_class.sound_fx_an ? 1 : 2);
    addEventListener(Event::REMOVED_FROM_STAGE, listener(this, &Info::onRemovedFromStage));
    // The button listeners are added with weak references, and onRemovedFromStage removes them
    // again.
    for (MovieClip* b : {back_btn(), sound_btn(), fx_btn()})
        if (b) b->addEventListener(MouseEvent::MOUSE_DOWN, listener(this, &Info::but_click), false, 0, true);
    TweenMax::delayedCall(0.3, bind(this, &Info::blende_weg));
}

// Tablet defaults are 540 by 740 at (113, 288), and a wide tablet gets 780 height. Phones sit at
// (0, 270) with height 780 on tall screens and 765 otherwise.
void Info::setScroller() {
    _scroller = std::make_shared<TouchScroll>(*this, main_class);
    _scroller->setWidth(540);
    _scroller->setHeight(740);
    _scroller->setX(113);
    _scroller->setY(288);
    _content = std::make_shared<Bild>();
    Geraet_Layout layout = main_class.layout();
    if (layout.tabletLayout()) {
        if (layout.wideTablet()) _scroller->setHeight(780);
    } else {
        _scroller->setX(0);
        _scroller->setY(270);
        _scroller->setHeight(layout.wide() ? 780 : 765);
    }
    _content->gotoAndStop(Sprache::frame(main_class.sprache_nr));

    setSelector("kids_mc", main_class.kidsmode == 2 ? 2 : 1);
    setSelector("brain_mc", main_class.brain ? 2 : 1);
    trace("INFO BRAIN: " + std::string(main_class.brain ? "true" : "false"));
    // Schrift maps crosswise, 1 to frame 2 and 2 to frame 1, matching the schrift buttons in
    // mouse_up. Any other value leaves the selector as it stands.
    if (main_class.schrift == 1) setSelector("schrift_mc", 2);
    else if (main_class.schrift == 2) setSelector("schrift_mc", 1);
    setSelector("swipe_mc", main_class.swipe ? 2 : 1);
    // A language with no selector frame leaves the language selector as it stands.
    if (auto frame = Sprache::selectorFrame(main_class.sprache_nr)) setSelector("sprach_mc", *frame);

    _scroller->setMaskContent(_content);
    _scroller->setEnableVirtualBg(true);
    _scroller->setOrientation(Orientation::VERTICAL);
    _scroller->setScrollSpace(0);
    _scroller->setAniInterval(0);
    _scroller->setBlurEffect(false);
    _scroller->setLessBlurSpeed(0);
    _scroller->setYPerc(0);
    _scroller->setXPerc(0);
    _scroller->setMouseWheelSpeed(1);
    // The desktop's wheel: a notch (three lines) moves the page a tenth of its window.
    _scroller->setWheelLineHeight(_scroller->maskHeight() / 30);
    _scroller->setIsMouseScroll(false);
    _scroller->setIsTouchScroll(true);
    _scroller->setBitmapMode(ScrollConst::WEAK);
    _scroller->setIsStickTouch(true);
    _scroller->setHoldArea(0.15);
    addChild(_scroller);
    _scroller->setName("scroller");
}

// Each switch flips Main's flag, saves the settings, and then stops or resumes the matching sound.
// Music resumes with "RESUME" and the loop arguments used at start.
void Info::but_click(MouseEvent& e) {
    e.stopImmediatePropagation();
    main_class.sound_klasse->sound_ab("sound_button", 1);
    auto* b = dynamic_cast<DisplayObject*>(e.currentTarget());
    const std::string name = b ? b->name() : "";
    if (name == "back_btn") {
        main_class.titel_screen_hin();
    } else if (name == "sound_btn") {
        if (main_class.hg_sound_an) {
            trace("Sound Loop war true jetzt false");
            main_class.hg_sound_an = false;
            sound_btn()->gotoAndStop(2);
            main_class.sound_einstellungen();
            main_class.sound_klasse->sound_hg_stop();
        } else {
            trace("Sound Loop war false jetzt true");
            sound_btn()->gotoAndStop(1);
            main_class.hg_sound_an = true;
            main_class.sound_einstellungen();
            main_class.sound_klasse->sound_loop_ab("RESUME", true, 1, false);
        }
    } else if (name == "fx_btn") {
        if (main_class.sound_fx_an) {
            trace("FX war true jetzt false");
            main_class.sound_fx_an = false;
            fx_btn()->gotoAndStop(2);
            main_class.sound_einstellungen();
            main_class.sound_klasse->sound_stop();
        } else {
            trace("FX war false jetzt true");
            fx_btn()->gotoAndStop(1);
            main_class.sound_fx_an = true;
            main_class.sound_einstellungen();
        }
    }
}

// With blockFirst the scroller is blocked before the navigation call too. In every case it is
// blocked after it.
void Info::openLink(const std::string& url, bool blockFirst) {
    if (blockFirst) _scroller->scroll_block = true;
    navigateToURL(URLRequest(url));
    _scroller->scroll_block = true;
}

// Compares the magnitudes of the start and end y. Starting at 100 and ending at 110 gives 10,
// below 15, so the button acts. Ending at 120 gives 20, which is treated as a scroll and ignored.
void Info::mouse_up(const std::string& name) {
    int diff = std::abs(std::abs(start_y) - std::abs(end_y));
    trace("diff_y: " + std::to_string(diff) + "<" + std::to_string(slide_tolleranz));
    if (diff >= slide_tolleranz) return;

    // Language buttons are matched first and end the handler after switching the language in Main.
    if (const Sprache::Row* language = Sprache::byButton(name)) {
        main_class.sound_klasse->sound_ab("sound_button", 1);
        setSelector("sprach_mc", language->selectorFrame);
        main_class.sprache_nr = language->number;
        main_class.sprach_einstellungen();
        main_class.sprache_neu_info();
        return;
    }
    // Plays the button sound and moves the selector. Each branch below then sets the Main field
    // and saves it.
    auto setting = [&](const char* selector, int frame) {
        main_class.sound_klasse->sound_ab("sound_button", 1);
        setSelector(selector, frame);
    };
    if (name == "kids_btn") { setting("kids_mc", 2); main_class.kidsmode = 2; main_class.kids_einstellungen(); }
    else if (name == "eltern_btn") { setting("kids_mc", 1); main_class.kidsmode = 0; main_class.kids_einstellungen(); }
    else if (name == "schrift_1_btn") { setting("schrift_mc", 1); main_class.schrift = 2; main_class.schrift_einstellungen(); }
    else if (name == "schrift_2_btn") { setting("schrift_mc", 2); main_class.schrift = 1; main_class.schrift_einstellungen(); }
    else if (name == "swipe_normal_btn") { setting("swipe_mc", 1); main_class.swipe = false; main_class.swipe_einstellungen(); }
    else if (name == "swipe_invert_btn") { setting("swipe_mc", 2); main_class.swipe = true; main_class.swipe_einstellungen(); }
    else if (name == "normal_btn") { setting("brain_mc", 1); main_class.brain = false; main_class.brain_einstellungen(); }
    else if (name == "brain_btn") { setting("brain_mc", 2); main_class.brain = true; main_class.brain_einstellungen(); }
    else if (name == "mail_btn") {
        // A mailto address carries its parts percent-encoded: the mail program shows the subject
        // as written, and an address holding '&', '?' or '#' cannot add headers.
        openLink("mailto:" + percentEncode(Config::global().get("support_mail"), "@") +
                     "?subject=" + percentEncode("Feedback: vimo! - " + main_class.version_nr) + "&body=",
                 true);
    } else if (name == "web_btn") openLink(Config::global().get("maker_web_site"), false);
    else if (name == "kelo_btn") openLink(Config::global().get("collaborator_web_site"), true);
    else if (name == "rate_btn") openLink(Config::global().get("maker_store_page"), true);
    else if (name == "fb_btn") openLink(Config::global().get("maker_facebook_page"), false);
    else if (name == "twitter_btn") openLink(Config::global().get("maker_twitter_profile"), false);
    else if (name == "privacy_btn") openLink(Config::global().get("privacy_page"), false);
}

// Unhooks the same three buttons that onAddedToStage hooked.
void Info::onRemovedFromStage(Event& e) {
    e.stopImmediatePropagation();
    removeEventListener(Event::REMOVED_FROM_STAGE, listener(this, &Info::onRemovedFromStage));
    for (MovieClip* b : {back_btn(), sound_btn(), fx_btn()})
        if (b) b->removeEventListener(MouseEvent::MOUSE_DOWN, listener(this, &Info::but_click));
}

// Hands the fade to Main under the "info" key.
void Info::blende_weg() { main_class.blende_weg("info"); }

} // namespace vimo
