#pragma once
// The app on a device profile, led from the title into the quiz screen, and a player's
// hands: taps and swipes in the quiz screen's coordinates, and eyes that read the open
// card from the display list and know the catalogue's answer to it.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/Antworten.h"
#include "game/Bilder.h"
#include "game/Spiel.h"
#include "platform/TextField.h"
#include "shell/ShellFixture.h"
#include "shell/TextXML.h"
#include "tween/TweenMax.h"

namespace vimo::test {

// The question catalogue as a player who knows every answer sees it.
class Catalogue {
public:
    struct Entry {
        int thema = 0, id = 0;
        std::string frage, beg, text, flag, bild, artikel, zahl, en;
    };
    explicit Catalogue(const std::string& xml) {
        XmlParseResult parsed = XmlDocument::parse(xml);
        doc_ = parsed.document;
        for (const XmlNode& t : doc_.root().children()) {
            std::string name = t.name();
            if (name.rfind("thema_", 0) != 0) continue;
            for (const XmlNode& p : t.children("propos")) {
                Entry e;
                e.thema = std::stoi(name.substr(6));
                e.id = std::stoi(p.attribute("id").value_or("0"));
                e.frage = TextXML::lineBreaks(t.attribute("frage").value_or(""));
                e.beg = t.attribute("beg").value_or("");
                e.text = p.attribute("text_name").value_or("");
                e.flag = p.attribute("flag").value_or("");
                e.bild = p.attribute("bild_name").value_or("");
                e.artikel = p.attribute("artikel").value_or("");
                e.zahl = p.attribute("zahl_name").value_or("");
                e.en = p.attribute("en_name").value_or("");
                entries_.push_back(e);
            }
        }
        for (const XmlNode& t : doc_.root().children("texte")) texte_[t.attribute("id").value_or("")] = t.text();
    }
    static Catalogue load(const std::string& code) {
        std::ifstream in(std::string(VIMO_SOURCE_ASSETS) + "/catalogues/fragen_" + code + ".xml");
        std::stringstream ss;
        ss << in.rdbuf();
        return Catalogue(ss.str());
    }
    // The entries a card could be: its question, its statement and its picture (when shown).
    std::vector<Entry> find(const std::string& frage, const std::string& text, const std::string* bild) const {
        std::vector<Entry> out;
        for (const Entry& e : entries_)
            if (e.frage == frage && e.text == text && (!bild || e.bild == *bild)) out.push_back(e);
        return out;
    }
    std::string texte(const std::string& key) const {
        auto it = texte_.find(key);
        return it == texte_.end() ? "" : it->second;
    }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    XmlDocument doc_;
    std::vector<Entry> entries_;
    std::map<std::string, std::string> texte_;
};

// A catalogue written for a test: themes of cards, the German interface texts.
struct TestKarte {
    TestKarte(std::string t, std::string f = "true", std::string b = "", std::string a = "", std::string z = "")
        : text(std::move(t)), flag(std::move(f)), bild(std::move(b)), artikel(std::move(a)), zahl(std::move(z)) {}
    std::string text, flag, bild, artikel, zahl, en;
};
struct TestThema {
    std::string frage, beg;
    std::vector<TestKarte> karten;
};
inline std::string xmlEscaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else if (c == '<') out += "&lt;";
        else out += c;
    }
    return out;
}
// The interface texts of the explanations; `texte` of a packaged catalogue in place of the
// German ones of the tests.
inline const char* const kErklaerungsTexte[] = {"ist_richtig", "ist_falsch", "aber_nicht",
                                                "aber_doch",   "stimmt_doch", "passt_nicht"};
