#pragma once
// A view of an extension drawn over the whole window, above every screen and panel of the
// game (the leaderboard view, the rating prompt). It dims the window, lays its artwork
// out for the window's shape ("phone" or "tablet" frame of its symbol, scaled to fit and
// centred) and keeps every press from reaching what lies below.
#include <string>

#include "platform/MovieClip.h"

namespace vimo {

class Stage;
class KeyboardEvent;
class TextField;

class Overlay : public MovieClip {
public:
    // Sizes of the two layouts in the symbol's own pixels.
    static constexpr double kWidth = 768;
    static constexpr double kTabletHeight = 1024;
    static constexpr double kPhoneHeight = 1363;

    // Goes to the layout of the current stage's window at once, so that subclasses fill
    // the children of that layout.
    explicit Overlay(const std::string& symbol);
    const std::string& layout() const { return layout_; }

    // Lays the view out for the stage's window and puts it on top of everything.
    void showOn(Stage& stage);
    // Takes it off the stage.
    void hide();
    bool shown() const { return stage() != nullptr; }
    // "phone" for tall windows, else "tablet".
    static std::string layoutFor(double windowWidth, double windowHeight);

protected:
    // Once, after the text is set: shrinks the field's font until the text fits its box (not
    // below `minSize`) and centres the text vertically in the box.
    static void fitText(TextField* field, double minSize);
    // Escape pressed while this view is the topmost one.
    virtual void escapePressed() {}

private:
    void onKey(KeyboardEvent& e);
    void onPointer(Event& e);
    std::string layout_;
    Stage* keyStage_ = nullptr;
};

} // namespace vimo
