/*
 * Implements a display object's transform, bounds and change reporting. Each setter stores its
 * value and, when it changed, reports through reportChange, which marks the object's DrawnRecord,
 * sets ChildMarked on every ancestor and bumps the run's display version, but only while the
 * object sits on the active stage under drawn ancestors. Transform and alpha setters outside a
 * TimelineWriteScope also flag the object as script-transformed. Bounds, width and height come
 * from a recursive walk of content bounds through child matrices and clips.
 */
#include "platform/DisplayObject.h"

#include <cmath>

#include "platform/DisplayObjectContainer.h"
#include "platform/RunServices.h"
#include "platform/Stage.h"

namespace vimo {

namespace {
int g_timelineWrites = 0;  // nesting depth of TimelineWriteScope, balanced within a call
} // namespace

TimelineWriteScope::TimelineWriteScope() { ++g_timelineWrites; }
TimelineWriteScope::~TimelineWriteScope() { --g_timelineWrites; }

DisplayObject::DisplayObject() {
    // "instance" names can never equal a button's instance name.
    name_ = "instance" + std::to_string(nextInstanceNumber());
    // The application's root sees the stage from its own constructor on.
    if (Stage* s = Stage::takePendingRoot()) parent_ = s;
}

// An object on the stage is held by its parent, so none dies there: removal reported it.
DisplayObject::~DisplayObject() = default;

namespace {
// The run whose stage `o` is drawn on (nothing hidden on the way up), or an empty one.
DisplayRun drawnStageRun(const DisplayObject* o) {
    DisplayRun run = activeDisplayRun();
    if (!run.stage) return {};
    // Walks to the topmost ancestor; a hidden or fully transparent ancestor ends the walk with an
    // empty run, and so does a top that is not the active stage, such as a detached subtree.
    const DisplayObject* top = o;
    for (const DisplayObject* p = o->parent(); p; p = p->parent()) {
        if (!p->drawsItself()) return {};
        top = p;
    }
    return top == run.stage ? run : DisplayRun{};
}
} // namespace

bool DisplayObject::reportChange(uint8_t flag, bool wasDrawn) {
    // wasDrawn lets a change that just hid the object (alpha to 0, visible false) still report, so
    // the area it covered gets redrawn; showing it again reports because drawsItself is then true.
    if (!wasDrawn && !drawsItself()) return false;
    DisplayRun run = drawnStageRun(this);
    if (!run.stage) return false;
    drawn_.flags |= flag;
    // Every ancestor gets ChildMarked, so a walk down from the stage can find this mark through
    // its parents.
    for (DisplayObject* p = parent_; p; p = p->parent_) p->drawn_.flags |= DrawnRecord::ChildMarked;
    ++*run.version;
    return true;
}

void DisplayObject::reportContentChange() { reportChange(DrawnRecord::Content, false); }

void DisplayObject::reportLeaving() {
    // The record is cleared before the early return, so an object put back later starts with no
    // old box, placement or motion.
    Rectangle box = drawn_.box;
    drawn_.box = {};
    drawn_.own = {};
    drawn_.placed = false;
    drawn_.motion.reset();
    if (box.isEmpty()) return;
    // The old box becomes damage only while the object is still under the drawn stage, so this
    // must run before it is detached.
    if (DisplayRun run = drawnStageRun(this); run.stage) {
        run.damage->boxes.push_back(box);
        ++*run.version;
    }
}

void DisplayObject::touchTransform(bool changed) {
    // Set even for an unchanged value, so any script write to a timeline instance keeps the
    // timeline off it.
    if (g_timelineWrites == 0) scriptTransformed_ = true;
    if (!changed) return;
    if (DisplayRun run = activeDisplayRun(); run.damage) {
        drawn_.moved = run.damage->generation;
        // Only the first move in a frame shifts the history: moves in frames 7 and 8 give
        // movedFrame 8 and movedFrameBefore 7, so keepsMoving(8) is true.
        if (drawn_.movedFrame != run.frame) {
            drawn_.movedFrameBefore = drawn_.movedFrame;
            drawn_.movedFrame = run.frame;
        }
    }
    reportChange(DrawnRecord::Moved, false);
}

void DisplayObject::setX(double v) { bool c = v != x_; x_ = v; touchTransform(c); }
void DisplayObject::setY(double v) { bool c = v != y_; y_ = v; touchTransform(c); }
void DisplayObject::setScaleX(double v) { bool c = v != scaleX_; scaleX_ = v; touchTransform(c); }
void DisplayObject::setScaleY(double v) { bool c = v != scaleY_; scaleY_ = v; touchTransform(c); }
void DisplayObject::setRotation(double v) {
    // Kept in (-180, 180] like the platform does.
    double r = std::fmod(v, 360.0);
    // fmod keeps the sign of v: 540 gives 180 and stays, -190 becomes 170, and -180 becomes 180.
    if (r > 180) r -= 360;
    if (r <= -180) r += 360;
    bool c = r != rotation_;
    rotation_ = r;
    touchTransform(c);
}
void DisplayObject::setAlpha(double v) {
    // As with transforms, the script flag is set before the unchanged-value check.
    if (g_timelineWrites == 0) scriptTransformed_ = true;
    if (v == alpha_) return;
    bool was = drawsItself();
    alpha_ = v;
    reportChange(DrawnRecord::Self, was);
}
void DisplayObject::setVisible(bool v) {
    if (v == visible_) return;
    bool was = drawsItself();
    visible_ = v;
    reportChange(DrawnRecord::Self, was);
}
void DisplayObject::setColorTransform(const ColorTransform& ct) {
    if (ct == colorTransform_) return;
    colorTransform_ = ct;
    reportChange(DrawnRecord::Self, false);
}
void DisplayObject::setClipRect(const Rectangle& r) {
    // Setting the same clip again reports nothing; a first clip always reports, whatever clip_
    // held before.
    if (hasClip_ && r.x == clip_.x && r.y == clip_.y && r.width == clip_.width && r.height == clip_.height) return;
    hasClip_ = true;
    clip_ = r;
    reportChange(DrawnRecord::Self, false);
}
void DisplayObject::clearClipRect() {
    if (!hasClip_) return;
    hasClip_ = false;
    reportChange(DrawnRecord::Self, false);
}

Stage* DisplayObject::stage() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    // Only a chain ending at a Stage answers a stage; a detached subtree answers nullptr.
    return const_cast<Stage*>(dynamic_cast<const Stage*>(o));
}

