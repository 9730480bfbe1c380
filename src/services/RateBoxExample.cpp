/*
 * Sets up the rating prompt: the constructor fills in localized texts and thresholds, creates the
 * kit, and registers for app activation and the three prompt choices. Each activation reports a
 * launch to the kit, and each menue call counts one event toward minEventsTilPrompt. The prompt
 * choices are only logged.
 */
#include "services/RateBoxExample.h"

#include "extensions/RateBox.h"
#include "platform/Config.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "shell/Main.h"
#include "shell/Sprache.h"

namespace vimo {

namespace {
// Groups 2, 3 and 4 get their own texts, and any other number gets the English ones. The caller
// fills in the store id and the thresholds.
RateBox::Settings promptTexts(int language) {
    RateBox::Settings s;
    switch (language) {
    case 2:
        s.title = "Ist vimo! toll?";
        s.message = "Wenn dir diese kleine App bzw. das Update gefällt, würde sich das lila Monster riesig über eine "
                    "nette Bewertung im AppStore freuen. :-)\n\nVielen, lieben Dank im Voraus!";
        s.rateNowLabel = "Ja, ich liebe vimo!!";
        s.declineLabel = "... noch unentschlossen ...";
        s.neverAgainLabel = "Nein, es gibt es Grund zur Verdrossenheit!";
        break;
    case 3:
        s.title = "Пожалуйста, оцените Вимо!";
        s.message = "Фиолетовому монстру нужна ваша поддержка!\nЕсли вам нравится это маленькое приложение, подумайте "
                    "о том, чтобы оставить отзыв в магазине приложений :).\n\nЗаранее спасибо! ";
        s.rateNowLabel = "Оценить сейчас!";
        s.declineLabel = "Возможно, позже…";
        s.neverAgainLabel = "Нет!";
        break;
    case 4:
        s.title = "Lütfen uygulamamızı değerlendirin!";
        s.message = "Canavar’ın desteğinize ihtiyacı var!\nEğer uygulamamızı eğlenceli bulduysanız lütfen bizi "
                    "AppStore’da değerlendiriniz.\n\nŞimdiden çok teşekkürler.";
        s.rateNowLabel = "Şimdi değerlendir!";
        s.declineLabel = "Belki daha sonra...";
        s.neverAgainLabel = "Hayır, istemiyorum!";
        break;
    default:
        s.title = "Please rate vimo!";
        s.message = "The purple monster needs your support!! If you enjoy this little app, please consider leaving a "
                    "review on the AppStore. :-)\n\nThank you very much in advance!";
        s.rateNowLabel = "Rate now!!";
        s.declineLabel = "Maybe later...";
        s.neverAgainLabel = "Nope!";
        break;
    }
    return s;
}
} // namespace

// The texts use the language at construction time, so a later language change does not reach the
// prompt. On unsupported platforms it returns before creating the kit or adding any listener.
RateBoxExample::RateBoxExample(Main& main) : main_class(main) {
    if (!RateBox::isSupported()) {
        log("RateBox is not supported on this platform (not android or ios!)");
        return;
    }
    RateBox::Settings s = promptTexts(Sprache::textLanguage(main_class.sprache_nr));
    s.iosAppId = Config::global().get("store_id");
    s.minLaunchesTilPrompt = 0;
    s.minEventsTilPrompt = 3;
    s.minDaysTilPrompt = 0;
    s.coolDownDays = 1;
    RateBox::create(s);
    // Each return of the app to the foreground is reported to the kit as a launch.
    Runtime::current().nativeApplication().addEventListener(Event::ACTIVATE, listener(this, &RateBoxExample::onActivate));
    RateBox* box = RateBox::rateBox();
    box->addEventListener(RateBoxEvent::RATE_SELECTED, listener(this, &RateBoxExample::onDidRate));
    box->addEventListener(RateBoxEvent::LATER_SELECTED, listener(this, &RateBoxExample::onDeclinedToRate));
    box->addEventListener(RateBoxEvent::NEVER_SELECTED, listener(this, &RateBoxExample::onWillNeverRate));
}

void RateBoxExample::onActivate(Event&) {
    if (RateBox* box = RateBox::rateBox()) box->onLaunch();
}

// Counts only on supported platforms. The log line in incrementEventCounter is written even when
// no box is returned.
void RateBoxExample::menue() {
    if (RateBox::isSupported()) incrementEventCounter();
}

void RateBoxExample::incrementEventCounter() {
    if (RateBox* box = RateBox::rateBox()) {
        box->askFrom(main_class.titel_screen.get());  // no prompt once the player has left the title
        box->incrementEventCount();
    }
    log("incremented event count.");
}

void RateBoxExample::onDidRate(Event&) { log("User did rate!"); }
void RateBoxExample::onDeclinedToRate(Event&) { log("user declined to rate."); }
void RateBoxExample::onWillNeverRate(Event&) { log("user will never rate!"); }
void RateBoxExample::log(const std::string& text) { trace("[RBExample] " + text); }

} // namespace vimo
