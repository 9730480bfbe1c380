#pragma once
// Stand-ins for screens that are not part of these tests: a screen class registered for
// one test, and a screen that does the least a screen must do.
#include <memory>
#include <optional>
#include <string>

#include "platform/ClassRegistry.h"
#include "platform/MovieClip.h"
#include "shell/Main.h"
#include "tween/TweenMax.h"

namespace vimo::test {

// Puts a screen class under a name for one test; what was registered before comes back after.
class ScopedAppClass {
public:
    ScopedAppClass(std::string name, ClassRef::AppFactory make)
        : name_(std::move(name)), before_(ClassRegistry::global().find(name_)) {
        ClassRegistry::global().remove(name_);
        if (make) ClassRegistry::global().addAppClass(name_, std::move(make));
    }
    ~ScopedAppClass() {
        ClassRegistry& reg = ClassRegistry::global();
        reg.remove(name_);
        if (!before_) return;
        ClassRef ref = *before_;
        if (ref.takesApp())
            reg.addAppClass(name_, [ref](DisplayObject& app) { return ref.create(app); });
        else
            reg.add(name_, [ref] { return ref.create(); });
    }
    ScopedAppClass(const ScopedAppClass&) = delete;
    ScopedAppClass& operator=(const ScopedAppClass&) = delete;

private:
    std::string name_;
    std::optional<ClassRef> before_;
};

// A screen that reports ready 0.3 s after it arrived and, when asked, schedules one more
// call for later, like a screen with its own timed work.
class StubScreen : public MovieClip {
public:
    StubScreen(Main& main, std::string id, double lateAfter)
        : main_(main), id_(std::move(id)), lateAfter_(lateAfter) {
        addEventListener(Event::ADDED_TO_STAGE, listener(this, &StubScreen::onAdded));
        addEventListener(Event::REMOVED_FROM_STAGE, listener(this, &StubScreen::onRemoved));
    }
    std::string className() const override { return "StubScreen"; }
    void onAdded(Event&) {
        ++added;
        TweenMax::delayedCall(0.3, bind(this, &StubScreen::report));
        if (lateAfter_ > 0) TweenMax::delayedCall(lateAfter_, bind(this, &StubScreen::late));
    }
    void onRemoved(Event&) { ++removed; }
    void report() { main_.blende_weg(id_); }
    void late() { ++lateCalls; }

    int added = 0, removed = 0, lateCalls = 0;

private:
    Main& main_;
    std::string id_;
    double lateAfter_;
};

inline ClassRef::AppFactory stubOf(const std::string& id, double lateAfter = 0) {
    return [id, lateAfter](DisplayObject& app) -> DisplayObjectPtr {
        auto* main = dynamic_cast<Main*>(&app);
        if (!main) return nullptr;
        return std::make_shared<StubScreen>(*main, id, lateAfter);
    };
}

inline StubScreen* asStub(const std::shared_ptr<MovieClip>& screen) { return dynamic_cast<StubScreen*>(screen.get()); }

} // namespace vimo::test