// Stops at the child just under the stage; with no stage above, it answers the topmost ancestor,
// which may be this object.
DisplayObject* DisplayObject::root() const {
    const DisplayObject* o = this;
    while (o->parent_ && !dynamic_cast<const Stage*>(o->parent_)) o = o->parent_;
    return const_cast<DisplayObject*>(o);
}

Matrix DisplayObject::localMatrix() const {
    return Matrix::fromTransform(x_, y_, scaleX_, scaleY_, rotation_);
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = localMatrix();
    // Ancestors are folded in from the nearest parent up, giving the matrix from local space to
    // the top of the tree.
    for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->localMatrix().concat(m);
    return m;
}

Point DisplayObject::localToGlobal(Point p) const { return concatenatedMatrix().apply(p.x, p.y); }
Point DisplayObject::globalToLocal(Point p) const {
    return concatenatedMatrix().inverted().apply(p.x, p.y);
}

namespace {
// Bounds of `o` and its subtree in o's own space.
Rectangle ownSpaceBounds(const DisplayObject& o) {
    // Children's bounds are mapped by their own local matrices into this space; empty subtrees are
    // skipped rather than united, and the clip then cuts children as well as own content.
    Rectangle r = o.contentBounds();
    if (auto* c = o.asContainer()) {
        for (const auto& ch : c->children()) {
            Rectangle cb = ownSpaceBounds(*ch);
            if (!cb.isEmpty()) r = r.unite(ch->localMatrix().transformRect(cb));
        }
    }
    if (o.hasClipRect()) r = r.intersect(o.clipRect());
    return r;
}
} // namespace

Rectangle DisplayObject::getBounds(const DisplayObject* space) const {
    Rectangle own = ownSpaceBounds(*this);
    if (!space || space == this) return own;
    // Maps up to the top of this object's tree and back down into `space`, which is meaningful
    // when both share that top.
    Matrix toSpace = space->concatenatedMatrix().inverted().concat(concatenatedMatrix());
    return toSpace.transformRect(own);
}

double DisplayObject::width() const {
    // Includes this object's own scale and turn but no ancestor's: content 100 wide at scaleX 2
    // answers 200.
    return localMatrix().transformRect(ownSpaceBounds(*this)).width;
}
double DisplayObject::height() const {
    return localMatrix().transformRect(ownSpaceBounds(*this)).height;
}
void DisplayObject::setWidth(double w) {
    Rectangle b = ownSpaceBounds(*this);
    // Scale is set from the unscaled bounds: content 50 wide with setWidth(200) gives scaleX 4;
    // zero-width or empty content leaves the scale as it is.
    if (b.width > 0) setScaleX(w / b.width);
}
void DisplayObject::setHeight(double h) {
    Rectangle b = ownSpaceBounds(*this);
    if (b.height > 0) setScaleY(h / b.height);
}

double DisplayObject::mouseX() const {
    Point p = pointerStagePosition();
    return globalToLocal(p).x;
}
double DisplayObject::mouseY() const {
    Point p = pointerStagePosition();
    return globalToLocal(p).y;
}

bool DisplayObject::hitContent(double lx, double ly) const {
    // The default hit test is the whole content rectangle, not the drawn shape.
    return contentBounds().contains(lx, ly);
}

void DisplayObject::addEventListener(const std::string& type, const Listener& l, bool useCapture,
                                     int priority, bool useWeakReference) {
    EventDispatcher::addEventListener(type, l, useCapture, priority, useWeakReference);
    if (type == Event::ENTER_FRAME) registerEnterFrame(this);
}

void DisplayObject::dispatchStageEvent(const char* type) {
    // Here the event goes to this object alone.
    Event e(type);
    dispatchEvent(e);
}

void DisplayObject::propagationPath(std::vector<std::shared_ptr<EventDispatcher>>& ancestors) const {
    // The path lists the nearest parent first, up to the top of the tree.
    for (DisplayObjectContainer* p = parent_; p; p = p->parent()) {
        // An ancestor not owned by a shared_ptr still enters the path, wrapped in an aliasing
        // pointer that owns nothing, so no ancestor is skipped.
        auto sp = p->weak_from_this().lock();
        if (sp) ancestors.push_back(std::move(sp));
        else ancestors.push_back(std::shared_ptr<EventDispatcher>(std::shared_ptr<EventDispatcher>{}, p));
    }
}

} // namespace vimo
