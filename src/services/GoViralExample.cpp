/*
 * Runs the share menu: the constructor picks the layout label, starts the social and share kits,
 * and wires the menu buttons to navi. A press goes through navi to was_tun, which checks that the
 * needed kit is running, calls one share action by button name, and afterwards always asks Main to
 * empty garbage. The picture-based actions build a new best-score picture through
 * getOrCreateBitmapData and localized texts through textsNow, then hand both to a kit dialog whose
 * result is only logged. The back button plays a sound and asks Main to hide the menu.
 */
#include "services/GoViralExample.h"

#include <exception>

#include "extensions/GoViral.h"
#include "extensions/Share.h"
#include "platform/Config.h"
#include "platform/Log.h"
#include "shell/Main.h"
#include "shell/Sound_Klasse.h"
#include "shell/Sprache.h"

namespace vimo {

namespace {
// Child names wired by showMainUI; the pressed child's name is also the key was_tun dispatches on,
// so renaming a child means changing both.
const char* const kButtons[] = {"whatsapp", "telegram", "like", "twitter", "sms", "email", "instagram", "back_btn"};
// Every social-kit event listed here goes to onFacebookEvent, which only logs its type.
const char* const kFacebookEvents[] = {
    GVFacebookEvent::FB_LOGGED_IN,
    GVFacebookEvent::FB_LOGGED_OUT,
    GVFacebookEvent::FB_LOGIN_CANCELED,
    GVFacebookEvent::FB_LOGIN_FAILED,
    GVFacebookEvent::FB_READ_PERMISSIONS_UPDATED,
    GVFacebookEvent::FB_PUBLISH_PERMISSIONS_UPDATED,
    GVFacebookEvent::FB_READ_PERMISSIONS_FAILED,
    GVFacebookEvent::FB_PUBLISH_PERMISSIONS_FAILED,
    GVFacebookEvent::FB_PERMISSIONS_REFRESHED,
    GVFacebookEvent::FB_PERMISSIONS_REFRESH_FAILED,
};
// Share-kit outcomes, each logged by share_shareHandler.
const char* const kShareEvents[] = {ShareEvent::COMPLETE, ShareEvent::CANCELLED, ShareEvent::FAILED,
                                    ShareEvent::CLOSED};
} // namespace

// Without a detected layout label the clip stays on its current frame. monster_mc is reset to its
// first frame whenever a panel is built.
GoViralExample::GoViralExample(Main& main) : MovieClip("GoViralExample"), main_class(main) {
    addFrameScript({{0, [this] { frame1(); }}});
    if (auto label = main_class.layout().label()) gotoAndStop(*label);
    if (MovieClip* m = monster_mc()) m->gotoAndStop(1);
    trace("Started GoViral Example.");
    init();
}

// Read from the global configuration on every call.
std::string GoViralExample::FACEBOOK_APP_ID() { return Config::global().get("facebook_app_id"); }

// Language groups 2, 3 and 4 get their own texts, and any other number falls back to English. The
// store link is appended after the switch, so every language ends with it. For example, language
// 7, score 120 and link L give the message "Hi,\ntry to beat my score: 120!! Available @AppStore:
// L".
GoViralExample::Texts GoViralExample::shareTexts(int language, int bestScore, const std::string& storeLink) {
    const std::string score = std::to_string(bestScore);
    Texts t;
    switch (language) {
    case 2:
        t.subject = "vimo! Gehirnjogging Vivaze.";
        t.message = "Hi,\nich habe " + score + " Punkte erreicht! Schaffst Du mehr? Download @AppStore: ";
        t.tweet = "vimo! Gehirnjogging Vivaze.\nIch habe " + score + " Punkte erreicht. Wer schafft mehr? @AppStore: ";
        break;
    case 3:
        t.subject = "vimo! Отличная головоломка!";
        t.message = "Приве\u0341т,\nПопробуйте побить мой лучший результат: " + score + "!! Доступно в @AppStore: ";
        t.tweet = "vimo! Отличная головоломка!\nПопробуйте побить мой лучший результат: " + score +
                  "!! Доступно в @AppStore: ";
        break;
    case 4:
        t.subject = "vimo! Beyin tırmalayıcı zeka oyunu!";
        t.message = "Selam,\nSkorumu geçmeyi dene: " + score + "!! Hemen indir @AppStore: ";
        t.tweet = "vimo! Beyin tırmalayıcı zeka oyunu!\nSkorumu geçmeyi dene: " + score + "!! Hemen indir @AppStore: ";
        break;
    default:
        t.subject = "vimo! A deluxe brainteaser.";
        t.message = "Hi,\ntry to beat my score: " + score + "!! Available @AppStore: ";
        t.tweet = "vimo! A deluxe brainteaser.\nTry to beat my score: " + score + "!! Available @AppStore: ";
        break;
    }
    t.message += storeLink;
    t.tweet += storeLink;
    return t;
}

// Takes the language, best score and store link at the moment of sharing, so changes since the
// menu opened are included.
GoViralExample::Texts GoViralExample::textsNow() const {
    return shareTexts(Sprache::textLanguage(main_class.sprache_nr), main_class.best_score,
                      Config::global().get("store_short_link"));
}

// The constructor does not switch text_mc, so the language frame appears only when this is called.
void GoViralExample::viral_sprache() {
    if (MovieClip* t = text_mc()) t->gotoAndStop(Sprache::frame(main_class.sprache_nr));
}

// Any std::exception thrown during kit start-up is logged and not passed on, so building the menu
// does not fail because of a kit.
void GoViralExample::init() {
    try {
        if (!GoViral::isSupported()) {
            trace("Extension is not supported on this platform.");
        } else {
            GoViral::create();
            trace(std::string("GoViral Extension Initialized: ") + GoViral::VERSION);
            GoViral* gv = GoViral::goViral();
            if (gv->isFacebookSupported()) {
                trace("Initializing facebook...");
                gv->initFacebook(FACEBOOK_APP_ID(), "");
                trace(std::string("Facebook Initialized! GoViral v") + GoViral::VERSION);
            } else {
                trace("Facebook is not supported on this device.");
            }
            // These listeners are attached whether or not Facebook was initialized on the device.
            for (const char* type : kFacebookEvents)
                gv->addEventListener(type, listener(this, &GoViralExample::onFacebookEvent));
            Core::init("");
            // Share-kit listeners are attached only where that kit is supported.
            if (Share::isSupported()) {
                Share* share = Share::service();
                trace(share->version());
                for (const char* type : kShareEvents)
                    share->addEventListener(type, listener(this, &GoViralExample::share_shareHandler));
            }
        }
    } catch (const std::exception& e) {
        trace(std::string("GoViral start failed: ") + e.what());
    }
    // Wired whatever happened above: the back button must always close the menu.
    showMainUI();
}

// Joins type, activity and error with "::", leaving the last two empty for events that are not a
// ShareEvent.
void GoViralExample::share_shareHandler(Event& e) {
    auto* se = dynamic_cast<ShareEvent*>(&e);
    trace(e.type() + "::" + (se ? se->activityType : "") + "::" + (se ? se->error : ""));
}

void GoViralExample::onFacebookEvent(Event& e) { trace("Facebook event: " + e.type()); }

// Buttons missing from the current frame are skipped.
void GoViralExample::showMainUI() {
    for (const char* name : kButtons)
        if (MovieClip* b = child<MovieClip>(name))
            b->addEventListener(MouseEvent::MOUSE_DOWN, listener(this, &GoViralExample::navi), false, 0, true);
}

// The name taken is that of the object holding the listener, which matches a kButtons entry.
// Stopping propagation keeps the press from reaching other listeners.
void GoViralExample::navi(MouseEvent& e) {
    e.stopImmediatePropagation();
    auto* b = dynamic_cast<DisplayObject*>(e.currentTarget());
    was_tun(b ? b->name() : "");
}

// With socialKit true it checks that GoViral was created; with false, that Share is supported and
// has a service. Both failures log the same line.
bool GoViralExample::kitRunning(bool socialKit) const {
    bool running = socialKit ? GoViral::goViral() != nullptr : Share::isSupported() && Share::service();
    if (!running) trace("Extension is not supported on this platform.");
    return running;
}

// WhatsApp, Telegram and SMS all use the generic share sheet. An unknown name does nothing but
// still empties garbage.
void GoViralExample::was_tun(const std::string& name) {
    if (name == "whatsapp" || name == "telegram" || name == "sms") {
        if (kitRunning(true)) share_whatsapp();
    } else if (name == "like") {
        if (kitRunning(true)) share_like();
    } else if (name == "instagram") {
        if (kitRunning(false)) share_insta();
    } else if (name == "twitter") {
        if (kitRunning(true)) share_twitter();
    } else if (name == "email") {
        if (kitRunning(true)) share_email();
    } else if (name == "back_btn") {
        main_class.sound_klasse->sound_ab("sound_button", 1);
        main_class.viral_aus();
    }
    main_class.garbage_leeren();
}

// Creates a new Zielfoto and bitmap on every call, and foto keeps the latest symbol, replacing the
// previous one. The symbol shows the language frame and the best score, sits in a container never
// added to the stage, and is drawn into a 400 by 800 bitmap.
std::shared_ptr<BitmapData> GoViralExample::getOrCreateBitmapData() {
    auto container = std::make_shared<Sprite>();
    foto = std::make_shared<Zielfoto>();
    container->addChild(foto);
    if (MovieClip* beat = foto->beat_mc()) beat->gotoAndStop(Sprache::frame(main_class.sprache_nr));
    if (TextField* best = foto->best_txt()) best->setText(std::to_string(main_class.best_score));
    auto picture = std::make_shared<BitmapData>(400, 800, true, 0xFF33FFFF);
    picture->draw(*container);
    return picture;
}

// Returns before building the picture when generic share is unavailable. The size passed to the
// kit matches the bitmap's 400 by 800.
void GoViralExample::share_whatsapp() {
    GoViral* gv = GoViral::goViral();
    if (!gv->isGenericShareAvailable()) {
        trace("Generic share doesn't work on this platform.");
        return;
    }
    trace("WhatsApp Sending generic share img intent...");
    auto picture = getOrCreateBitmapData();
    Texts t = textsNow();
    auto dialog = gv->shareGenericMessageWithImage(t.subject, t.message, true, *picture, 400, 800);
    dialog->addDialogListener([](GVShareEvent& e) { trace("Generic share with image completed: " + e.type()); });
    trace("Did send generic share img intent.");
}

// Opens only the configured page; no picture or text is built.
void GoViralExample::share_like() {
    setText(posted_txt(), "");
    trace("Showing page...");
    GoViral::goViral()->presentFacebookPageOrProfile(Config::global().get("facebook_page_id"));
    trace("Did show page.");
}

// Uses the share kit, not the social kit, which is why was_tun checks kitRunning(false).
// packageName targets the app on Android and UTI on iOS.
void GoViralExample::share_insta() {
    setText(posted_txt(), "");
    trace("Showing page...");
    auto picture = getOrCreateBitmapData();
    Texts t = textsNow();
    ShareOptions options;
    options.position = Rectangle{100, 100, 100, 0};
    options.title = t.subject;
    options.showOpenIn = false;
    options.packageName = "com.instagram.android";
    options.UTI = "com.instagram.photo";
    Share::service()->share(t.message, *picture, Config::global().get("store_short_link"), options);
}

// Plays the button sound itself. The tweet-sheet availability is only written to the trace, and
// the sheet is requested either way.
void GoViralExample::share_twitter() {
    setText(posted_txt(), "");
    setText(posted_cyr_txt(), "");
    main_class.sound_klasse->sound_ab("sound_button", 1);
    trace("post twitter pic...");
    std::string tweet = textsNow().tweet;
    GoViral* gv = GoViral::goViral();
    trace(std::string("GoViral.goViral.isTweetSheetAvailable(): ") + (gv->isTweetSheetAvailable() ? "true" : "false"));
    auto picture = getOrCreateBitmapData();
    auto dialog = gv->showTweetSheetWithImage(tweet, *picture);
    dialog->addDialogListener([](GVTwitterEvent& e) {
        if (e.type() == GVTwitterEvent::TW_DIALOG_FINISHED) trace("Twitter dialog finished.");
        else if (e.type() == GVTwitterEvent::TW_DIALOG_FAILED) trace("Twitter dialog failed.");
        else if (e.type() == GVTwitterEvent::TW_DIALOG_CANCELED) trace("Twitter dialog canceled.");
    });
    trace("Waiting for Twitter response...");
}

// Checks mail availability before building texts and picture. The dialog listener only logs the
// four outcomes.
void GoViralExample::share_email() {
    setText(posted_txt(), "");
    setText(posted_cyr_txt(), "");
    main_class.sound_klasse->sound_ab("sound_button", 1);
    GoViral* gv = GoViral::goViral();
    if (!gv->isEmailAvailable()) {
        trace("Email is not enabled on device.");
        return;
    }
    Texts t = textsNow();
    auto picture = getOrCreateBitmapData();
    trace("Email composer w/image...");
    auto dialog = gv->showEmailComposerWithBitmap(t.subject, "", t.message, false, *picture);
    dialog->addDialogListener([](GVMailEvent& e) {
        if (e.type() == GVMailEvent::MAIL_SENT) trace("Mail sent!");
        else if (e.type() == GVMailEvent::MAIL_SAVED) trace("Mail saved.");
        else if (e.type() == GVMailEvent::MAIL_CANCELED) trace("Mail canceled.");
        else if (e.type() == GVMailEvent::MAIL_FAILED) trace("Failed sending mail.");
    });
    trace("Email Composer Opened.");
}

} // namespace vimo
