// Display list rules: synchronous stage events, a root on stage in its constructor,
// bounds with scale, negative scale, mouse coordinates, hit testing, touch before mouse.
#include <memory>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "platform/MovieClip.h"
#include "platform/TextField.h"

namespace vimo {
namespace {

using DisplayTest = test::RuntimeTest;

struct Probe : MovieClip {
    std::vector<std::string>* out;
    explicit Probe(std::vector<std::string>* o, const std::string& n) : out(o) {
        setName(n);
        on(Event::ADDED_TO_STAGE, this, &Probe::added);
        on(Event::REMOVED_FROM_STAGE, this, &Probe::removed);
    }
    void added(Event&) { out->push_back("+" + name() + (stage() ? "@stage" : "")); }
    void removed(Event&) { out->push_back("-" + name() + (stage() ? "@stage" : "")); }
};

TEST_F(DisplayTest, StageEventsReachTheWholeSubtreeInsideAddAndRemove) {
    std::vector<std::string> ev;
    auto screen = std::make_shared<Probe>(&ev, "screen");
    auto inner = std::make_shared<Probe>(&ev, "inner");
    auto leaf = std::make_shared<Probe>(&ev, "leaf");
    inner->addChild(leaf);
    screen->addChild(inner);
    EXPECT_TRUE(ev.empty());  // off the stage: nothing yet
    stage().addChild(screen);
    EXPECT_EQ(ev, (std::vector<std::string>{"+screen@stage", "+inner@stage", "+leaf@stage"}));
    ev.clear();
    stage().removeChild(screen.get());
    // Delivered while still attached, to descendants too.
    EXPECT_EQ(ev, (std::vector<std::string>{"-screen@stage", "-inner@stage", "-leaf@stage"}));
    EXPECT_EQ(screen->stage(), nullptr);
}

// A handler may reset the very field the caller passed to addChild, or drop the last owner
// of the container itself: the call must go on with the objects it was given.
TEST_F(DisplayTest, AddChildSurvivesHandlersThatDropTheCallersPointers) {
    struct Holder {
        DisplayObjectPtr child;      // the only owner of the child, passed by its exact type
        DisplayObjectPtr container;  // the only owner of the container besides the stage
    };
    struct Case {
        const char* what;
        const char* type;   // event whose listener drops the pointers
        bool onContainer;   // listen on the container (bubbling) or on the child
        bool fromOtherParent;
        bool dropContainer;
    };
    const Case cases[] = {
        {"bubbling ADDED resets the field", Event::ADDED, true, false, false},
        {"ADDED_TO_STAGE resets the field", Event::ADDED_TO_STAGE, false, false, false},
        {"REMOVED from the old parent resets the field", Event::REMOVED, false, true, false},
        {"bubbling ADDED drops the container too", Event::ADDED, true, false, true},
        {"ADDED_TO_STAGE drops the container too", Event::ADDED_TO_STAGE, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Holder h;
        h.container = std::make_shared<Sprite>();
        stage().addChild(h.container);
        auto* container = static_cast<DisplayObjectContainer*>(h.container.get());
        h.child = std::make_shared<Sprite>();
        h.child->setName("mask_holder");
        auto oldParent = std::make_shared<Sprite>();
        if (c.fromOtherParent) oldParent->addChild(h.child);
        std::weak_ptr<DisplayObject> child = h.child;
        auto drop = listenerFn([&](Event&) {
            h.child.reset();
            if (c.dropContainer) {
                stage().removeChild(h.container.get());
                h.container.reset();
            }
        });
        if (c.onContainer) container->addEventListener(c.type, drop);
        else h.child->addEventListener(c.type, drop);

        DisplayObject* added = container->addChild(h.child);

        EXPECT_EQ(h.child, nullptr);
        if (c.dropContainer) {
            EXPECT_TRUE(child.expired());  // went with its container, after the call
        } else {
            ASSERT_FALSE(child.expired());
            EXPECT_EQ(added, child.lock().get());
            EXPECT_EQ(child.lock()->parent(), container);
            EXPECT_EQ(oldParent->numChildren(), 0);
        }
        stage().removeChildren();
    }
}

struct RootApp : MovieClip {
    bool sawStage = false;
    bool childAdded = false;
    RootApp() {
        sawStage = stage() != nullptr;
        if (sawStage) {
            auto c = std::make_shared<MovieClip>();
            c->addEventListener(Event::ADDED_TO_STAGE, listenerFn([this](Event&) { childAdded = true; }));
            addChild(c);
        }
    }
};

TEST_F(DisplayTest, RootIsOnTheStageDuringItsConstructor) {
    auto app = stage().constructRoot<RootApp>();
    EXPECT_TRUE(app->sawStage);
    EXPECT_TRUE(app->childAdded);
    EXPECT_EQ(stage().getChildAt(0), app.get());
    auto offStage = std::make_shared<RootApp>();
    EXPECT_FALSE(offStage->sawStage);
}

TEST_F(DisplayTest, SizeScaleMirrorAndCoordinates) {
    auto box = std::make_shared<Sprite>();
    box->graphics().beginFill(0xFF0000);
    box->graphics().drawRect(0, 0, 100, 50);
    auto holder = std::make_shared<Sprite>();
    holder->addChild(box);
    stage().addChild(holder);
    box->setScale(1.425);
    EXPECT_NEAR(box->width(), 142.5, 1e-9);
    EXPECT_NEAR(box->height(), 71.25, 1e-9);
    EXPECT_NEAR(holder->width(), 142.5, 1e-9);
    box->setScaleX(-1);  // mirrors around the origin
    EXPECT_NEAR(box->width(), 100, 1e-9);
    Rectangle b = box->getBounds(holder.get());
    EXPECT_NEAR(b.x, -100, 1e-9);

    holder->setX(200);
    holder->setScale(2);
    rt.pointerMove(150, 40);
    EXPECT_NEAR(holder->mouseX(), -25, 1e-9);
    EXPECT_NEAR(holder->mouseY(), 20, 1e-9);
    Point g = box->localToGlobal({-10, 10});
    EXPECT_NEAR(g.x, 200 + 2 * 10 * 1, 1e-9);  // mirrored: -10 becomes +10, then scaled by 2
    EXPECT_NEAR(g.y, 2 * 10 * 1.425, 1e-9);
}

struct Btn : Sprite {
    explicit Btn(const std::string& n, double x, double y, double w, double h, double a = 1) {
        setName(n);
        graphics().beginFill(0x00FF00, a);
        graphics().drawRect(x, y, w, h);
    }
};

TEST_F(DisplayTest, HitTestingRules) {
    auto panel = std::make_shared<Btn>("panel", 0, 0, 300, 300);
    auto child = std::make_shared<Btn>("child", 10, 10, 50, 50);
    auto invisibleCatcher = std::make_shared<Btn>("ghost", 100, 100, 50, 50, 0.0);
    auto hidden = std::make_shared<Btn>("hidden", 200, 200, 50, 50);
    hidden->setVisible(false);
    auto label = std::make_shared<TextField>();
    label->setSelectable(false);
    label->setWidth(40);
    label->setHeight(20);
    label->setX(15);
    label->setY(15);
    child->addChild(label);
    panel->addChild(child);
    panel->addChild(invisibleCatcher);
    panel->addChild(hidden);
    stage().addChild(panel);

    EXPECT_EQ(rt.hitTest(20, 20)->name(), "child");      // a label does not steal the press
    EXPECT_EQ(rt.hitTest(120, 120)->name(), "ghost");    // alpha 0 still catches
    EXPECT_EQ(rt.hitTest(220, 220)->name(), "panel");    // hidden objects are skipped
    panel->setMouseEnabled(false);                        // the panel itself no longer a target...
    EXPECT_EQ(rt.hitTest(20, 20)->name(), "child");      // ...its children still are
    EXPECT_EQ(rt.hitTest(250, 5), &stage());
    child->setClipRect({0, 0, 20, 20});                   // clipping clips hits
    EXPECT_EQ(rt.hitTest(40, 40), &stage());
    EXPECT_EQ(rt.hitTest(15, 15)->name(), "child");
    panel->setAlpha(0);
    EXPECT_EQ(rt.hitTest(15, 15)->name(), "child");
}

TEST_F(DisplayTest, TouchComesBeforeMouseAndReleaseGoesToObjectUnderPointer) {
    rt.setInputMode(MultitouchInputMode::TOUCH_POINT);
    auto screen = std::make_shared<Btn>("screen", 0, 0, 768, 1024);
    auto yes = std::make_shared<Btn>("wahr_btn", 0, 0, 100, 100);
    auto no = std::make_shared<Btn>("falsch_btn", 200, 0, 100, 100);
    screen->addChild(yes);
    screen->addChild(no);
    screen->setX(10);
    stage().addChild(screen);
    std::vector<std::string> seen;
    auto record = [&](const char* what) {
        return listenerFn([&seen, what](Event& e) {
            auto* cur = dynamic_cast<DisplayObject*>(e.currentTarget());
            auto* pe = dynamic_cast<PointerEvent*>(&e);
            seen.push_back(std::string(what) + ":" + cur->name() + ":" + std::to_string(int(pe->localX())));
        });
    };
    for (auto* b : {yes.get(), no.get()}) {
        b->addEventListener(MouseEvent::MOUSE_DOWN, record("down"));
        b->addEventListener(MouseEvent::MOUSE_UP, record("up"));
    }
    screen->addEventListener(TouchEvent::TOUCH_BEGIN, record("tbegin"));
    screen->addEventListener(TouchEvent::TOUCH_END, record("tend"));
    rt.pointerDown(60, 50);
    rt.pointerMove(200, 50);
    rt.pointerUp(260, 50);
    // Local x in the listening object's space: the screen sits at x 10.
    EXPECT_EQ(seen, (std::vector<std::string>{"tbegin:screen:50", "down:wahr_btn:50", "tend:screen:250",
                                              "up:falsch_btn:250"}));
}

} // namespace
} // namespace vimo
