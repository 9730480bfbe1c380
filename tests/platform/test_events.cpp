// Listener order, snapshots, duplicates, weak owners, propagation and error containment.
#include <memory>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "platform/MovieClip.h"
#include "platform/Sprite.h"

namespace vimo {
namespace {

using test::RuntimeTest;

// Appends tag plus a suffix to a shared vector on each call, so tests compare call order as a list
// of strings; out must outlive every dispatch that reaches these handlers.
struct Recorder : MovieClip {
    std::vector<std::string>* out;
    std::string tag;
    Recorder(std::vector<std::string>* o, std::string t) : out(o), tag(std::move(t)) {}
    void a(Event&) { out->push_back(tag + ".a"); }
    void b(Event&) { out->push_back(tag + ".b"); }
    void stopper(Event& e) { out->push_back(tag + ".stop"); e.stopImmediatePropagation(); }
    // Writes "tag:currentTarget<target" so bubbling tests can tell the listening object from the
    // one that was hit; both casts assume display objects, since name() is called on them
    // unchecked.
    void named(MouseEvent& e) {
        auto* cur = dynamic_cast<DisplayObject*>(e.currentTarget());
        auto* tgt = dynamic_cast<DisplayObject*>(e.target());
        out->push_back(tag + ":" + cur->name() + "<" + tgt->name());
    }
};

using EventsTest = RuntimeTest;

// Registration order is call order, and registering the same object and method a second time
// neither adds a call nor moves the first entry.
TEST_F(EventsTest, OrderDuplicatesAndSnapshot) {
    std::vector<std::string> calls;
    auto d = std::make_shared<Recorder>(&calls, "d");
    d->on("ping", d.get(), &Recorder::a);
    d->on("ping", d.get(), &Recorder::b);
    d->on("ping", d.get(), &Recorder::a);  // duplicate: ignored, position kept
    Event e("ping");
    d->dispatchEvent(e);
    EXPECT_EQ(calls, (std::vector<std::string>{"d.a", "d.b"}));

    // Removed and registered again: moves to the end.
    calls.clear();
    d->off("ping", d.get(), &Recorder::a);
    d->on("ping", d.get(), &Recorder::a);
    Event e2("ping");
    d->dispatchEvent(e2);
    EXPECT_EQ(calls, (std::vector<std::string>{"d.b", "d.a"}));

    // A listener added during a dispatch waits for the next one; one removed still runs.
    calls.clear();
    // Its b is registered by adder during e3, which shows that a listener added mid-dispatch only
    // runs from the next dispatch on.
    auto other = std::make_shared<Recorder>(&calls, "o");
    Listener adder = listenerFn([&](Event&) {
        d->on("ping", other.get(), &Recorder::b);
        d->off("ping", d.get(), &Recorder::a);
    });
    // Drops b and puts a back after adder, so during e3 adder removes d.a before it is reached;
    // d.a still runs because the dispatch works on the list as it stood when it began.
    d->off("ping", d.get(), &Recorder::b);
    d->addEventListener("ping", adder);
    d->off("ping", d.get(), &Recorder::a);
    d->on("ping", d.get(), &Recorder::a);  // order now: adder, d.a
    Event e3("ping");
    d->dispatchEvent(e3);
    EXPECT_EQ(calls, (std::vector<std::string>{"d.a"}));  // removed during dispatch, still ran
    calls.clear();
    Event e4("ping");
    // e4 sees the changed list: adder runs again, its on(other b) is a duplicate and ignored, its
    // off(d.a) finds nothing, and only o.b records.
    d->dispatchEvent(e4);
    EXPECT_EQ(calls, (std::vector<std::string>{"o.b"}));

    // Removing a listener that is not registered does nothing.
    d->off("nothing", d.get(), &Recorder::a);
}

TEST_F(EventsTest, ListenerOfDestroyedOwnerIsSkipped) {
    std::vector<std::string> calls;
    auto source = std::make_shared<Recorder>(&calls, "src");
    {
        auto owner = std::make_shared<Recorder>(&calls, "owner");
        // Both entries, one with the last flag true and one with it false, are expected to
        // disappear with owner, so a listener built with listener() follows its owner's lifetime
        // whatever that flag says.
        source->addEventListener("ping", listener(owner.get(), &Recorder::a), false, 0, true);
        source->addEventListener("ping", listener(owner.get(), &Recorder::b), false, 0, false);
    }
    Event e("ping");
    source->dispatchEvent(e);  // would touch freed memory under ASan if called
    EXPECT_TRUE(calls.empty());
    // Dead entries are also gone from the registry after the dispatch, not just skipped.
    EXPECT_FALSE(source->hasEventListener("ping"));
}

TEST_F(EventsTest, HandlerExceptionIsLoggedAndDispatchGoesOn) {
    std::vector<std::string> calls;
    auto d = std::make_shared<Recorder>(&calls, "d");
    // Registered first, so d.a runs after a handler that threw; the exception text lands in the
    // fixture's log.
    d->addEventListener("ping", listenerFn([](Event&) { throw std::runtime_error("boom"); }));
    d->on("ping", d.get(), &Recorder::a);
    Event e("ping");
    d->dispatchEvent(e);
    EXPECT_EQ(calls, (std::vector<std::string>{"d.a"}));
    EXPECT_TRUE(log.contains("boom"));
}

// A button inside a pressable clip: the inner handler stops the outer one.
TEST_F(EventsTest, BubblingStopImmediatePropagationAndCurrentTarget) {
    std::vector<std::string> calls;
    auto outer = std::make_shared<Recorder>(&calls, "outer");
    outer->setName("neustart_btn");
    auto inner = std::make_shared<Recorder>(&calls, "inner");
    inner->setName("back_btn");
    auto face = std::make_shared<Recorder>(&calls, "face");
    face->setName("info_btn");
    inner->graphics().beginFill(0xFF0000);
    inner->graphics().drawRect(0, 0, 50, 50);
    outer->graphics().beginFill(0x00FF00);
    outer->graphics().drawRect(0, 0, 200, 200);
    face->graphics().beginFill(0x0000FF);
    face->graphics().drawRect(0, 0, 10, 10);
    inner->addChild(face);
    outer->addChild(inner);
    stage().addChild(outer);
    // Only outer and inner listen; face is the topmost object under (5, 5), so it is the target,
    // and bubbling reaches inner then outer, each seeing itself as currentTarget.
    outer->on(MouseEvent::MOUSE_DOWN, outer.get(), &Recorder::named);
    inner->on(MouseEvent::MOUSE_DOWN, inner.get(), &Recorder::named);

    rt.pointerDown(5, 5);  // on the face inside the inner button
    EXPECT_EQ(calls, (std::vector<std::string>{"inner:back_btn<info_btn", "outer:neustart_btn<info_btn"}));

    calls.clear();
    // Priority 1 puts this listener ahead of inner's earlier one, and stopImmediatePropagation
    // ends both inner's remaining listeners and the bubbling to outer.
    inner->addEventListener(MouseEvent::MOUSE_DOWN,
                            listenerFn([](Event& e) { e.stopImmediatePropagation(); }), false, 1);
    rt.pointerDown(5, 5);
    EXPECT_TRUE(calls.empty());  // stopped before inner's own and outer's handlers
}

TEST_F(EventsTest, HandlerMayRemoveItsTargetAndAncestor) {
    std::vector<std::string> calls;
    auto screen = std::make_shared<Recorder>(&calls, "screen");
    auto btn = std::make_shared<Recorder>(&calls, "btn");
    btn->graphics().beginFill(0);
    btn->graphics().drawRect(0, 0, 20, 20);
    screen->addChild(btn);
    stage().addChild(screen);
    // Only a weak pointer is kept, so after the resets below the stage is screen's last owner and
    // the handler's removeChild lets it be freed.
    std::weak_ptr<Recorder> weakScreen = screen;
    btn->addEventListener(MouseEvent::MOUSE_DOWN, listenerFn([&](Event&) {
        calls.push_back("remove");
        stage().removeChild(weakScreen.lock().get());
    }));
    screen->on(MouseEvent::MOUSE_DOWN, screen.get(), &Recorder::a);
    // With the local owners gone, screen must be kept alive by the dispatch itself until screen.a
    // has run; the test then expects it freed.
    screen.reset();
    btn.reset();
    rt.pointerDown(10, 10);  // the path was fixed at the start: the ancestor still hears it
    EXPECT_EQ(calls, (std::vector<std::string>{"remove", "screen.a"}));
    EXPECT_EQ(stage().numChildren(), 0);
    EXPECT_TRUE(weakScreen.expired());
}

TEST_F(EventsTest, PreventDefaultOnlyOnCancelable) {
    auto d = std::make_shared<Sprite>();
    d->addEventListener("x", listenerFn([](Event& e) { e.preventDefault(); }));
    // The third constructor argument makes the event cancelable; dispatchEvent returns false for
    // it after preventDefault and true for the plain one, where preventDefault has no effect.
    Event cancelable("x", false, true), plain("x");
    EXPECT_FALSE(d->dispatchEvent(cancelable));
    EXPECT_TRUE(d->dispatchEvent(plain));
}

} // namespace
} // namespace vimo