inline std::string catalogueXml(const std::vector<TestThema>& themen, int anzahl = -1, int brain = -1,
                                const Catalogue* texte = nullptr) {
    std::string x = "<fragen>\n";
    x += "<texte id=\"anzahl_fragen\">" + std::to_string(anzahl < 0 ? int(themen.size()) : anzahl) + "</texte>\n";
    x += "<texte id=\"anzahl_fragen_brain\">" + std::to_string(brain < 0 ? int(themen.size()) : brain) + "</texte>\n";
    if (texte) {
        for (const char* key : kErklaerungsTexte)
            x += "<texte id=\"" + std::string(key) + "\">" + xmlEscaped(texte->texte(key)) + "</texte>\n";
    } else {
        x += "<texte id=\"ist_richtig\">'ist richtig'</texte><texte id=\"ist_falsch\">'ist falsch'</texte>\n"
             "<texte id=\"aber_nicht\">Das stimmt aber nicht!</texte><texte id=\"aber_doch\">Das stimmt aber doch!</texte>\n"
             "<texte id=\"stimmt_doch\">'Nein, stimmt nicht'</texte><texte id=\"passt_nicht\">'Ja, stimmt'</texte>\n";
    }
    for (size_t t = 0; t < themen.size(); ++t) {
        const std::string tag = "thema_" + std::to_string(t + 1);
        x += "<" + tag + " frage=\"" + xmlEscaped(themen[t].frage) + "\" beg=\"" + xmlEscaped(themen[t].beg) + "\">\n";
        for (size_t k = 0; k < themen[t].karten.size(); ++k) {
            const TestKarte& c = themen[t].karten[k];
            x += "<propos id=\"" + std::to_string(k + 1) + "\" text_name=\"" + xmlEscaped(c.text) + "\" flag=\"" + c.flag +
                 "\" bild_name=\"" + c.bild + "\" artikel=\"" + c.artikel + "\" zahl_name=\"" + c.zahl +
                 "\" en_name=\"" + c.en + "\"/>\n";
        }
        x += "</" + tag + ">\n";
    }
    return x + "</fragen>\n";
}
// A theme of five cards with the same flag, picture and article.
inline TestThema themaAus(const std::string& frage, const std::string& beg, const std::string& text,
                          const std::string& flag = "true", const std::string& bild = "", const std::string& zahl = "") {
    TestThema t{frage, beg, {}};
    for (int i = 0; i < 5; ++i) t.karten.push_back(TestKarte(text, flag, bild, "", zahl));
    return t;
}

class QuizTest : public ShellTest {
protected:
    // The app on `profile`, at the title screen, with the random generator at `seed`.
    void startApp(const std::string& profile, uint64_t seed = 7) {
        useProfile(profile);
        rt.random().seed(seed);
        start();
        rt.advance(1.0);
        ASSERT_TRUE(main->titel_screen);
        ASSERT_TRUE(main->xml_spielbereit);
    }
    // The language as the settings page sets it: saved, and its catalogue loaded.
    void setLanguage(int sprache) {
        main->sprache_nr = sprache;
        main->sprach_einstellungen();
        for (int i = 0; i < 120 && !main->xml_spielbereit; ++i) rt.tick();
        ASSERT_TRUE(main->xml_spielbereit);
    }
    // Ticks until the restart overlay shows (at most seven seconds); false if it never does.
    bool waitForGameOver() {
        for (int i = 0; i < 60 * 7; ++i) {
            if (spiel() && spiel()->neustart_btn()->visible()) return true;
            rt.tick();
        }
        return false;
    }
    // A catalogue of the test's own, in place of the packaged one (before play).
    void useCatalogue(const std::string& xml) {
        XmlParseResult parsed = XmlDocument::parse(xml);
        ASSERT_TRUE(parsed.ok()) << parsed.error->describe();
        main->daten_xml = std::make_shared<XmlDocument>(parsed.document);
        main->textXML = TextXML::getInstance();
        main->textXML->init(*main->daten_xml);
    }
    // Play on the title, and the quiz screen's arrival.
    Spiel* enterQuiz() {
        auto* titel = main->titel_screen.get();
        if (!titel) return nullptr;
        pressStage(centreOnStage(titel->getChildByName("play_btn")));
        rt.advance(1.0);
        return spiel();
    }
    // The start message released: the first card pops up.
    void startGame() {
        ASSERT_NE(spiel(), nullptr);
        DisplayObject* msg = spiel()->startmeldung_mc();
        ASSERT_NE(msg, nullptr);
        tapLocal(centreIn(msg));
    }
    Spiel* spiel() const { return main ? dynamic_cast<Spiel*>(main->spiel_screen.get()) : nullptr; }

