#pragma once
// A view of an extension drawn over the whole window, above every screen and panel of the
// game (the leaderboard view, the rating prompt). It dims the window, lays its artwork
// out for the window's shape ("phone" or "tablet" frame of its symbol, scaled to fit and
// centred) and keeps every press from reaching what lies below.
#include <functional>
#include <memory>
#include <string>

#include "platform/MovieClip.h"

namespace vimo {

class Runtime;
class Stage;
class KeyboardEvent;
class TextField;
namespace render {
class SoonShown;
}

class Overlay : public MovieClip {
public:
    // Sizes of the two layouts in the symbol's own pixels.
    static constexpr double kWidth = 768;
    static constexpr double kTabletHeight = 1024;
    static constexpr double kPhoneHeight = 1363;

    // Goes to the layout of the current stage's window at once, so that subclasses fill
    // the children of that layout.
    explicit Overlay(const std::string& symbol);
    ~Overlay() override;
    const std::string& layout() const { return layout_; }

    // Lays the view out for the stage's window and puts it on top of everything.
    void showOn(Stage& stage);
    // The same a few frames later, once the screen renderer has made its art ahead, so that the
    // frame that shows it does not make it; only if `wanted` still holds then.
    void showSoonOn(Stage& stage, std::function<bool()> wanted);
    // Takes it off the stage (or calls off showing it soon).
    void hide();
    bool shown() const { return stage() != nullptr; }
    // Shown, or about to be.
    bool showing() const { return shown() || hook_ != 0; }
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
    void place(Stage& stage);
    void stopWaiting();
    std::string layout_;
    int hook_ = 0;  // the frame hook that shows it soon
    int waited_ = 0;  // frames it has waited for its art
    Runtime* hookRt_ = nullptr;  // whose frames it waits, while hookRun_ lives
    std::weak_ptr<char> hookRun_;
    std::shared_ptr<render::SoonShown> soon_;
    Stage* keyStage_ = nullptr;
};

} // namespace vimo
