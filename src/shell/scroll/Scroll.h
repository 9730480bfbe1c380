#pragma once
// Scroll container: shows the content through a window (the mask) and keeps the
// display tree for it while on the stage:
//   scroller
//     mask holder (Sprite at 0, 0; carries the clip rectangle of the BlitMask)
//       virtual background (alpha 0 rectangle of the mask size; catches presses)
//       content holder (moves: its x/y are the scroll offsets)
//         content
// Off the stage only the content and the options are kept; the tree is rebuilt on
// the next added-to-stage. Every option setter given the current value does nothing;
// a change is recorded under the option's name in the ordered property bag.
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "shell/scroll/MySprite.h"
#include "shell/scroll/ScrollConst.h"
#include "tween/BlitMask.h"

namespace vimo {

using PropValue = std::variant<bool, double, std::string>;

// Name → value in first-write order; a rewrite keeps the name's place.
class PropertyBag {
public:
    void set(const std::string& name, PropValue v);
    const PropValue* get(const std::string& name) const;
    std::vector<std::string> names() const;
    size_t size() const { return entries_.size(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<std::pair<std::string, PropValue>> entries_;
};

class Scroll : public MySprite {
public:
    Scroll();
    ~Scroll() override;
    std::string className() const override { return "Scroll"; }

    void onResize() override;
    // Stage entry and exit (also callable directly with nullptr).
    virtual void start(Event* e);
    virtual void finish(Event* e);

    // The window size: width/height are the mask size.
    void setWidth(double w) override { setMaskWidth(w); }
    void setHeight(double h) override { setMaskHeight(h); }
    double maskWidth() const { return _maskWidth; }
    double maskHeight() const { return _maskHeight; }
    // Raised to at least 20; dispatches "myMaskWidth" / "myMaskHeight" when changed.
    void setMaskWidth(double v);
    void setMaskHeight(double v);
    // The scrolled content; nullptr stands for an empty Sprite. Not recorded in the bag.
    const DisplayObjectPtr& maskContent() const { return _maskContent; }
    void setMaskContent(DisplayObjectPtr content);
    // The invisible background that catches presses anywhere inside the window.
    bool enableVirtualBg() const { return _enableVirtualBg; }
    void setEnableVirtualBg(bool v);
    // ScrollConst::STRONG, NORMAL or WEAK (anything else acts as WEAK).
    const std::string& bitmapMode() const { return _bitmapMode; }
    void setBitmapMode(const std::string& v);

    Sprite* contentBg() const { return _contentBg.get(); }
    Sprite* maskContentHolder() const { return _maskContentHolder.get(); }
    Sprite* maskHolder() const { return _maskHolder.get(); }
    BlitMask* mask() const { return _mask.get(); }

    // The property bag itself, and the assignment of another bag through the setters.
    // An unknown name or a value of the wrong kind throws std::invalid_argument;
    // the names applied before it stay applied.
    const PropertyBag& exportProp() const { return _propSaver; }
    void importProp(const PropertyBag& bag);

protected:
    // One named option from importProp; false when this layer does not know the name.
    virtual bool applyProp(const std::string& name, const PropValue& v);
    void record(const std::string& name, PropValue v) { _propSaver.set(name, std::move(v)); }
    double contentWidth() const { return _maskContent ? _maskContent->width() : 0; }
    double contentHeight() const { return _maskContent ? _maskContent->height() : 0; }
    void maskUpdate();  // onUpdate of the tweens that move the holder

    PropertyBag _propSaver;
    std::shared_ptr<Sprite> _maskHolder;
    std::shared_ptr<BlitMask> _mask;
    std::shared_ptr<Sprite> _contentBg;
    std::shared_ptr<Sprite> _maskContentHolder;
    double _maskWidth = 100;
    double _maskHeight = 100;
    DisplayObjectPtr _maskContent;
    std::string _bitmapMode = ScrollConst::WEAK;

private:
    void onAddedToStage(Event& e) { start(&e); }
    void onRemovedFromStage(Event& e) { finish(&e); }
    void holdContent(DisplayObjectPtr content);
    void setMask();
    void setContentBg();
    static void setDefaultObject(Sprite& target, uint32_t color, double alpha, double width, double height);

    bool _enableVirtualBg = true;
};

// Typed reads of a bag value; throw std::invalid_argument naming the option.
double propNumber(const std::string& name, const PropValue& v);
bool propBool(const std::string& name, const PropValue& v);
const std::string& propString(const std::string& name, const PropValue& v);

} // namespace vimo
