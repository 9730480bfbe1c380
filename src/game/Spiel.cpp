// The quiz screen: construction, arrival, the course of a game, the pause joker, restart,
// photo and back buttons.
#include "game/Spiel.h"

#include <glib.h>

#include <algorithm>
#include <cmath>

#include "game/Pictures.h"
#include "game/QuizTweens.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "services/GameCenterExample.h"
#include "shell/CatalogueCheck.h"
#include "shell/Main.h"
#include "shell/Sound_Klasse.h"
#include "shell/Sprache.h"
#include "shell/TextXML.h"
#include "tween/TweenMax.h"

namespace vimo {

using quiz::tween;
using quiz::toAlpha;
using quiz::toLabel;

namespace {
// Joins the list with commas for the trace lines, so {3,1,2} gives "3,1,2" and an empty list gives
// "".
std::string joined(const std::vector<int>& list) {
    std::string s;
    for (int v : list) s += (s.empty() ? "" : ",") + std::to_string(v);
    return s;
}

// The element at a position, or 0 where the list has none (as an absent element reads).
int at(const std::vector<int>& list, int i) { return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : 0; }
} // namespace

Spiel::Spiel(Main& main) : MovieClip("Spiel"), main_class(main) {
    // The script on frame index 0 only stops the playhead, so the clip holds on its first frame.
    addFrameScript({{0, [this] { frame1(); }}});
    // Both catalogues are taken from Main before the first text() lookup, because text() reads
    // textXML and the theme count at the next step needs it.
    daten_xml = main_class.daten_xml;
    textXML = main_class.textXML;
    anz_themen_gesamt = intValue(text("anzahl_fragen"));
    // A tablet layout centres cards at 384 and 510 at full size; the phone layout uses 270, 480
    // and a scale of 0.711. fragen_stellen places and pops each card with these values.
    const Geraet_Layout layout = main_class.layout();
    gotoAndStop(layout.frame());
    if (layout.tabletLayout()) {
        mitte = 384;
        ypos = 510;
        scale = 1;
    } else {
        mitte = 270;
        ypos = 480;
        scale = 0.711;
    }
    // Brain mode replaces the theme count only when the current country has brain themes.
    if (main_class.brain && Sprache::brainThemeCount(main_class.land_name))
        anz_themen_gesamt = intValue(text("anzahl_fragen_brain"));
    trace("SPIEL: " + std::to_string(anz_themen_gesamt) + " Themen, kids " + std::to_string(main_class.kidsmode) +
          ", brain " + (main_class.brain ? "an" : "aus"));
    // Every artwork child may be missing, so each is set only through a null-checked pointer.
    if (TextField* t = best_txt()) t->setText(std::to_string(main_class.best_score));
    if (MovieClip* b = best_mc()) b->gotoAndStop(languageFrame());
    if (MovieClip* f = fragen_mc()) {
        f->gotoAndStop(languageFrame());
        f->setX(mitte);
        f->setEnabled(false);
        f->setMouseEnabled(false);
    }
    // Wiring the buttons waits for the stage, where onAddedToStage does it.
    addEventListener(Event::ADDED_TO_STAGE, listener(this, &Spiel::onAddedToStage));
}

void Spiel::frame1() { stop(); }

// ---- what the screen reads of Main's language ----

int Spiel::languageFrame() const { return Sprache::frame(main_class.sprache_nr); }

// Without textXML every key reads as an empty string.
std::string Spiel::text(const std::string& key) const { return textXML ? textXML->getDaten("texte", key) : ""; }

// ---- children inside the artwork's clips ----

MovieClip* Spiel::moma_mc() const {
    // The chain of lookups returns null at the first level the artwork lacks.
    MovieClip* m = monster_mc();
    return m ? m->child<MovieClip>("moma_mc") : nullptr;
}

MovieClip* Spiel::mund_mc() const {
    MovieClip* m = moma_mc();
    return m ? m->child<MovieClip>("mund_mc") : nullptr;
}

TextField* Spiel::questionField(const char* name) const {
    MovieClip* f = fragen_mc();
    return f ? f->child<TextField>(name) : nullptr;
}

MovieClip* Spiel::score_mc() const {
    MovieClip* f = fragen_mc();
    return f ? f->child<MovieClip>("score_mc") : nullptr;
}

TextField* Spiel::score_txt() const {
    MovieClip* s = score_mc();
    return s ? s->child<TextField>("score_txt") : nullptr;
}

void Spiel::setQuestionText(const char* field, const std::string& s) {
    if (TextField* t = questionField(field)) t->setText(s);
}

// ---- arrival and removal ----

void Spiel::onAddedToStage(Event& e) {
    e.stopImmediatePropagation();
    // The handler removes itself, so the buttons are wired once even if the screen is added again.
    removeEventListener(Event::ADDED_TO_STAGE, listener(this, &Spiel::onAddedToStage));
    Runtime& rt = Runtime::current();
    // Touch listeners are added only when the runtime reports touch support, and
    // onRemovedFromStage removes them under the same test.
    if (rt.supportsTouchEvents()) {
        rt.setInputMode(MultitouchInputMode::TOUCH_POINT);
        addEventListener(TouchEvent::TOUCH_BEGIN, listener(this, &Spiel::box_down));
        addEventListener(TouchEvent::TOUCH_MOVE, listener(this, &Spiel::box_move));
        addEventListener(TouchEvent::TOUCH_END, listener(this, &Spiel::box_up));
    }
    for (MovieClip* b : {wahr_btn(), falsch_btn()})
        if (b) b->addEventListener(MouseEvent::MOUSE_DOWN, listener(this, &Spiel::but_press), false, 0, true);
    for (MovieClip* b : {wahr_btn(), falsch_btn()})
        if (b) b->addEventListener(MouseEvent::MOUSE_UP, listener(this, &Spiel::but_up), false, 0, true);
    if (MovieClip* b = back_btn()) b->addEventListener(MouseEvent::MOUSE_DOWN, listener(this, &Spiel::but_click), false, 0, true);
    // The restart overlay holds a second back button, and both back buttons lead to but_click.
    MovieClip* overlay = neustart_btn();
    if (MovieClip* b = overlay ? overlay->child<MovieClip>("back_btn") : nullptr)
        b->addEventListener(MouseEvent::MOUSE_DOWN, listener(this, &Spiel::but_click), false, 0, true);
    if (MovieClip* p = pause_btn()) p->addEventListener(MouseEvent::MOUSE_DOWN, listener(this, &Spiel::pause_click), false, 0, true);

    // The blinker and the restart overlay stay hidden until a theme change or the end of a game
    // shows them.
    if (MovieClip* b = blinker_mc()) b->setVisible(false);
    if (overlay) overlay->setVisible(false);
    if (MovieClip* s = startmeldung_mc()) {
        s->gotoAndStop(languageFrame());
        s->addEventListener(MouseEvent::MOUSE_UP, listener(this, &Spiel::start_click), false, 0, true);
    }
    // In swipe mode the answer faces and the start message's signs go to their second frame.
    if (main_class.swipe) {
        for (MovieClip* face : {but_x_mc(), but_check_mc()})
            if (face) face->gotoAndStop(2);
        if (MovieClip* s = startmeldung_mc())
            for (const char* sign : {"check_mc", "x_mc", "text_mc"})
                if (auto* c = s->child<MovieClip>(sign)) c->gotoAndStop(2);
    }
    addEventListener(Event::REMOVED_FROM_STAGE, listener(this, &Spiel::onRemovedFromStage));
    // The fade out of the previous screen starts 0.3 s after arrival.
    TweenMax::delayedCall(0.3, bind(this, &Spiel::blende_weg));
}

void Spiel::onRemovedFromStage(Event& e) {
    e.stopImmediatePropagation();
    removeEventListener(Event::REMOVED_FROM_STAGE, listener(this, &Spiel::onRemovedFromStage));
    for (MovieClip* b : {wahr_btn(), falsch_btn()}) {
        if (!b) continue;
        b->removeEventListener(MouseEvent::MOUSE_UP, listener(this, &Spiel::but_up));
        b->removeEventListener(MouseEvent::MOUSE_DOWN, listener(this, &Spiel::but_press));
    }
    if (MovieClip* b = back_btn()) b->removeEventListener(MouseEvent::MOUSE_DOWN, listener(this, &Spiel::but_click));
    MovieClip* overlay = neustart_btn();
    if (MovieClip* b = overlay ? overlay->child<MovieClip>("back_btn") : nullptr)
        b->removeEventListener(MouseEvent::MOUSE_DOWN, listener(this, &Spiel::but_click));
    if (MovieClip* p = pause_btn()) p->removeEventListener(MouseEvent::MOUSE_DOWN, listener(this, &Spiel::pause_click));
    if (Runtime::current().supportsTouchEvents()) {
        removeEventListener(TouchEvent::TOUCH_BEGIN, listener(this, &Spiel::box_down));
        removeEventListener(TouchEvent::TOUCH_MOVE, listener(this, &Spiel::box_move));
        removeEventListener(TouchEvent::TOUCH_END, listener(this, &Spiel::box_up));
    }
}

void Spiel::blende_weg() { main_class.blende_weg("spiel"); }

// ---- start message and a new game ----

void Spiel::start_click(MouseEvent& e) {
    e.stopImmediatePropagation();
    // The background sound drops to 0.4 for the game, and the start message leaves the display
    // list before the first card.
    main_class.sound_klasse->hg_volume_set(0.4);
    main_class.sound_klasse->sound_ab("sound_button", 1);
    if (MovieClip* s = startmeldung_mc()) {
        s->removeEventListener(MouseEvent::MOUSE_UP, listener(this, &Spiel::start_click));
        removeChild(s);
    }
    neustart();
}

void Spiel::neustart() {
    tween(mund_mc(), 0, toLabel("mund_zu"));
    main_class.sound_klasse->sound_loop_ab("sound_loop", true, 0.4, false);
    main_class.foto_loeschen();
    for (MovieClip* face : {but_x_mc(), but_check_mc()})
        if (face) face->setVisible(true);
    if (main_class.game_center) main_class.game_center->setVisible(false);
    if (MovieClip* o = neustart_btn()) o->setVisible(false);
    // Answers stay blocked until the first card's pop tween completes and calls
    // antworten_ist_moeglich.
    antwort_moeglich = false;

    if (MovieClip* p = pause_btn()) p->gotoAndStop(1);
    setQuestionText("pause_txt", "");
    // Each new game restores the single pause joker, with its button on frame 1.
    pause_moeglich = true;

    themen_counter = 0;
    antworten_counter = 0;
    main_class.spiel_score = 0;
    if (TextField* s = score_txt()) s->setText(std::to_string(main_class.spiel_score));

    // A count beyond what the catalogue can hold draws only from as many themes as it has elements.
    const int themeCount = daten_xml ? std::min(anz_themen_gesamt, themeListLimit(*daten_xml)) : 0;
    std::vector<int> themes = arr_fuellen(themeCount);
    themen_mix_arr = ay_mischen(themes);
    // thema_dran is set here so that the answer count below reads the first theme drawn.
    thema_dran = at(themen_mix_arr, 0);
    trace("NEUES SPIEL, Themen: " + joined(themen_mix_arr));

    // The count of the first theme drawn serves every theme of this game.
    anz_antworten_im_thema = 0;
    // Sums the "propos" children of every node named after that theme.
    if (daten_xml)
        for (const XmlNode& t : daten_xml->root().children("thema_" + std::to_string(thema_dran)))
            anz_antworten_im_thema += static_cast<int>(t.children("propos").size());
    themen_und_antworten_setzen();
}

void Spiel::themen_und_antworten_setzen() {
    // The caller must have reset antworten_counter, because fragen_stellen reads the first card
    // through it.
    thema_dran = at(themen_mix_arr, themen_counter);
    std::vector<int> answers = arr_fuellen(anz_antworten_im_thema);
    antwort_arr = ay_mischen(answers);
    trace("THEMA " + std::to_string(thema_dran) + ", " + std::to_string(anz_antworten_im_thema) +
          " Antworten: " + joined(antwort_arr));
    fragen_stellen();
}

// ---- the card ----

void Spiel::fragen_stellen() {
    but_wertung = "";
    // A counter beyond the shuffled list reads answer 0.
    antwort_dran = at(antwort_arr, antworten_counter);

    fragen_txt = textXML ? textXML->getFrage(thema_dran) : "";
    // A question with a line break goes to fragen_2_txt and a single-line one to fragen_1_txt; the
    // other field is cleared, so only one question shows.
    if (fragen_txt.find('\n') != std::string::npos) {
        setQuestionText("fragen_1_txt", "");
        setQuestionText("fragen_2_txt", fragen_txt);
    } else {
        setQuestionText("fragen_2_txt", "");
        setQuestionText("fragen_1_txt", fragen_txt);
    }

    // The entry is padded to four fields, in the order text, truth, picture, article, so a short
    // entry leaves the missing fields empty.
    Antwort_Daten entry = textXML ? textXML->getAntworten(thema_dran, antwort_dran) : Antwort_Daten(4);
    entry.resize(4);
    antwort_text = entry[0];
    antwort_ist = entry[1];
    bild_ist = entry[2];
    artikel_ist = entry[3];
    trace("KARTE " + std::to_string(antworten_counter) + ": Thema " + std::to_string(thema_dran) + ", Antwort " +
          std::to_string(antwort_dran) + " '" + antwort_text + "' " + antwort_ist + " " + bild_ist);

    // The previous card is detached, if it is still this screen's child, and dropped before its
    // successor is built.
    if (antwort_mc) {
        if (antwort_mc->parent() == this) removeChild(antwort_mc.get());
        antwort_mc.reset();
    }
    auto card = std::make_shared<Antworten>();
    antwort_mc = card;
    addChild(card);
    card->setX(mitte);
    card->setY(ypos);
    card->setName("antwort_mc");
    // The card starts at scale 0 and grows to the layout scale in 0.3 s; answers are enabled only
    // when that growth ends.
    card->setScaleX(0);
    card->setScaleY(0);
    card->setEnabled(false);
    card->setMouseEnabled(false);
    // The markers for right and wrong take the language frame and stay invisible until a verdict.
    for (MovieClip* marker : {card->falsch_mc(), card->richtig_mc()}) {
        if (!marker) continue;
        marker->gotoAndStop(languageFrame());
        marker->setAlpha(0);
    }
    TweenVars pop;
    pop.scaleY = scale;
    pop.scaleX = scale;
    pop.onComplete = bind(this, &Spiel::antworten_ist_moeglich);
    TweenMax::to(card.get(), 0.3, pop);

    placeCard(*card);
    startClock();

    // The answer buttons move to the top, so the new card never covers them.
    for (MovieClip* b : {wahr_btn(), falsch_btn()})
        if (b) setChildIndex(b, numChildren() - 1);
}

// The font size falls as the answer grows: 8 characters give 130, 15 or more give 95.
double Spiel::textSize(int length) {
    if (length >= 15) return 95;
    if (length >= 11) return 114;
    if (length >= 7) return 130;
    return 160;
}

void Spiel::placeCard(Antworten& card) {
    const CardKind kind = cardKind(bild_ist);
    MovieClip* text_mc = card.text_mc();
    if (text_mc) {
        // Calculation cards use text frame 1; languages with extended letters use frame 3, and all
        // others use Main's font choice.
        if (kind == CardKind::Calculation) text_mc->gotoAndStop(1);
        else if (Sprache::extendedLetters(main_class.sprache_nr)) text_mc->gotoAndStop(3);
        else text_mc->gotoAndStop(main_class.schrift);
    }
    if (TextField* t = card.antwort_txt()) {
        TextFormat format;
        // The length counts UTF-16 units, so each Cyrillic letter counts once, not as two bytes.
        format.size = textSize(utf16Length(antwort_text));
        t->setDefaultTextFormat(format);
        // Russian statements start with a capital letter.
        const bool russian = Sprache::whole(main_class.sprache_nr) == Sprache::RUSSIAN;
        t->setText(russian ? upperCase(antwort_text) : antwort_text);
    }
    if (kind == CardKind::Text) return;

    // A name that is no picture leaves the card without picture, in its kind's layout; other
    // classes (screens, clips) are no pictures either.
    std::optional<ClassRef> cls = isPicture(bild_ist) ? getClass(bild_ist) : std::nullopt;
    // A picture is created only when the name is in kPictureNames and resolves to a class.
    DisplayObjectPtr picture = cls ? cls->create() : nullptr;
    if (!picture) trace("Karte ohne Bild: '" + bild_ist + "' ist kein Bild");
    // A picture card sits 80 lower with the picture above the text; a calculation puts the number
    // picture below the text, shrunk to 0.8 on tablets.
    if (kind == CardKind::Picture) {
        card.setY(ypos + 80);
        if (picture) {
            picture->setX(0);
            picture->setY(-150);
        }
        if (text_mc) text_mc->setY(205);
    } else if (main_class.layout().tabletLayout()) {
        if (picture) {
            picture->setX(0);
            picture->setY(100);
            picture->setScaleX(0.8);
            picture->setScaleY(0.8);
        }
        if (text_mc) text_mc->setY(30);
    } else {
        if (picture) {
            picture->setX(0);
            picture->setY(150);
        }
        if (text_mc) text_mc->setY(0);
    }
    if (picture) {
        picture->setName("bild");
        card.addChild(picture);
    }
}

void Spiel::startClock() {
    const int k = main_class.kidsmode;
    const bool lang = neues_thema;
    neues_thema = false;
    // A new theme gives 4 s and other cards 3 s, plus the kids-mode value, so kids mode 2 on a new
    // theme gives 6 s. neues_thema is used up here.
    const double seconds = (lang ? 4 : 3) + k;
    MovieClip* bar = zeitanzeige();
    if (bar) {
        tween(bar, 0, toLabel("anfang"));
        // The bar jumps to "anfang" and then runs linearly to "ende", where spiel_ist_aus ends the
        // game.
        tween(bar, seconds, toLabel("ende", &Linear::easeNone, 0, bind(this, &Spiel::spiel_ist_aus)));
    } else {
        // Without its bar the card would never time out; its time still runs out.
        trace("Spiel: no time bar, the time-out comes by a delayed call");
        TweenMax::delayedCall(seconds, bind(this, &Spiel::spiel_ist_aus));
    }
    // Ticks sound at 0, 1+k and 2+k seconds, and also at 3+k after a theme change.
    sound_toc();
    TweenMax::delayedCall(1 + k, bind(this, &Spiel::sound_toc));
    TweenMax::delayedCall(2 + k, bind(this, &Spiel::sound_toc));
    if (lang) TweenMax::delayedCall(3 + k, bind(this, &Spiel::sound_toc));
}

void Spiel::antworten_ist_moeglich() { antwort_moeglich = true; }

void Spiel::sound_toc() { main_class.sound_klasse->sound_ab("sound_toc", 1); }

// ---- after a correct card ----

void Spiel::level_up() {
    antworten_counter += 1;
    trace("LEVEL UP: Karte " + std::to_string(antworten_counter) + ", Thema " + std::to_string(themen_counter));
    // Counters 0 to max_antworten_je_thema are asked in one theme, so a maximum of 5 means six
    // cards per theme.
    if (antworten_counter <= max_antworten_je_thema) {
        TweenMax::delayedCall(0.1, bind(this, &Spiel::fragen_stellen));
        return;
    }
    main_class.garbage_leeren();
    themen_counter += 1;
    // After the last theme the order starts over from its first theme.
    if (themen_counter >= static_cast<int>(themen_mix_arr.size())) themen_counter = 0;
    antworten_counter = 0;
    // The blink sets neues_thema before the next card is built, so startClock gives that card the
    // longer time.
    neues_thema_blinken();
    themen_und_antworten_setzen();

    // antwort_mc is now the new theme's first card; its text, and a calculation's picture, flash
    // white for 0.3 s and lose the tint after 1.3 s.
    if (!antwort_mc) return;
    TweenVars white;
    white.tint = std::optional<uint32_t>(0xFFFFFF);
    TweenVars untint;
    untint.tint = std::optional<uint32_t>();
    untint.delay = 1.3;
    MovieClip* text_mc = antwort_mc->text_mc();
    if (text_mc) TweenMax::to(text_mc, 0.3, white);
    if (cardKind(bild_ist) == CardKind::Calculation) {
        if (MovieClip* picture = antwort_mc->bild()) {
            TweenMax::to(picture, 0.3, white);
            TweenMax::to(picture, 0.2, untint);
        }
    }
    if (text_mc) TweenMax::to(text_mc, 0.2, untint);
}

// The score fades to 0.05 and comes back after 1.3 s. One of three sounds plays, and the blinker
// fades in, fades out after 1.3 s and is hidden at 1.5 s.
void Spiel::neues_thema_blinken() {
    neues_thema = true;
    MovieClip* score = score_mc();
    tween(score, 0.3, toAlpha(0.05));
    zufall = variant(3);
    sound_name = "sound_next_" + std::to_string(zufall);
    main_class.sound_klasse->sound_ab(sound_name, 1);
    if (MovieClip* b = blinker_mc()) {
        b->setVisible(true);
        tween(b, 0.3, toAlpha(1));
        tween(b, 0.2, toAlpha(0, 1.3));
        TweenVars hide;
        hide.visible = false;
        TweenMax::to(b, 1.5, hide);
    }
    tween(score, 0.2, toAlpha(1, 1.3));
}

// ---- pause joker ----

void Spiel::pause_click(MouseEvent& e) {
    e.stopImmediatePropagation();
    MovieClip* p = pause_btn();
    // Frame 3 marks a used joker, so presses after that do nothing.
    if (!p || p->currentFrame() == 3) return;
    if (pause_moeglich) {
        // The first press blocks answers, stops the time bar and aims at the pending tick calls,
        // then shows the pause text on frame 2.
        antwort_moeglich = false;
        pause_moeglich = false;
        TweenMax::killTweensOf(zeitanzeige());
        TweenMax::killTweensOf(bind(this, &Spiel::sound_toc));
        pause_text_setzen();
        p->gotoAndStop(2);
    } else {
        setQuestionText("pause_txt", "");
        pause_moeglich = true;
        // The second press rebuilds the card with unchanged counters, so the same card returns
        // with a fresh clock.
        fragen_stellen();
        p->gotoAndStop(3);
    }
}

void Spiel::pause_text_setzen() {
    std::string line1, line2;
    // Any text language without its own lines gets the English ones.
    switch (Sprache::textLanguage(main_class.sprache_nr)) {
    case Sprache::GERMAN:
        line1 = "Du hast gerade deinen";
        line2 = "einzigen Pause-Joker eingelöst!";
        break;
    case Sprache::RUSSIAN:
        line1 = "Вы уже использовали";
        line2 = "свою единственную паузу.";
        break;
    case Sprache::TURKISH:
        line1 = "Oyunu durdurma jokerini kullandın,";
        line2 = "unutma sadece bir hakkın var!";
        break;
    default:
        line1 = "You've just used your";
        line2 = "one and only pause joker!";
        break;
    }
    setQuestionText("pause_txt", line1 + "\n" + line2);
}

// ---- restart, photo, back ----

void Spiel::neustart_wieder_aktiv() {
    // Arms the restart overlay and its photo button, and lifts the back button above everything
    // else.
    MovieClip* overlay = neustart_btn();
    if (overlay) {
        overlay->addEventListener(MouseEvent::MOUSE_DOWN, listener(this, &Spiel::neustart_click), false, 0, true);
        if (auto* foto = overlay->child<MovieClip>("foto_btn"))
            foto->addEventListener(MouseEvent::MOUSE_DOWN, listener(this, &Spiel::foto_zeigen), false, 0, true);
    }
    if (MovieClip* b = back_btn()) setChildIndex(b, numChildren() - 1);
}

void Spiel::neustart_click(MouseEvent& e) {
    e.stopImmediatePropagation();
    if (MovieClip* overlay = neustart_btn()) {
        // The overlay's listeners go first, so a second press cannot start another game before the
        // tweens are killed.
        overlay->removeEventListener(MouseEvent::MOUSE_DOWN, listener(this, &Spiel::neustart_click));
        if (auto* foto = overlay->child<MovieClip>("foto_btn"))
            foto->removeEventListener(MouseEvent::MOUSE_DOWN, listener(this, &Spiel::foto_zeigen));
    }
    main_class.sound_klasse->sound_ab("sound_button", 1);
    TweenMax::killAll(false, true, true, true);
    neustart();
}

void Spiel::foto_zeigen(MouseEvent& e) {
    e.stopImmediatePropagation();
    main_class.foto_anzeigen();
}

void Spiel::but_click(MouseEvent& e) {
    // Returns to the title screen with a button sound.
    e.stopImmediatePropagation();
    main_class.sound_klasse->sound_ab("sound_button", 1);
    main_class.titel_screen_hin();
}

// ---- utilities ----

std::string Spiel::upperCase(const std::string& s) {
    // Upper-cases only the first code point through GLib, so "яблоко" gives "Яблоко"; an invalid
    // first character leaves the string unchanged.
    if (s.empty()) return s;
    const char* end = g_utf8_find_next_char(s.c_str(), nullptr);
    // A null end means the first character is the last, so the whole string is its length.
    size_t len = end ? static_cast<size_t>(end - s.c_str()) : s.size();
    gunichar c = g_utf8_get_char_validated(s.c_str(), static_cast<gssize>(len));
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) return s;
    char upper[6];
    int n = g_unichar_to_utf8(g_unichar_toupper(c), upper);
    return std::string(upper, static_cast<size_t>(n)) + s.substr(len);
}

