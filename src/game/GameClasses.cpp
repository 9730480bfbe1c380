// The quiz's classes by name: the screen (given Main), the card, the pictures and the
// timeline clips of the quiz screen's artwork.
#include "game/Antworten.h"
#include "game/Pictures.h"
#include "game/Spiel.h"
#include "platform/TimelineClip.h"
#include "shell/Main.h"

namespace vimo {

void registerGameClasses() {
    ClassRegistry& reg = ClassRegistry::global();
    reg.addAppClass("Spiel", [](DisplayObject& app) -> DisplayObjectPtr {
        auto* main = dynamic_cast<Main*>(&app);
        if (!main) return nullptr;
        return std::make_shared<Spiel>(*main);
    });
    reg.add<Antworten>("Antworten");

    // Pictures have no scripts: the quiz never moves their playhead.
    for (const char* name : kPictureNames) {
        std::string symbol = name;
        reg.add(symbol, [symbol] { return std::static_pointer_cast<DisplayObject>(std::make_shared<MovieClip>(symbol)); });
    }

    for (const char* name : {"vimo_fla.Antworten_TextMC_4", "vimo_fla._Fragen_Clip_72", "vimo_fla._Fragen_ClipiPhone_92",
                             "vimo_fla.Btn_Pause_77", "vimo_fla.But_check_68", "vimo_fla.But_X_69",
                             "vimo_fla.Meldung_Start_78", "vimo_fla.Startmeldung_RotOben_79",
                             "vimo_fla.Text_BestIngame_74", "vimo_fla.Blinker_iPad_67", "vimo_fla.Blinker_iPhone_91",
                             "vimo_fla.Pic_Monster_17", "vimo_fla.Meldung_Ende_75", "vimo_fla.Meldung_EndeiPhone_94",
                             "vimo_fla.Pfeil_WertungJa_6", "vimo_fla.Pfeil_WertungNein_7"})
        registerTimelineClass(name, {1});
    // Parts of the artwork that the quiz sends to a frame: the start message's texts per
    // language and the card's side markers.
    for (const char* name : {"Startmeldung_Text_EN", "Startmeldung_Text_DE", "Startmeldung_Text_RU",
                             "Startmeldung_Text_TR", "Startmeldung_Text_SV", "Startmeldung_Text_FR",
                             "Antworten_Marker_Links", "Antworten_Marker_Rechts"})
        registerTimelineClass(name, {1});
    // The time bar runs from its first to its last frame and holds there.
    registerTimelineClass("vimo_fla.Zeitstrahl_Clip_70", {1, 700});
}

} // namespace vimo
