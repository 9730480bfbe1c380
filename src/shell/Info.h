#pragma once
// The info and settings screen: back button, music and effects switches, and the
// settings page shown through the touch scroller. A page button acts when the finger
// lifts after moving the page by less than the tap tolerance.
#include <memory>
#include <string>

#include "platform/MovieClip.h"
#include "shell/scroll/TouchScroll.h"

namespace vimo {

class Main;

// The settings page: one frame per language number.
class Bild : public MovieClip {
public:
    Bild();
    std::string className() const override { return "Bild"; }
    void frame1() { stop(); }
};

class Info : public MovieClip, public TouchScrollOwner {
public:
    explicit Info(Main& main);
    std::string className() const override { return "Info"; }

    MovieClip* back_btn() const { return child<MovieClip>("back_btn"); }
    MovieClip* vimo_mc() const { return child<MovieClip>("vimo_mc"); }
    MovieClip* fx_btn() const { return child<MovieClip>("fx_btn"); }
    MovieClip* sound_btn() const { return child<MovieClip>("sound_btn"); }

    Main& main_class;
    std::shared_ptr<TouchScroll> _scroller;
    std::shared_ptr<Bild> _content;
    int slide_tolleranz = 15;

    void onAddedToStage(Event& e);
    void onRemovedFromStage(Event& e);
    void setScroller();
    void mouse_up(const std::string& name) override;
    void but_click(MouseEvent& e);
    void blende_weg();
    void frame1() { stop(); }

    // A named child anywhere in the page (some buttons sit inside clips of the page).
    MovieClip* page(const std::string& name) const;

private:
    void setSelector(const char* selector, int frame);
    void openLink(const std::string& url, bool blockFirst);
};

} // namespace vimo
