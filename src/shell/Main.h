#pragma once
// The application object: root of the display list. It holds what the screens and
// panels share (settings mirror, scores, language, device layout, catalogue), owns the
// objects that live for the whole run, runs the start-up sequence and the screen
// transitions.
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/ClassRegistry.h"
#include "platform/MovieClip.h"
#include "platform/xml/Xml.h"
#include "shell/Geraet_Layout.h"

namespace vimo {

class Save_Settings;
class Sound_Klasse;
class TextXML;
class RateBoxExample;
class GameCenterExample;
class GoViralExample;
class URLLoader;
class StageOrientationEvent;

class Main : public MovieClip {
public:
    Main();
    std::string className() const override { return "Main"; }

    // ---- fields (public: screens and panels use them directly) ----
    std::shared_ptr<MovieClip> blende;
    std::shared_ptr<MovieClip> titel_screen;
    std::shared_ptr<MovieClip> info_screen;
    std::shared_ptr<MovieClip> spiel_screen;
    std::shared_ptr<MovieClip> ladeclip;
    std::shared_ptr<RateBoxExample> ratebox;
    std::shared_ptr<MovieClip> foto_container;
    std::shared_ptr<Sound_Klasse> sound_klasse;
    bool hg_sound_an = false;
    bool sound_fx_an = false;
    std::shared_ptr<XmlDocument> daten_xml;
    TextXML* textXML = nullptr;
    int64_t n = 0;
    int64_t lastN = 0;
    std::optional<std::string> geraet;          // null until device detection
    std::optional<std::string> geraet_zusatz;   // null until device detection
    std::optional<ClassRef> DummyClass;
    int xpos = 0;
    int ypos = 0;
    double ip_scale = 1;
    double bildschrim_breite = NAN;
    double bildschrim_hoehe = NAN;
    double ratio = NAN;
    std::string osLower;
    bool testphase = false;
    std::string version_nr = "v4.0.0";
    int spiel_score = 0;
    int best_score = 0;
    std::string startOrientation;
    std::shared_ptr<Save_Settings> setFile;
    std::shared_ptr<GameCenterExample> game_center;
    bool gamecenter_ist_gestartet = false;
    std::shared_ptr<GoViralExample> viral;
    std::shared_ptr<BitmapData> bmd;
    std::shared_ptr<Bitmap> bitmap;
    int kidsmode = 0;
    int schrift = 0;
    std::string land_name = "de";
    double sprache_nr = 2;
    bool swipe = false;
    bool brain = false;
    bool erster_start = true;
    std::shared_ptr<URLLoader> lader;
    std::string temp_pfad;
    bool xml_geladen = false;
    bool xml_spielbereit = false;
    std::vector<std::string> land_arr;
    std::string spezial = "";
    // A picture of a screen that had to leave at once, shown under the overlay until the
    // next screen is built (a language change would otherwise flash the empty stage).
    std::shared_ptr<Bitmap> standIn;

    // ---- start-up, device, stage, lifecycle ----
    void onAddedToStage(Event& e);
    void prepairStage();
    void orientationChangeListener(StageOrientationEvent& e);
    void onExit(Event& e);
    void onDeactivate(Event& e);
    void onActivate(Event& e);
    void garbage_leeren();
    void soundklasse_hin();
    void game_center_hin();
    void viral_hin();
    void viral_an();
    void viral_aus();
    void ratebox_lift();

    // ---- settings save wrappers ----
    void einstellungen();
    void sound_einstellungen();
    void kids_einstellungen();
    void sprach_einstellungen();
    void schrift_einstellungen();
    void swipe_einstellungen();
    void brain_einstellungen();

    // ---- catalogue ----
    void notfall();
    void xml_loeschen();
    void xml_lesen();
    void xml_laden();
    void xml_fortschritt(Event& e);
    void XML_anwesend(Event& e);

    // ---- transitions and loading clip ----
    void lader_hin();
    void lader_weg();
    void titel_screen_hin();
    void sprache_neu_info();
    void play_info();
    void play_game();
    void blende_hin(std::string id);
    void spiel_setzen(std::string id);
    void blende_weg(std::string id);
    void blende_loeschen();

    // ---- game-over photo ----
    void foto_machen();
    void foto_anzeigen();
    void foto_ausblenden(Event& e);
    void foto_ausblendung();
    void foto_loeschen();

    // The device layout held in the fields above, with the rules that read it.
    Geraet_Layout layout() const;
    void setLayout(const Geraet_Layout& l);
    // Device detection on the OS description (lower case) with the cut ratio.
    void detectDevice();

private:
    std::shared_ptr<MovieClip>* screenField(const std::string& id);
    void endTransitionWithoutScreen(const std::string& id);
    void leaveStandInFor(DisplayObject& screen);
    void dropStandIn();

    // The loads of the current file still running, oldest first (the latest is `lader`): a
    // press on play starts another without stopping them, and the first to complete counts.
    std::vector<std::shared_ptr<URLLoader>> runningLoads_;
};

// Registers the classes of the shell and of the quiz (screens, overlays, loading clip, timeline clips).
void registerShellClasses();
// The symbol library files the game's screens, clips and pictures come from.
const std::vector<std::string>& gameLibraryFiles();

} // namespace vimo
