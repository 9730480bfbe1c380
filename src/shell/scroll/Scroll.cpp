/*
 * Builds the scroller's display tree when it enters the stage and tears it down when it leaves.
 * Options go through setters that record each change in an ordered name-value bag. start swaps the
 * added-to-stage listener for the removed one, creates the mask holder, puts the content holder
 * and BlitMask under it, and sizes everything through onResize. finish does the reverse swap and
 * releases the mask, background and holders, but keeps the content object. importProp sends each
 * bag entry down the virtual applyProp chain, so subclasses handle their own names first.
 */
#include "shell/scroll/Scroll.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Stage.h"
#include "shell/scroll/ScrollEvent.h"

namespace vimo {

void PropertyBag::set(const std::string& name, PropValue v) {
    // A linear search overwrites an existing name in place, so a rewrite keeps the name's
    // first-write position.
    for (auto& e : entries_)
        if (e.first == name) { e.second = std::move(v); return; }
    entries_.emplace_back(name, std::move(v));
}

const PropValue* PropertyBag::get(const std::string& name) const {
    for (const auto& e : entries_)
        if (e.first == name) return &e.second;
    return nullptr;
}

std::vector<std::string> PropertyBag::names() const {
    std::vector<std::string> out;
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
}

double propNumber(const std::string& name, const PropValue& v) {
    // Only the exact variant alternative is accepted; there is no conversion, so true given for a
    // number throws.
    if (auto* d = std::get_if<double>(&v)) return *d;
    throw std::invalid_argument("Property " + name + ": a number was expected");
}
bool propBool(const std::string& name, const PropValue& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    throw std::invalid_argument("Property " + name + ": a Boolean was expected");
}
const std::string& propString(const std::string& name, const PropValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    throw std::invalid_argument("Property " + name + ": a String was expected");
}

Scroll::Scroll() {
    addEventListener(Event::ADDED_TO_STAGE, listener(this, &Scroll::onAddedToStage), false, 0, true);
    addEventListener(Event::REMOVED_FROM_STAGE, listener(this, &Scroll::onRemovedFromStage), false, 0, true);
    // Starting the logical size at the mask size makes width() and height() answer the window size
    // from construction on.
    _width = _maskWidth;
    _height = _maskHeight;
}

Scroll::~Scroll() {
    if (_mask) _mask->dispose();
}

void Scroll::start(Event*) {
    // After this swap, leaving the stage runs finish, and finish swaps back so the next entry runs
    // start again.
    removeEventListener(Event::ADDED_TO_STAGE, listener(this, &Scroll::onAddedToStage));
    addEventListener(Event::REMOVED_FROM_STAGE, listener(this, &Scroll::onRemovedFromStage), false, 0, true);
    // The mask holder is created only when missing, so a repeated start reuses it.
    if (!_maskHolder) {
        _maskHolder = std::make_shared<Sprite>();
        addChild(_maskHolder);
    }
    // holdContent attaches the content only when the stage and mask holder exist, so it must run
    // after the holder is made. With no content set it installs an empty Sprite.
    holdContent(_maskContent);
    setContentBg();
    onResize();
}

void Scroll::finish(Event*) {
    removeEventListener(Event::REMOVED_FROM_STAGE, listener(this, &Scroll::onRemovedFromStage));
    addEventListener(Event::ADDED_TO_STAGE, listener(this, &Scroll::onAddedToStage), false, 0, true);
    if (_mask) {
        _mask->dispose();
        _mask.reset();
    }
    if (_contentBg) {
        _contentBg->graphics().clear();
        if (_maskHolder) _maskHolder->removeChild(_contentBg.get());
        _contentBg.reset();
    }
    if (_maskContentHolder) {
        // The content stays with the scroller; only the holder goes.
        if (_maskContent && _maskContent->parent() == _maskContentHolder.get())
            _maskContentHolder->removeChild(_maskContent.get());
        if (_maskHolder) _maskHolder->removeChild(_maskContentHolder.get());
        _maskContentHolder.reset();
    }
    if (_maskHolder) {
        removeChild(_maskHolder.get());
        _maskHolder.reset();
    }
}

void Scroll::holdContent(DisplayObjectPtr content) {
    if (!content) content = std::make_shared<Sprite>();
    // Replaced content is detached only if it is still a child of our holder; content the caller
    // has reparented is left where it is.
    if (_maskContent && _maskContent != content) {
        if (stage() && _maskContentHolder && _maskContent->parent() == _maskContentHolder.get())
            _maskContentHolder->removeChild(_maskContent.get());
        _maskContent.reset();
    }
    _maskContent = content;
    // Off the stage only _maskContent is stored; the holder and mask are built by the next start.
    if (stage() && _maskHolder) {
        if (!_maskContentHolder) {
            _maskContentHolder = std::make_shared<Sprite>();
            _maskHolder->addChild(_maskContentHolder);
            // The mask is made only once the content holder exists, because setMask targets that
            // holder.
            setMask();
        }
        if (_maskContent->parent() != _maskContentHolder.get()) _maskContentHolder->addChild(_maskContent);
    }
}

void Scroll::setMask() {
    // The initial 100 by 100 size is replaced by the mask size when start calls onResize.
    if (!_mask) _mask = std::make_shared<BlitMask>(nullptr, 0, 0, 100, 100, false, false, 0, false);
    if (_mask && _maskContentHolder) {
        _mask->setTarget(_maskContentHolder);
        _mask->setX(0);
        _mask->setY(0);
        // Only STRONG turns bitmap mode on here. NORMAL is switched on during drags by
        // TouchScroll, while WEAK and unknown modes stay live.
        _mask->setBitmapMode(_bitmapMode == ScrollConst::STRONG);
        _mask->update(nullptr, false);
    }
}

void Scroll::setContentBg() {
    if (!_maskHolder) return;
    if (_enableVirtualBg) {
        if (!_contentBg) {
            _contentBg = std::make_shared<Sprite>();
            // Index 0 keeps the background below the content holder, so presses on empty parts of
            // the window still land in the mask holder.
            _maskHolder->addChildAt(_contentBg, 0);
        }
    } else if (_contentBg) {
        _contentBg->graphics().clear();
        _maskHolder->removeChild(_contentBg.get());
        _contentBg.reset();
    }
}

void Scroll::setDefaultObject(Sprite& target, uint32_t color, double alpha, double width, double height) {
    Graphics& g = target.graphics();
    g.clear();
    g.beginFill(color, alpha);
    g.drawRect(0, 0, width, height);
    g.endFill();
}

void Scroll::onResize() {
    MySprite::onResize();
    if (_mask) {
        _mask->setWidth(_maskWidth);
        _mask->setHeight(_maskHeight);
        _mask->update(nullptr, false);
    }
    // The background is redrawn as a fully transparent white rectangle of the window size.
    if (_contentBg) setDefaultObject(*_contentBg, 0xFFFFFF, 0, _maskWidth, _maskHeight);
}

void Scroll::maskUpdate() {
    if (_mask) _mask->update(nullptr, false);
}

void Scroll::setMaskWidth(double v) {
    // The early return compares the unclamped value. A value below 20 therefore passes it every
    // time: setting 5 twice records 20 and dispatches both times.
    if (v == _maskWidth) return;
    _maskWidth = std::max(v, ScrollConst::MASK_MIN_WIDTH);
    _width = _maskWidth;
    record("maskWidth", _maskWidth);
    // Off the stage the size is only stored, and start's onResize applies it later; the event is
    // dispatched either way.
    if (stage()) onResize();
    ScrollEvent e(ScrollEvent::MASK_WIDTH);
    dispatchEvent(e);
}

void Scroll::setMaskHeight(double v) {
    if (v == _maskHeight) return;
    _maskHeight = std::max(v, ScrollConst::MASK_MIN_HEIGHT);
    _height = _maskHeight;
    record("maskHeight", _maskHeight);
    if (stage()) onResize();
    ScrollEvent e(ScrollEvent::MASK_HEIGHT);
    dispatchEvent(e);
}

void Scroll::setMaskContent(DisplayObjectPtr content) {
    // nullptr always passes this check, so each nullptr set installs a new empty Sprite.
    if (content && content == _maskContent) return;
    holdContent(std::move(content));
    if (stage()) onResize();
}

void Scroll::setEnableVirtualBg(bool v) {
    if (v == _enableVirtualBg) return;
    _enableVirtualBg = v;
    record("enableVirtualBg", v);
    if (stage()) {
        setContentBg();
        // onResize is not called here, so the new background is drawn directly.
        if (_contentBg) setDefaultObject(*_contentBg, 0xFFFFFF, 0, _maskWidth, _maskHeight);
    }
}

void Scroll::setBitmapMode(const std::string& v) {
    if (v == _bitmapMode) return;
    _bitmapMode = v;
    record("bitmapMode", v);
    // Off the stage the mode is only stored; setMask reads it when start creates the mask.
    if (stage() && _mask) _mask->setBitmapMode(v == ScrollConst::STRONG);
}

bool Scroll::applyProp(const std::string& name, const PropValue& v) {
    // Each known name goes through its setter, so imported values get the same clamping, recording
    // and events as direct calls.
    if (name == "maskWidth") setMaskWidth(propNumber(name, v));
    else if (name == "maskHeight") setMaskHeight(propNumber(name, v));
    else if (name == "enableVirtualBg") setEnableVirtualBg(propBool(name, v));
    else if (name == "bitmapMode") setBitmapMode(propString(name, v));
    else return false;
    return true;
}

void Scroll::importProp(const PropertyBag& bag) {
    // Copy first: importing our own bag must not walk a list that the setters change.
    std::vector<std::pair<std::string, PropValue>> entries(bag.begin(), bag.end());
    for (const auto& [name, value] : entries)
        if (!applyProp(name, value)) throw std::invalid_argument("Property " + name + " not found on " + className());
}

} // namespace vimo
