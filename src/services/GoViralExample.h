#pragma once
// The share menu: sends a picture of the best score with a text to social services.
// One instance for the whole run, shown by Main::viral_an and hidden by its back button.
#include <memory>
#include <string>

#include "platform/MovieClip.h"

namespace vimo {

class Main;

class GoViralExample : public MovieClip {
public:
    explicit GoViralExample(Main& main);
    std::string className() const override { return "GoViralExample"; }

    MovieClip* text_mc() const { return child<MovieClip>("text_mc"); }
    MovieClip* monster_mc() const { return child<MovieClip>("monster_mc"); }
    Main& main_class;
    std::shared_ptr<MovieClip> foto;

    void viral_sprache();
    void init();
    void showMainUI();
    void navi(MouseEvent& e);
    void was_tun(const std::string& name);
    void frame1() { stop(); }

private:
    void shareUnavailable(const std::string& what);
    void clearStatus(bool both);
};

} // namespace vimo
