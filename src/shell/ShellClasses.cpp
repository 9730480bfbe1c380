// The shell's classes by name: screens (given Main), overlays, the loading clip and the
// timeline clips of their artwork.
#include "platform/TimelineClip.h"
#include "shell/Main.h"
#include "shell/Titel.h"

namespace vimo {

void registerShellClasses() {
    ClassRegistry& reg = ClassRegistry::global();
    reg.addAppClass("Titel", [](DisplayObject& app) -> DisplayObjectPtr {
        auto* main = dynamic_cast<Main*>(&app);
        if (!main) return nullptr;
        return std::make_shared<Titel>(*main);
    });

    // Overlays: the plain one has no scripts (one frame), the first-start one stops at its marks.
    registerTimelineClass("Blende", {});
    registerTimelineClass("Blende_info", {15, 29, 30, 51});
    registerTimelineClass("vimo_fla.InfoBlende_Text_11", {110});
    // The loading clip lies above everything while a catalogue loads; it shows a text only
    // and lets presses through, so play stays pressable during a load.
    ClassRegistry::global().add("LadeClip", [] {
        auto clip = std::make_shared<TimelineClip>("LadeClip", std::vector<int>{1});
        clip->setMouseEnabled(false);
        clip->setMouseChildren(false);
        return std::static_pointer_cast<DisplayObject>(clip);
    });
    registerTimelineClass("vimo_fla.Ladetext_113", {1});

    // Title screen clips.
    for (const char* name : {"vimo_fla.Btn_SHARE_100", "vimo_fla.Subhead_vimo_99", "vimo_fla.Text_Play_98",
                             "vimo_fla.Text_Beat_97", "vimo_fla.Text_BeatMY_103"})
        registerTimelineClass(name, {1});

    // Panel clips.
    for (const char* name : {"vimo_fla.Btn_Leaderboard_65", "vimo_fla.GameCenter_SprachButClip_64",
                             "vimo_fla.VIral_Texte_105", "vimo_fla.Monster_MundMasterClip_19"})
        registerTimelineClass(name, {1});
}

} // namespace vimo