std::optional<ClassRef> Spiel::getClass(const std::string& name) { return getDefinitionByName(name); }

// Gives 1 to n in order, so 3 gives {1,2,3}; any n below 1 gives an empty list.
std::vector<int> Spiel::arr_fuellen(int n) {
    std::vector<int> out;
    if (n < 1) return out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out.push_back(i + 1);
    return out;
}

// Takes the element at floor(r × remaining) out of the list, as often as the list is long.
// The list itself is never erased from (that costs the square of its length): a Fenwick tree
// counts the positions still in it and finds the k-th of them in log n, with the same draws
// and the same order.
std::vector<int> Spiel::ay_mischen(std::vector<int>& list) {
    const size_t n = list.size();
    std::vector<int> out;
    out.reserve(n);
    // left is a 1-based Fenwick tree that starts with one position each; i & (~i + 1) is the
    // lowest set bit of i, which adds each node into its parent.
    std::vector<size_t> left(n + 1, 0);
    for (size_t i = 1; i <= n; ++i) {
        left[i] += 1;
        size_t up = i + (i & (~i + 1));
        if (up <= n) left[up] += left[i];
    }
    size_t top = 1;
    while (top * 2 <= n) top *= 2;
    for (size_t remaining = n; remaining > 0; --remaining) {
        size_t k = static_cast<size_t>(std::floor(mathRandom() * static_cast<double>(remaining)));
        // Clamps k so a draw that rounds up to the remaining count still picks the last position
        // left.
        if (k >= remaining) k = remaining - 1;
        size_t pos = 0, rank = k + 1;
        // Descends from the highest power of two to the last position whose prefix count is below
        // the rank. For n=4 and k=2 it stops at pos 2, so list[2] is taken.
        for (size_t step = top; step > 0; step /= 2)
            if (pos + step <= n && left[pos + step] < rank) {
                pos += step;
                rank -= left[pos];
            }
        out.push_back(list[pos]);
        // The taken position is counted out of every node that covers it.
        for (size_t i = pos + 1; i <= n; i += i & (~i + 1)) left[i] -= 1;
    }
    // The input list is emptied, so the caller's vector is consumed.
    list.clear();
    return out;
}

unsigned Spiel::variant(unsigned n) {
    // Gives 1 to n, so n=3 and r=0.5 give 2; a draw of 0 is raised to 1.
    double v = std::ceil(mathRandom() * n);
    return v < 1 ? 1 : static_cast<unsigned>(v);
}

int Spiel::intValue(const std::string& s) { return catalogueCount(s).value_or(0); }

} // namespace vimo
