/*
 * Plays timeline clips. A symbol definition lists child instances with frame spans, and buildFrame
 * creates, places or removes them to match a frame, while goTo and advanceTimeline move the
 * playhead and run that frame's script. A new clip builds frame 1 during construction but holds
 * its frame-1 script back until the first advanceTimeline call. instances_ and placed_ run
 * parallel to the definition's children and hold weak references, so code can remove or outlive an
 * instance. createSymbolInstance tries a registered class before plain library artwork.
 */
#include "platform/MovieClip.h"

#include "platform/ClassRegistry.h"
#include "platform/Log.h"
#include "platform/TextField.h"

namespace vimo {

MovieClip::MovieClip() = default;

MovieClip::MovieClip(const std::string& symbolName) {
    auto def = SymbolLibrary::global().find(symbolName);
    // A missing symbol still records the name as the class name, and init with null leaves the
    // clip at one empty frame.
    if (!def) trace("Library: no symbol '" + symbolName + "', the clip stays empty");
    symbolClass_ = symbolName;
    init(def);
}

MovieClip::MovieClip(std::shared_ptr<const SymbolDef> def) {
    if (def) symbolClass_ = def->name;
    init(std::move(def));
}

void MovieClip::init(std::shared_ptr<const SymbolDef> def) {
    def_ = std::move(def);
    if (!def_) return;
    instances_.resize(def_->children.size());
    placed_.assign(def_->children.size(), false);
    buildFrame(1);
}

std::string MovieClip::currentLabel() const {
    if (!def_) return "";
    std::string best;
    int bestFrame = 0;
    // Picks the label with the highest frame not past the playhead; on equal frames the later
    // entry wins. For example, labels a@1 and b@5 give b with current_ 7, and a with current_ 3.
    for (const auto& l : def_->labels)
        if (l.frame <= current_ && l.frame >= bestFrame) { best = l.name; bestFrame = l.frame; }
    return best;
}

std::vector<FrameLabel> MovieClip::currentLabels() const {
    return def_ ? def_->labels : std::vector<FrameLabel>{};
}

int MovieClip::frameOfLabel(const std::string& label) const {
    if (!def_) return 0;
    for (const auto& l : def_->labels)
        if (l.name == label) return l.frame;
    return 0;
}

void MovieClip::addFrameScript(std::initializer_list<std::pair<int, std::function<void()>>> scripts) {
    for (const auto& [index0, fn] : scripts) {
        // Index 0 maps to frame 1; an empty function removes that frame's script instead.
        if (fn) scripts_[index0 + 1] = fn;
        else scripts_.erase(index0 + 1);
    }
}

void MovieClip::runFrameScript(int frame) {
    auto it = scripts_.find(frame);
    if (it == scripts_.end()) return;
    // Calling through a copy keeps the running function alive when addFrameScript overwrites or
    // erases this entry during the call.
    auto fn = it->second;  // the script may replace itself
    guarded([&] { return "frame script " + std::to_string(frame) + " of " + debugName(); }, fn);
}

bool MovieClip::goTo(int frame, bool play, const char* call) {
    if (frame < 1 || frame > totalFrames()) {
        trace(std::string(call) + ": frame " + std::to_string(frame) + " out of range 1.." +
              std::to_string(totalFrames()) + " in " + debugName());
        return false;
    }
    // The frame's script has the last word on playing, so the flag is set before it runs;
    // the clip stays alive even if the script takes it off the list.
    auto self = weak_from_this().lock();
    playing_ = play;
    // Same frame: only the playing flag changes; nothing is rebuilt and the script does not run
    // again.
    if (frame == current_) return true;
    // A jump before the first advance cancels the deferred frame-1 script; the target frame's
    // script runs now instead.
    freshScriptPending_ = false;
    current_ = frame;
    buildFrame(frame);
    runFrameScript(frame);
    return true;
}

void MovieClip::gotoAndStop(int frame) { goTo(frame, false, "gotoAndStop"); }

void MovieClip::gotoAndStop(const std::string& label) {
    int f = frameOfLabel(label);
    if (f == 0) {
        trace("gotoAndStop: unknown label '" + label + "' in " + debugName());
        return;
    }
    gotoAndStop(f);
}

void MovieClip::gotoAndPlay(int frame) { goTo(frame, true, "gotoAndPlay"); }

void MovieClip::gotoAndPlay(const std::string& label) {
    int f = frameOfLabel(label);
    if (f == 0) {
        trace("gotoAndPlay: unknown label '" + label + "' in " + debugName());
        return;
    }
    gotoAndPlay(f);
}

void MovieClip::advanceTimeline() {
    auto self = weak_from_this().lock();
    // The first call only runs the held-back script of the current frame, without moving the
    // playhead.
    if (freshScriptPending_) {
        freshScriptPending_ = false;
        runFrameScript(current_);
        return;
    }
    if (!playing_ || totalFrames() <= 1) return;
    // Wraps from the last frame back to frame 1; with 10 frames, 10 becomes 1.
    int next = current_ >= totalFrames() ? 1 : current_ + 1;
    current_ = next;
    buildFrame(next);
    runFrameScript(next);
}

DisplayObjectPtr MovieClip::createInstance(const ChildDef& cd) {
    switch (cd.kind) {
    case ChildDef::Kind::Shape:
        return std::make_shared<Shape>(cd.art);
    case ChildDef::Kind::Text: {
        auto tf = std::make_shared<TextField>();
        if (cd.text) {
            tf->setDefaultTextFormat(cd.text->format);
            tf->setWidth(cd.text->width);
            tf->setHeight(cd.text->height);
            tf->setMultiline(cd.text->multiline);
            tf->setWordWrap(cd.text->wordWrap);
            tf->setSelectable(cd.text->selectable);
            tf->setText(cd.text->text);
        }
        return tf;
    }
    case ChildDef::Kind::Symbol:
        return createSymbolInstance(cd.symbolName);
    }
    return nullptr;
}

namespace {
void place(DisplayObject& d, const InstanceProps& p) {
    TimelineWriteScope timelineWrites;  // these writes are the timeline's, not a script's
    d.setX(p.x);
    d.setY(p.y);
    d.setScaleX(p.scaleX);
    d.setScaleY(p.scaleY);
    d.setRotation(p.rotation);
    d.setAlpha(p.alpha);
}
} // namespace

void MovieClip::buildFrame(int frame) {
    if (!def_) return;
    for (size_t i = 0; i < def_->children.size(); ++i) {
        const ChildDef& cd = def_->children[i];
        bool inRange = frame >= cd.firstFrame && frame <= cd.lastFrame;
        DisplayObjectPtr inst = instances_[i].lock();
        // Leaving the span forgets the instance, so entering the span again later creates a fresh
        // object.
        if (!inRange) {
            // Removed only while still this clip's child, since code may have moved it elsewhere.
            if (inst && inst->parent() == this) removeChild(inst.get());
            instances_[i].reset();
            placed_[i] = false;
            continue;
        }
        if (placed_[i]) {
            // Same instance across its span; the timeline stops driving what code has touched,
            // and an instance that code removed stays away until its span is entered again.
            if (inst && inst->parent() == this && !inst->scriptTransformed()) place(*inst, cd.propsAt(frame));
            continue;
        }
        inst = createInstance(cd);
        if (!inst) continue;
        if (!cd.instanceName.empty()) inst->setName(cd.instanceName);
        // A transform that the instance's own constructor set wins over the placement.
        if (!inst->scriptTransformed()) place(*inst, cd.propsAt(frame));
        // Visibility is applied on every fresh placement, even when the constructor already set a
        // transform.
        inst->setVisible(cd.propsAt(frame).visible);
        // The definition index is recorded as the instance's timeline depth before it is inserted
        // at the index timelineInsertIndex derives from it.
        inst->timelineDepth_ = static_cast<int>(i);
        instances_[i] = inst;
        placed_[i] = true;
        addChildAt(inst, timelineInsertIndex(static_cast<int>(i)));
    }
}

DisplayObjectPtr createSymbolInstance(const std::string& symbolName) {
    // Classes that take an app argument are skipped here and fall through to the library artwork.
    if (auto cls = ClassRegistry::global().find(symbolName); cls && !cls->takesApp()) {
        DisplayObjectPtr obj;
        auto what = [&] { return "class " + symbolName + " (an empty clip stands in)"; };
        // A throwing constructor is logged and replaced by an empty clip; a null result falls
        // through to the library lookup.
        if (!guarded(what, [&] { obj = cls->create(); })) return std::make_shared<MovieClip>();
        if (obj) return obj;
    }
    auto def = SymbolLibrary::global().find(symbolName);
    if (!def) {
        trace("Library: unknown symbol '" + symbolName + "'");
        // Unknown symbols still yield an object, so callers never receive null.
        return std::make_shared<MovieClip>();
    }
    return std::make_shared<MovieClip>(def);
}

} // namespace vimo
