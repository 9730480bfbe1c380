// Game over: the monster's reaction, the photo of the screen, the save of a new best
// score, the restart overlay with the explanation of the right answer.
#include "game/Explanation.h"
#include "game/QuizTweens.h"
#include "game/Spiel.h"
#include "platform/Log.h"
#include "services/GameCenterExample.h"
#include "shell/Main.h"
#include "shell/Sound_Klasse.h"
#include "shell/Sprache.h"
#include "shell/TextXML.h"
#include "tween/TweenMax.h"

namespace vimo {

using quiz::tween;
using quiz::toAlpha;
using quiz::toLabel;
using quiz::toScaleY;

// Sets the alpha of both verdict markers on the current card; with no card it does nothing, and a
// missing marker is skipped.
void Spiel::setMarkers(double alpha) {
    if (!antwort_mc) return;
    for (MovieClip* m : {antwort_mc->falsch_mc(), antwort_mc->richtig_mc()})
        if (m) m->setAlpha(alpha);
}

// Runs in a fixed order: judging is closed, the markers are set, the photo is taken, then the
// monster reacts. Last, the card is removed and the best score and restart overlay are shown.
void Spiel::screen_vorbereiten() {
    antwort_moeglich = false;

    // The marker and the monster point at the side the right answer was on.
    const bool saidYes = but_wertung == text("ist_richtig");
    // Example: a tap on yes without swipe mode gives true != false, so left is true. The monster
    // keeps scaleX 1 and falsch_mc is shown. On a timeout but_wertung is empty, so left equals
    // main_class.swipe.
    const bool left = saidYes != main_class.swipe;
    TweenVars turn;
    turn.scaleX = left ? 1 : -1;
    turn.x = mitte;
    tween(monster_mc(), 0, turn);
    if (antwort_mc) {
        if (MovieClip* m = left ? antwort_mc->falsch_mc() : antwort_mc->richtig_mc()) m->setAlpha(1);
        // On a timeout no verdict was given, so the marker just shown is hidden again before the
        // photo.
        if (but_wertung.empty()) setMarkers(0);
        const CardKind kind = cardKind(bild_ist);
        // The marker height depends on the card kind: 0 for a calculation, -115 for a text card,
        // -195 for any other kind.
        const double y = kind == CardKind::Calculation ? 0 : kind == CardKind::Text ? -115 : -195;
        for (MovieClip* m : {antwort_mc->falsch_mc(), antwort_mc->richtig_mc()})
            if (m) m->setY(y);
    }

    // Pose for the photo: the face draws itself whole.
    MovieClip* face = moma_mc();
    // The mouth is closed and the face parts are hidden before the face jumps to "foto", so the
    // photo shows that frame alone.
    tween(mund_mc(), 0, toLabel("mund_zu"));
    if (face)
        for (const char* part : {"mund_mc", "augen_mc", "nase_mc"}) tween(face->child<MovieClip>(part), 0, toAlpha(0));
    tween(face, 0, toLabel("foto"));
    main_class.foto_machen();
    // The markers appear only in the photo; they are hidden again right after it.
    setMarkers(0);

    // The sound (1..12) and the face label (1..15) come from two separate draws, so they vary
    // independently.
    zufall = variant(12);
    sound_name = "sound_ouh_" + std::to_string(zufall);
    main_class.sound_klasse->sound_ab(sound_name);
    zufall = variant(15);
    tween(face, 0, toLabel("ouh_" + std::to_string(zufall)));

    MovieClip* monster = monster_mc();
    tween(monster, 0.4, toScaleY(1.2));
    tween(monster, 0.6, toScaleY(0.9, nullptr, 0.7));
    // These tweens share the value 1.2 with the face-part tweens below, so the face, its parts and
    // the monster's height return together.
    tween(face, 0, toLabel("normal", nullptr, 1.2));
    tween(monster, 0, toScaleY(1, nullptr, 1.2));
    if (face) {
        // Once the mouth is visible again, its callback restarts the idle mouth loop.
        tween(face->child<MovieClip>("mund_mc"), 0, toAlpha(1, 1.2, bind(this, &Spiel::mund_master_ani)));
        tween(face->child<MovieClip>("augen_mc"), 0, toAlpha(1, 1.2));
        tween(face->child<MovieClip>("nase_mc"), 0, toAlpha(1, 1.2));
    }

    main_class.sound_klasse->sound_loop_ab("sound_falsch", false, 1, false);
    const int language = Sprache::textLanguage(main_class.sprache_nr);
    setQuestionText("fragen_1_txt", language == Sprache::RUSSIAN   ? "ИГРА ОКОНЧЕНА"
                                    : language == Sprache::TURKISH ? "OYUN BİTTİ"
                                                                   : "GAME OVER");
    setQuestionText("fragen_2_txt", "");
    for (MovieClip* f : {but_x_mc(), but_check_mc()})
        if (f) f->setVisible(false);
    // The card is taken off the stage and released. From here on setMarkers does nothing, and
    // writeExplanation works only from the stored strings.
    if (antwort_mc) {
        if (antwort_mc->parent() == this) removeChild(antwort_mc.get());
        antwort_mc.reset();
    }

    main_class.einstellungen();
    // The game-centre view is shown only outside the test phase, and only when it exists.
    if (!main_class.layout().testphase && main_class.game_center) {
        main_class.game_center->setVisible(true);
        main_class.game_center->game_center_on(main_class.spiel_score);
    }
    if (TextField* b = best_txt()) b->setText(std::to_string(main_class.best_score));
    if (MovieClip* o = neustart_btn()) o->setVisible(true);
}

void Spiel::spiel_ist_aus() {
    screen_vorbereiten();
    if (MovieClip* p = pause_btn()) p->gotoAndStop(3);
    // Only the first reason listed for the current theme is used; with no TextXML or no reasons it
    // is empty.
    std::vector<std::string> reasons = textXML ? textXML->getBeruendung(thema_dran) : std::vector<std::string>{};
    const std::string beg = reasons.empty() ? "" : reasons[0];
    trace("BEGRUENDUNG: " + beg);
    writeExplanation(beg);
    // The back button is raised after the overlay, so it ends up above it.
    if (MovieClip* o = neustart_btn()) setChildIndex(o, numChildren() - 1);
    if (MovieClip* b = back_btn()) setChildIndex(b, numChildren() - 1);
    TweenMax::delayedCall(1.0, bind(this, &Spiel::neustart_wieder_aktiv));
}

void Spiel::writeExplanation(const std::string& beg) {
    Explanation section = explanationFor(main_class.sprache_nr);
    // The overlay frame depends on the language and on whether the round timed out. Without a
    // frame or an explanation section, nothing is written.
    const std::optional<int> frame = Sprache::restartFrame(main_class.sprache_nr, but_wertung.empty());
    if (!section || !frame) return;  // no explanation in this language: the overlay keeps its artwork

    GameOver e;
    e.timedOut = but_wertung.empty();
    e.kind = cardKind(bild_ist);
    e.cardTrue = antwort_ist == "true";
    // On a timeout this is true, because only the "no" verdict text makes it false.
    e.saidYes = but_wertung != text("ist_falsch");
    e.but_wertung = but_wertung;
    e.ergebniss = ergebniss;
    e.antwort_text = antwort_text;
    e.artikel_ist = artikel_ist;
    e.bild_ist = bild_ist;
    e.fragen_txt = fragen_txt;
    e.beg = beg;
    e.thema_dran = thema_dran;
    if (textXML) {
        e.zahl_name = textXML->get_zahlname(thema_dran, antwort_dran);
        e.en_name = textXML->get_en_bildname(thema_dran, antwort_dran);
    }
    e.text = [this](const std::string& key) { return text(key); };

    MovieClip* overlay = neustart_btn();
    // The frame is set before the text field is looked up.
    if (overlay) overlay->gotoAndStop(*frame);
    const std::string explanation = explain(section, e);
    // explain may rewrite the verdict and result in e; they are copied back so later code sees
    // them.
    but_wertung = e.but_wertung;
    ergebniss = e.ergebniss;
    // The field belongs to the frame just chosen.
    if (TextField* t = overlay ? overlay->child<TextField>("frage_txt") : nullptr) t->setText(explanation);
}

} // namespace vimo
