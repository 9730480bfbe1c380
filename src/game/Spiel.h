#pragma once
// The quiz screen: themes and cards drawn from the catalogue, the time bar, tap and swipe
// verdicts, score and theme changes, the pause joker, the monster, the game-over screen
// with its explanation, restart and the way back. One instance serves game after game
// until the player leaves for the title screen.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/Antworten.h"
#include "platform/ClassRegistry.h"
#include "platform/MovieClip.h"
#include "platform/TextField.h"
#include "platform/xml/Xml.h"

namespace vimo {

class Main;
class TextXML;

class Spiel : public MovieClip {
public:
    explicit Spiel(Main& main);
    std::string className() const override { return "Spiel"; }

    // ---- named children of the artwork, looked up at use ----
    MovieClip* back_btn() const { return child<MovieClip>("back_btn"); }
    MovieClip* best_mc() const { return child<MovieClip>("best_mc"); }
    TextField* best_txt() const { return child<TextField>("best_txt"); }
    MovieClip* blinker_mc() const { return child<MovieClip>("blinker_mc"); }
    MovieClip* but_check_mc() const { return child<MovieClip>("but_check_mc"); }
    MovieClip* but_x_mc() const { return child<MovieClip>("but_x_mc"); }
    MovieClip* falsch_btn() const { return child<MovieClip>("falsch_btn"); }
    MovieClip* fragen_mc() const { return child<MovieClip>("fragen_mc"); }
    MovieClip* monster_mc() const { return child<MovieClip>("monster_mc"); }
    MovieClip* neustart_btn() const { return child<MovieClip>("neustart_btn"); }
    MovieClip* pause_btn() const { return child<MovieClip>("pause_btn"); }
    MovieClip* startmeldung_mc() const { return child<MovieClip>("startmeldung_mc"); }
    MovieClip* wahr_btn() const { return child<MovieClip>("wahr_btn"); }
    MovieClip* zeitanzeige() const { return child<MovieClip>("zeitanzeige"); }
    // Inside the clips above.
    MovieClip* moma_mc() const;
    MovieClip* mund_mc() const;
    TextField* questionField(const char* name) const;  // fragen_1_txt, fragen_2_txt, pause_txt
    MovieClip* score_mc() const;
    TextField* score_txt() const;

    // ---- fields ----
    Main& main_class;
    std::shared_ptr<Antworten> antwort_mc;
    std::shared_ptr<XmlDocument> daten_xml;
    TextXML* textXML = nullptr;
    int anz_themen_gesamt = 0;
    int anz_antworten_im_thema = 0;
    int max_antworten_je_thema = 4;
    int thema_dran = 0;
    int antwort_dran = 0;
    int themen_counter = 0;
    int antworten_counter = 0;
    std::vector<int> themen_mix_arr;
    std::vector<int> antwort_arr;
    int mitte = 0;
    int ypos = 0;
    double scale = 0;
    unsigned zufall = 0;
    std::string sound_name;
    int startbutx = 0, startbuty = 0, endbutx = 0, endbuty = 0, diffbutx = 0, diffbuty = 0;
    int buttoleranz = 20;
    bool buttouch = false;
    bool slidebremse = false;
    int starttouchx = 0, endtouchx = 0, difftouchx = 0;
    int touchtoleranz = 15;
    int startx = 0, startx_alt = 0, endx = 0;
    std::string richtung_ist, richtung_alt, richtung;
    bool antwort_moeglich = false;
    std::string fragen_txt;
    std::string antwort_text;
    std::string antwort_ist;
    std::string bild_ist;
    std::string artikel_ist;
    std::string but_wertung;
    std::string ergebniss;
    bool neues_thema = false;
    bool pause_moeglich = true;

    // ---- game flow and timing ----
    void onAddedToStage(Event& e);
    void onRemovedFromStage(Event& e);
    void start_click(MouseEvent& e);
    void pause_click(MouseEvent& e);
    void pause_text_setzen();
    void neustart_click(MouseEvent& e);
    void neustart();
    void fragen_stellen();
    void antworten_ist_moeglich();
    void sound_toc();
    // ---- answer input and judging ----
    void box_down(TouchEvent& e);
    void box_move(TouchEvent& e);
    void box_up(TouchEvent& e);
    void but_press(MouseEvent& e);
    void but_up(MouseEvent& e);
    void werten(std::string name);
    // ---- game flow ----
    void level_up();
    void neues_thema_blinken();
    // ---- monster ----
    void mund_master_ani();
    void mund_ani_los(std::string label);
    // ---- game over ----
    void screen_vorbereiten();
    void themen_und_antworten_setzen();
    void spiel_ist_aus();
    // ---- utilities and the rest ----
    static std::string upperCase(const std::string& s);
    void foto_zeigen(MouseEvent& e);
    void neustart_wieder_aktiv();
    static std::optional<ClassRef> getClass(const std::string& name);
    static std::vector<int> arr_fuellen(int n);
    static std::vector<int> ay_mischen(std::vector<int>& list);
    void blende_weg();
    void but_click(MouseEvent& e);
    void frame1();

    // variant(n): one of n variants, 1..n, from one random draw.
    static unsigned variant(unsigned n);
    // The font size of a statement of that many characters.
    static double textSize(int length);
    // The integer value of a text, as the catalogue's counts are read (0 when none).
    static int intValue(const std::string& s);

private:
    // The frame of a clip with one frame per language, for Main's language.
    int languageFrame() const;
    std::string text(const std::string& key) const;
    void setQuestionText(const char* field, const std::string& s);
    void placeCard(Antworten& card);
    void startClock();
    void setMarkers(double alpha);
    void writeExplanation(const std::string& beg);
};

} // namespace vimo
