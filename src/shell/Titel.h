#pragma once
// The title screen: subtitle, captions and best score in the current language, and the
// play, info and share buttons. A new instance is built for every visit.
#include <string>

#include "platform/MovieClip.h"
#include "platform/TextField.h"

namespace vimo {

class Main;

class Titel : public MovieClip {
public:
    explicit Titel(Main& main);
    std::string className() const override { return "Titel"; }

    // Named children of the artwork, looked up at use.
    MovieClip* beat_mc() const { return child<MovieClip>("beat_mc"); }
    TextField* best_txt() const { return child<TextField>("best_txt"); }
    MovieClip* vimo_mc() const { return child<MovieClip>("vimo_mc"); }
    MovieClip* info_btn() const { return child<MovieClip>("info_btn"); }
    MovieClip* leader_btn() const { return child<MovieClip>("leader_btn"); }
    MovieClip* monster_mc() const { return child<MovieClip>("monster_mc"); }
    MovieClip* play_btn() const { return child<MovieClip>("play_btn"); }
    MovieClip* play_mc() const { return child<MovieClip>("play_mc"); }
    MovieClip* share_btn() const { return child<MovieClip>("share_btn"); }
    MovieClip* subhead_mc() const { return child<MovieClip>("subhead_mc"); }
    Main& main_class;

    void onAddedToStage(Event& e);
    void onRemovedFromStage(Event& e);
    void but_click(MouseEvent& e);
    void blende_weg();
    void frame1();
};

} // namespace vimo
