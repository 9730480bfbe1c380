#include "services/GoViralExample.h"

#include "extensions/GoViral.h"
#include "platform/Log.h"
#include "platform/TextField.h"
#include "shell/Main.h"
#include "shell/Sound_Klasse.h"
#include "shell/Sprache.h"

namespace vimo {

namespace {
const char* const kButtons[] = {"whatsapp", "telegram", "like", "twitter", "sms", "email", "instagram", "back_btn"};
}

GoViralExample::GoViralExample(Main& main) : MovieClip("GoViralExample"), main_class(main) {
    addFrameScript({{0, [this] { frame1(); }}});
    if (auto label = main_class.layout().label()) gotoAndStop(*label);
    if (MovieClip* m = monster_mc()) m->gotoAndStop(1);
    trace("Started GoViral Example.");
    init();
}

void GoViralExample::viral_sprache() {
    if (MovieClip* t = text_mc()) t->gotoAndStop(Sprache::frame(main_class.sprache_nr));
}

void GoViralExample::init() {
    try {
        if (GoViral::isSupported()) trace(std::string("GoViral Extension Initialized: ") + GoViral::VERSION);
        else trace("GoViral is not supported on this platform.");
    } catch (const std::exception& e) {
        trace(std::string("GoViral start failed: ") + e.what());
    }
    showMainUI();
}

void GoViralExample::showMainUI() {
    for (const char* name : kButtons)
        if (MovieClip* b = child<MovieClip>(name))
            b->addEventListener(MouseEvent::MOUSE_DOWN, listener(this, &GoViralExample::navi), false, 0, true);
}

void GoViralExample::navi(MouseEvent& e) {
    e.stopImmediatePropagation();
    auto* b = dynamic_cast<DisplayObject*>(e.currentTarget());
    was_tun(b ? b->name() : "");
}

void GoViralExample::shareUnavailable(const std::string& what) {
    trace("Sharing (" + what + ") is not available on this device.");
}

void GoViralExample::clearStatus(bool both) {
    if (auto* t = child<TextField>("posted_txt")) t->setText("");
    if (both)
        if (auto* t = child<TextField>("posted_cyr_txt")) t->setText("");
}

void GoViralExample::was_tun(const std::string& name) {
    // Without the sharing services the buttons keep their feedback (status lines, click)
    // and say in the log that the service is missing.
    if (name == "whatsapp" || name == "telegram" || name == "sms") {
        shareUnavailable("share sheet");
    } else if (name == "like") {
        clearStatus(false);
        shareUnavailable("social page");
    } else if (name == "instagram") {
        clearStatus(false);
        shareUnavailable("photo app");
    } else if (name == "twitter") {
        clearStatus(true);
        main_class.sound_klasse->sound_ab("sound_button", 1);
        shareUnavailable("tweet sheet");
    } else if (name == "email") {
        clearStatus(true);
        main_class.sound_klasse->sound_ab("sound_button", 1);
        trace("Email is not enabled on device.");
    } else if (name == "back_btn") {
        main_class.sound_klasse->sound_ab("sound_button", 1);
        main_class.viral_aus();
    }
    main_class.garbage_leeren();
}

} // namespace vimo
