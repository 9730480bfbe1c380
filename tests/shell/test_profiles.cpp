// Every device profile shows every button of the title, the share menu and the info
// screen on its screen; the settings page brings each of its buttons into view.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "platform/Stage.h"
#include "platform/system/DeviceProfile.h"
#include "services/GameCenterExample.h"
#include "services/GoViralExample.h"
#include "shell/Info.h"
#include "shell/Titel.h"

namespace vimo {
namespace {

class ProfileTest : public test::ShellTest {
protected:
    Rectangle screen() { return {0, 0, double(stage().screenWidth()), double(stage().screenHeight())}; }
    // The stage rectangle `r` in device-screen pixels.
    Rectangle toScreen(const Rectangle& r) {
        Point a = stage().stageToScreen({r.x, r.y});
        Point b = stage().stageToScreen({r.right(), r.bottom()});
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    Rectangle onScreen(const DisplayObject& o) { return toScreen(o.getBounds(&stage())); }
    static bool within(const Rectangle& r, const Rectangle& area) {
        const double slack = 0.5;  // rounding of the scale chain
        return !r.isEmpty() && r.x >= area.x - slack && r.y >= area.y - slack && r.right() <= area.right() + slack &&
               r.bottom() <= area.bottom() + slack;
    }
    static std::string describe(const Rectangle& r) {
        std::ostringstream s;
        s << "(" << r.x << ", " << r.y << ") to (" << r.right() << ", " << r.bottom() << ")";
        return s.str();
    }
    void expectOnScreen(const DisplayObject* o, const std::string& what, const Rectangle& area) {
        ASSERT_NE(o, nullptr) << what;
        Rectangle r = onScreen(*o);
        EXPECT_TRUE(within(r, area)) << what << " at " << describe(r) << " outside " << describe(area);
    }
    // Named buttons ("..._btn") below `root`, not looking inside a button.
    static void buttonsIn(const DisplayObject& root, std::vector<const DisplayObject*>& out) {
        auto* c = dynamic_cast<const DisplayObjectContainer*>(&root);
        if (!c) return;
        for (const auto& child : c->children()) {
            const std::string& n = child->name();
            if (n.size() > 4 && n.compare(n.size() - 4, 4, "_btn") == 0) out.push_back(child.get());
            else buttonsIn(*child, out);
        }
    }
};

TEST_F(ProfileTest, EveryButtonOfTitleShareAndInfoLiesOnTheDeviceScreen) {
    for (const DeviceProfile& profile : DeviceProfile::all()) {
        SCOPED_TRACE(profile.name);
        newRun();
        useProfile(profile.name);
        Main& m = start();
        rt.advance(1.0);
        const Rectangle all = screen();

        auto* title = dynamic_cast<Titel*>(m.titel_screen.get());
        ASSERT_NE(title, nullptr);
        std::vector<const DisplayObject*> buttons;
        buttonsIn(*title, buttons);
        EXPECT_GE(buttons.size(), 4u);  // play, info, share and the leaderboard face
        for (const DisplayObject* b : buttons) expectOnScreen(b, "titel_screen." + b->name(), all);
        expectOnScreen(m.game_center->highscore_btn(), "game_center.highscore_btn", all);

        m.viral_an();
        for (const char* name : {"whatsapp", "telegram", "like", "twitter", "sms", "email", "instagram", "back_btn"})
            expectOnScreen(m.viral->getChildByName(name), std::string("viral.") + name, all);
        m.viral_aus();

        m.play_info();
        rt.advance(1.0);
        auto* info = dynamic_cast<Info*>(m.info_screen.get());
        ASSERT_NE(info, nullptr);
        for (const DisplayObject* b : {static_cast<DisplayObject*>(info->back_btn()), static_cast<DisplayObject*>(
                                           info->sound_btn()), static_cast<DisplayObject*>(info->fx_btn())})
            expectOnScreen(b, "info_screen." + (b ? b->name() : std::string("?")), all);

        // Each page button can be scrolled into the part of the window the screen shows.
        TouchScroll& sc = *info->_scroller;
        Rectangle window = toScreen({sc.localToGlobal({0, 0}).x, sc.localToGlobal({0, 0}).y,
                                     sc.localToGlobal({sc.maskWidth(), sc.maskHeight()}).x - sc.localToGlobal({0, 0}).x,
                                     sc.localToGlobal({sc.maskWidth(), sc.maskHeight()}).y - sc.localToGlobal({0, 0}).y});
        Rectangle seen = window.intersect(all);
        buttons.clear();
        buttonsIn(*info->_content, buttons);
        EXPECT_EQ(buttons.size(), 21u);
        double overlap = info->_content->height() - sc.maskHeight();
        for (const DisplayObject* b : buttons) {
            Rectangle r = b->getBounds(info->_content.get());
            // Put the button in the middle of the window the screen shows, as far as the page goes.
            double seenTop = (seen.y - window.y) / window.height * sc.maskHeight();
            double seenMiddle = seenTop + (seen.height / window.height * sc.maskHeight()) / 2;
            double perc = std::clamp((r.y + r.height / 2 - seenMiddle) / overlap * 100, 0.0, 100.0);
            sc.setYPerc(perc);
            rt.tick();
            expectOnScreen(b, "page." + b->name() + " at " + std::to_string(perc) + " %", seen);
        }
    }
}

} // namespace
} // namespace vimo
