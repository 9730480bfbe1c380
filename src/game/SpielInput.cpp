// The player's verdict: taps on the yes and no buttons, swipes anywhere on the screen,
// judging against the card, and the monster's reactions and idle mouth.
#include <cmath>
#include <cstdlib>

#include "game/QuizTweens.h"
#include "game/Spiel.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "shell/Main.h"
#include "shell/Sound_Klasse.h"
#include "tween/TweenMax.h"

namespace vimo {

namespace {
// Truncates toward zero: 3.7 gives 3 and -3.7 gives -3.
int whole(double v) { return static_cast<int>(std::trunc(v)); }
} // namespace

using quiz::tween;
using quiz::toAlpha;
using quiz::toLabel;
using quiz::toScaleY;

// ---- taps ----

void Spiel::but_press(MouseEvent& e) {
    // Stops any further listeners of this press, including others on the same target.
    e.stopImmediatePropagation();
    startbutx = whole(mouseX());
    startbuty = whole(mouseY());
    // Marks a button press in progress; box_move copies this into slidebremse, so a swipe begun on
    // a button is not judged as a swipe.
    buttouch = true;
}

void Spiel::but_up(MouseEvent& e) {
    e.stopImmediatePropagation();
    auto* button = dynamic_cast<DisplayObject*>(e.currentTarget());
    const std::string name = button ? button->name() : "";
    endbutx = whole(mouseX());
    endbuty = whole(mouseY());
    diffbutx = std::abs(startbutx - endbutx);
    diffbuty = std::abs(startbuty - endbuty);
    // A tap counts only if the finger moved less than buttoleranz (20) on both axes. From
    // (100,200) to (112,218) the differences are 12 and 18, so it is judged. To (125,200) the
    // difference is 25, so it is dropped.
    if (diffbuty < buttoleranz && diffbutx < buttoleranz) werten(name);
    else trace("##### zu arg verrutscht");
    buttouch = false;
}

// ---- swipes ----

void Spiel::box_down(TouchEvent& e) {
    e.stopImmediatePropagation();
    int x = whole(e.localX());
    // Three start values: startx moves at each turn, startx_alt holds the previous sample, and
    // starttouchx stays fixed for the total-travel check.
    startx = startx_alt = starttouchx = x;
    richtung_ist = "";
    // A button press that ended off its button is forgotten with the next touch.
    if (slidebremse) buttouch = false;
    slidebremse = false;
}

void Spiel::box_move(TouchEvent& e) {
    e.stopImmediatePropagation();
    int x = whole(e.localX());
    // While a button press is in progress, the gesture is marked so that box_up ignores it as a
    // swipe.
    slidebremse = buttouch;
    if (x > startx_alt) richtung_ist = "nach_rechts";
    else if (x < startx_alt) richtung_ist = "nach_links";
    // The direction is measured from the first sample after each turn.
    if (richtung_ist != richtung_alt) startx = x;
    richtung_alt = richtung_ist;
    startx_alt = x;
}

void Spiel::box_up(TouchEvent& e) {
    e.stopImmediatePropagation();
    endx = endtouchx = whole(e.localX());
    difftouchx = std::abs(starttouchx - endtouchx);
    richtung = "";
    // The total travel from where the touch began must exceed touchtoleranz (15 px), or nothing is
    // judged.
    if (difftouchx <= touchtoleranz) {
        trace("##### zu WENIG verrutscht");
        return;
    }
    if (slidebremse) return;
    // The direction is taken from the last turn, not from where the touch began. An end exactly at
    // startx gives no verdict.
    if (endx > startx) richtung = "wahr_btn";
    else if (endx < startx) richtung = "falsch_btn";
    if (!richtung.empty()) werten(richtung);
}

// ---- judging ----

void Spiel::werten(std::string name) {
    // The touch state is reset on every call, even when no answer is allowed.
    buttouch = false;
    slidebremse = false;
    // Only one verdict per card: the first call, from a tap or a swipe, closes judging, and later
    // calls return here.
    if (!antwort_moeglich) return;
    antwort_moeglich = false;
    // The time bar, the tick sound and the idle mouth are stopped, so none of them act after the
    // verdict.
    TweenMax::killTweensOf(zeitanzeige());
    TweenMax::killTweensOf(bind(this, &Spiel::sound_toc));
    TweenMax::killTweensOf(bind(this, &Spiel::mund_master_ani));
    TweenMax::killTweensOf(bind(this, &Spiel::mund_ani_los, std::string()));
    TweenMax::killTweensOf(mund_mc());

    // Swipe mode swaps the meaning of the two names; any other name passes through unchanged.
    if (main_class.swipe) name = name == "wahr_btn" ? "falsch_btn" : name == "falsch_btn" ? "wahr_btn" : name;

    // A name other than the two button names leaves correct false, and the game ends.
    bool correct = false;
    if (name == "wahr_btn") {
        but_wertung = text("ist_richtig");
        if (antwort_ist == "true") correct = true;
        else ergebniss = text("aber_nicht");
    } else if (name == "falsch_btn") {
        but_wertung = text("ist_falsch");
        if (antwort_ist == "false") correct = true;
        else ergebniss = text("aber_doch");
    }

    if (correct) {
        // The card leaves toward the side of the gesture; the monster looks after it.
        const bool toRight = (name == "wahr_btn") != main_class.swipe;
        if (antwort_mc) {
            TweenVars fly;
            fly.x = antwort_mc->x() + (toRight ? 1000 : -1000);
            // The next card comes only after the card has left, through level_up.
            fly.onComplete = bind(this, &Spiel::level_up);
            TweenMax::to(antwort_mc.get(), 0.3, fly);
        }
        MovieClip* monster = monster_mc();
        if (monster) {
            TweenVars turn;
            turn.scaleX = toRight ? -1 : 1;
            TweenMax::to(monster, 0, turn);
        }
        tween(monster, 0.2, toScaleY(1.1, &Elastic::easeOut));
        tween(monster, 0.1, toScaleY(1, &Elastic::easeOut, 0.2));

        tween(moma_mc(), 0, toLabel("normal"));
        if (MovieClip* face = moma_mc())
            for (const char* part : {"mund_mc", "augen_mc", "nase_mc"}) tween(face->child<MovieClip>(part), 0, toAlpha(1));

        MovieClip* mouth = mund_mc();
        if (name == "wahr_btn") {
            tween(mouth, 0, toLabel("mund_zu"));
            tween(mouth, 0.1, toLabel("mund_auf", &Linear::easeNone));
            tween(mouth, 0.2, toLabel("mund_zu", &Linear::easeNone, 0.2, bind(this, &Spiel::mund_master_ani)));
        } else {
            tween(mouth, 0, toLabel("mund_no"));
            tween(mouth, 0.3, toLabel("mund_no_ende"));
            tween(mouth, 0.05, toLabel("mund_no", nullptr, 0.35));
            tween(mouth, 0, toLabel("mund_zu", nullptr, 0.4, bind(this, &Spiel::mund_master_ani)));
        }

        main_class.spiel_score += 1;
        zufall = variant(4);
        sound_name = (name == "wahr_btn" ? "sound_ja_" : "sound_nein_") + std::to_string(zufall);
        main_class.sound_klasse->sound_ab(sound_name, 1);
        main_class.sound_klasse->sound_ab("sound_wusch", 1);
    } else {
        spiel_ist_aus();
    }

    // During a record run, the best field shows the running score; best_score itself is not
    // changed here.
    if (main_class.best_score < main_class.spiel_score)
        if (TextField* b = best_txt()) b->setText(std::to_string(main_class.spiel_score));
    // The score field is refreshed on both paths, including after game over.
    if (TextField* s = score_txt()) s->setText(std::to_string(main_class.spiel_score));
}

// ---- the idle mouth ----

void Spiel::mund_master_ani() {
    // One step of an endless loop: close the mouth, pick one of four labels, and after 2 s plus
    // four times a random draw run mund_ani_los. Its last tween calls this method again, so the
    // loop runs until werten stops it.
    tween(mund_mc(), 0, toLabel("mund_zu"));
    double r1 = mathRandom();
    zufall = variant(4);
    static const char* const labels[] = {"mund_zunge", "mund_baeh", "mund_spitz", "mund_mampf"};
    // variant(4) gives 1..4, which maps to the indices 0..3.
    std::string label = labels[(zufall - 1) % 4];
    TweenMax::delayedCall(2 + 4 * r1, bind(this, &Spiel::mund_ani_los, label));
}

void Spiel::mund_ani_los(std::string label) {
    MovieClip* monster = monster_mc();
    tween(monster, 0, toScaleY(1.1, &Elastic::easeOut));
    tween(monster, 1.0, toScaleY(1, &Elastic::easeOut));
    MovieClip* mouth = mund_mc();
    tween(mouth, 0, toLabel(label));
    tween(mouth, 1.3, toLabel(label + "_ende", &Linear::easeNone, 0.1));
    // The closing tween's callback starts the next idle round.
    tween(mouth, 0, toLabel("mund_zu", nullptr, 1.6, bind(this, &Spiel::mund_master_ani)));
}

} // namespace vimo
