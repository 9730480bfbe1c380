/*
 * Sets up the title screen when it reaches the stage: the layout frame, captions and best score,
 * the title music and the game center, then clears the fade after 0.3 seconds. Button presses play
 * a click and hand play, info and share to Main.
 */
#include "shell/Titel.h"

#include "platform/Log.h"
#include "services/GameCenterExample.h"
#include "shell/Main.h"
#include "shell/Sound_Klasse.h"
#include "shell/Sprache.h"
#include "tween/TweenMax.h"

namespace vimo {

Titel::Titel(Main& main) : MovieClip("Titel"), main_class(main) {
    // The first frame's script stops the timeline, so the clip rests there until onAddedToStage
    // picks a frame.
    addFrameScript({{0, [this] { frame1(); }}});
    addEventListener(Event::ADDED_TO_STAGE, listener(this, &Titel::onAddedToStage));
}

void Titel::frame1() { stop(); }

void Titel::onAddedToStage(Event& e) {
    e.stopImmediatePropagation();
    // Removed on first use, so the setup runs once per instance.
    removeEventListener(Event::ADDED_TO_STAGE, listener(this, &Titel::onAddedToStage));
    gotoAndStop(main_class.layout().frame());
    for (MovieClip* caption : {beat_mc(), play_mc(), subhead_mc()})
        if (caption) caption->gotoAndStop(Sprache::frame(main_class.sprache_nr));
    if (TextField* t = best_txt()) t->setText(std::to_string(main_class.best_score));
    addEventListener(Event::REMOVED_FROM_STAGE, listener(this, &Titel::onRemovedFromStage));
    for (MovieClip* b : {play_btn(), info_btn(), share_btn()})
        if (b) b->addEventListener(MouseEvent::MOUSE_DOWN, listener(this, &Titel::but_click), false, 0, true);
    // If "sound_loop" already plays, this restarts nothing, since sound_loop_ab ignores its
    // current name.
    main_class.sound_klasse->sound_loop_ab("sound_loop", true, 1, false);
    main_class.game_center->setVisible(true);
    main_class.game_center->game_center_on(main_class.best_score);
    TweenMax::delayedCall(0.3, bind(this, &Titel::blende_weg));
}

void Titel::onRemovedFromStage(Event& e) {
    e.stopImmediatePropagation();
    removeEventListener(Event::REMOVED_FROM_STAGE, listener(this, &Titel::onRemovedFromStage));
    for (MovieClip* b : {play_btn(), info_btn(), share_btn()})
        if (b) b->removeEventListener(MouseEvent::MOUSE_DOWN, listener(this, &Titel::but_click));
}

void Titel::but_click(MouseEvent& e) {
    e.stopImmediatePropagation();
    main_class.sound_klasse->sound_ab("sound_button", 1);
    auto* button = dynamic_cast<DisplayObject*>(e.currentTarget());
    const std::string name = button ? button->name() : "";
    if (name == "info_btn") {
        main_class.play_info();
    } else if (name == "play_btn") {
        trace("1PLay");
        // Play starts the game only once xml_spielbereit is set; before that, notfall runs
        // instead.
        if (main_class.xml_spielbereit) {
            trace("P3Lay");
            main_class.play_game();
        } else {
            trace("4PLay");
            main_class.notfall();
        }
    } else if (name == "share_btn") {
        main_class.viral_an();
    }
}

void Titel::blende_weg() { main_class.blende_weg("titel"); }

} // namespace vimo