    // ---- hands ----
    Point centreOnStage(DisplayObject* o) {
        if (!o) return {};
        Rectangle r = o->getBounds(&stage());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    Point centreIn(DisplayObject* o) {
        Rectangle r = o->getBounds(spiel());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    Point toStage(Point local) { return spiel()->localToGlobal(local); }
    void pressStage(Point p) {
        rt.pointerDown(p.x, p.y);
        rt.tick();
        rt.pointerUp(p.x, p.y);
    }
    void downLocal(Point l) { Point p = toStage(l); rt.pointerDown(p.x, p.y); }
    void moveLocal(Point l) { Point p = toStage(l); rt.pointerMove(p.x, p.y); }
    void upLocal(Point l) { Point p = toStage(l); rt.pointerUp(p.x, p.y); }
    void tapLocal(Point l) {
        downLocal(l);
        rt.tick();
        upLocal(l);
    }
    // A finger drawn from `from` through `via` (one sample each frame) and lifted at the last.
    void strokeLocal(Point from, const std::vector<Point>& via) {
        downLocal(from);
        for (const Point& p : via) {
            rt.tick();
            moveLocal(p);
        }
        upLocal(via.empty() ? from : via.back());
    }
    // A horizontal swipe of `dx` local pixels in six samples, starting at `from`.
    void swipeLocal(Point from, double dx) {
        std::vector<Point> via;
        for (int i = 1; i <= 6; ++i) via.push_back({from.x + dx * i / 6, from.y});
        strokeLocal(from, via);
    }
    // The middle of the play area, away from every button.
    Point swipeStart() {
        Antworten* card = openCardClip();
        if (card) return {double(spiel()->mitte) - 60, card->y()};
        return {double(spiel()->mitte) - 60, double(spiel()->ypos)};
    }
    // A point of the restart overlay that is neither its photo nor its back button.
    std::optional<Point> restartPoint() {
        MovieClip* overlay = spiel()->neustart_btn();
        Rectangle r = overlay->getBounds(&stage());
        for (double fy = 0.35; fy < 0.95; fy += 0.1)
            for (double fx = 0.2; fx < 0.9; fx += 0.1) {
                Point p{r.x + r.width * fx, r.y + r.height * fy};
                if (p.x < 0 || p.y < 0 || p.x > 700 || p.y > 1000) continue;
                DisplayObject* hit = rt.hitTest(p.x, p.y);
                bool onOverlay = false, onButton = false;
                for (DisplayObject* o = hit; o; o = o->parent()) {
                    if (o->name() == "foto_btn" || o->name() == "back_btn") onButton = true;
                    if (o == overlay) onOverlay = true;
                }
                if (onOverlay && !onButton) return p;
            }
        return std::nullopt;
    }

    // ---- eyes ----
    Antworten* openCardClip() const {
        return spiel() ? dynamic_cast<Antworten*>(spiel()->getChildByName("antwort_mc")) : nullptr;
    }
    std::string shownQuestion() const {
        std::string one = spiel()->fragenText("fragen_1_txt")->text();
        return one.empty() ? spiel()->fragenText("fragen_2_txt")->text() : one;
    }
    struct Seen {
        std::string frage, text, bild;
        bool hasBild = false;
    };
    Seen seenCard() const {
        Seen s;
        Antworten* card = openCardClip();
        if (!card) return s;
        s.frage = shownQuestion();
        s.text = card->antwort_txt() ? card->antwort_txt()->text() : "";
        if (DisplayObject* b = card->getChildByName("bild")) {
            s.hasBild = true;
            s.bild = b->className();
        }
        return s;
    }
    // The catalogue entry of the open card (the test fails when the card is not one).
    Catalogue::Entry knownCard(const Catalogue& cat) {
        Seen s = seenCard();
        auto hits = cat.find(s.frage, s.text, s.hasBild ? &s.bild : nullptr);
        EXPECT_FALSE(hits.empty()) << "no entry for '" << s.frage << "' / '" << s.text << "' / " << s.bild;
        if (hits.empty()) return {};
        for (const auto& h : hits) EXPECT_EQ(h.flag, hits[0].flag) << "ambiguous card " << s.text;
        return hits[0];
    }

    // ---- verdicts as a player gives them ----
    enum class Hand { Tap, Swipe };
    // Says yes or no; with the mirrored setting the tick sits on the no button's place.
    void sayLocal(bool yes, Hand hand) {
        const bool rechts = yes != main->swipe;
        if (hand == Hand::Tap) {
            MovieClip* b = rechts ? spiel()->wahr_btn() : spiel()->falsch_btn();
            tapLocal(centreIn(b));
        } else {
            swipeLocal(swipeStart(), rechts ? 160 : -160);
        }
    }
    // Waits (at most a second) until a card other than `before` stands popped up in its place.
    Antworten* waitForOpenCard(const Antworten* before = nullptr) {
        for (int i = 0; i < 60; ++i) {
            Antworten* c = openCardClip();
            if (c && c != before && c->scaleX() == spiel()->scale && c->x() == spiel()->mitte) return c;
            rt.tick();
        }
        return nullptr;
    }
};

} // namespace vimo::test
