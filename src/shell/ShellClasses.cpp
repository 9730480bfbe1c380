// The shell's classes by name: screens (given Main), overlays, the loading clip and the
// timeline clips of their artwork.
#include "game/Pictures.h"
#include "platform/TimelineClip.h"
#include "shell/Info.h"
#include "shell/Main.h"
#include "shell/Titel.h"

namespace vimo {

const std::vector<std::string>& gameLibraryFiles() {
    static const std::vector<std::string> files = {"info.xml", "monster.xml",  "panels.xml", "pictures.xml",
                                                   "quiz.xml", "services.xml", "shell.xml"};
    return files;
}

void registerShellClasses() {
    ClassRegistry& reg = ClassRegistry::global();
    reg.addAppClass("Titel", [](DisplayObject& app) -> DisplayObjectPtr {
        auto* main = dynamic_cast<Main*>(&app);
        if (!main) return nullptr;
        return std::make_shared<Titel>(*main);
    });

    reg.addAppClass("Info", [](DisplayObject& app) -> DisplayObjectPtr {
        auto* main = dynamic_cast<Main*>(&app);
        if (!main) return nullptr;
        return std::make_shared<Info>(*main);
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

    // Info screen clips; the monster animation has no script and loops.
    for (const char* name : {"vimo_fla.Btn_Sound_55", "vimo_fla.Btn_FX_56",
                             "vimo_fla.Setzkasten_Einstellungen_JaNeinKreise_59",
                             "vimo_fla.Setzkasten_Einstellungen_JaNeinSchirft_60",
                             "vimo_fla.Setzkasten_Einstellungen_JaNeinSprachen_61",
                             "vimo_fla.Setzkasten_Einstellungen_SwipeKreise_62", "vimo_fla.Info_RichtungCheck_82",
                             "vimo_fla.Info_RichtungX_83", "vimo_fla.Info_RichtungTextDE_84",
                             "vimo_fla.Info_RichtungTextEN_81", "vimo_fla.Info_RichtungTextRU_85",
                             "vimo_fla.Info_RichtungTextTR_86"})
        registerTimelineClass(name, {1});

    // Panel clips.
    for (const char* name : {"vimo_fla.Btn_Leaderboard_65", "vimo_fla.GameCenter_SprachButClip_64",
                             "vimo_fla.VIral_Texte_105", "vimo_fla.Monster_MundMasterClip_19"})
        registerTimelineClass(name, {1});

    registerGameClasses();
}

} // namespace vimo
