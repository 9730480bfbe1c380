#pragma once
// Timeline clips. Frames are 1-based; addFrameScript takes 0-based indices.
// - A new clip plays from frame 1; its frame-1 script runs before its first advance.
// - gotoAndStop is synchronous: the new frame's instances exist when it returns.
// - The frame script decides about playing: gotoAndStop / gotoAndPlay set the playing flag
//   before the new frame's script runs, so a stop() or play() in that script has the last word.
// - An out-of-range frame or unknown label is logged (naming the call) and changes nothing.
// - An instance spanning several frames stays the same object; code-added children
//   stay above the artwork; code-set transforms of timeline instances are kept.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Sprite.h"
#include "platform/Symbol.h"

namespace vimo {

class MovieClip : public Sprite {
public:
    MovieClip();                                        // no artwork, one frame
    explicit MovieClip(const std::string& symbolName);  // artwork from the library
    explicit MovieClip(std::shared_ptr<const SymbolDef> def);
    std::string className() const override { return symbolClass_.empty() ? "MovieClip" : symbolClass_; }
    MovieClip* asMovieClip() override { return this; }

    int currentFrame() const { return current_; }
    int totalFrames() const { return def_ ? def_->totalFrames : 1; }
    std::string currentLabel() const;  // label at or before the current frame, "" if none
    std::vector<FrameLabel> currentLabels() const;
    int frameOfLabel(const std::string& label) const;  // 0 when unknown
    bool isPlaying() const { return playing_; }

    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    void gotoAndStop(int frame);
    void gotoAndStop(const std::string& label);
    void gotoAndPlay(int frame);
    void gotoAndPlay(const std::string& label);
    void nextFrame() { gotoAndStop(current_ + 1); }
    void prevFrame() { gotoAndStop(current_ - 1); }

    // Replaces the scripts of the given frames: addFrameScript({{0, f0}, {14, f14}}).
    void addFrameScript(std::initializer_list<std::pair<int, std::function<void()>>> scripts);

    bool enabled() const { return enabled_; }
    void setEnabled(bool v) { enabled_ = v; }  // stored only; input ignores it

    const SymbolDef* symbol() const { return def_.get(); }

    // Frame loop: runs the pending frame-1 script, or advances a playing clip one frame.
    void advanceTimeline();

protected:
    void setSymbolClass(const std::string& n) { symbolClass_ = n; }

private:
    void init(std::shared_ptr<const SymbolDef> def);
    bool goTo(int frame, bool play, const char* call);  // false (nothing changes) when out of range
    void buildFrame(int frame);
    void runFrameScript(int frame);
    DisplayObjectPtr createInstance(const ChildDef& cd);

    std::shared_ptr<const SymbolDef> def_;
    std::string symbolClass_;
    int current_ = 1;
    bool playing_ = true;
    bool freshScriptPending_ = true;
    bool enabled_ = true;
    std::map<int, std::function<void()>> scripts_;  // by 1-based frame
    std::vector<std::weak_ptr<DisplayObject>> instances_;  // per ChildDef
    std::vector<bool> placed_;  // the ChildDef's instance was placed in its current span
};

// Creates a display object for a symbol: its registered class if any, else a plain clip.
DisplayObjectPtr createSymbolInstance(const std::string& symbolName);

} // namespace vimo
