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
#include "game/Pictures.h"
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
        int theme = 0, id = 0;
        std::string frage, beg, text, flag, picture, artikel, result, en;
    };
    explicit Catalogue(const std::string& xml) {
        XmlParseResult parsed = XmlDocument::parse(xml);
        doc_ = parsed.document;
        for (const XmlNode& t : doc_.root().children()) {
            std::string name = t.name();
            if (name.rfind("thema_", 0) != 0) continue;
            for (const XmlNode& p : t.children("propos")) {
                Entry e;
                e.theme = std::stoi(name.substr(6));
                e.id = std::stoi(p.attribute("id").value_or("0"));
                e.frage = TextXML::lineBreaks(t.attribute("frage").value_or(""));
                e.beg = t.attribute("beg").value_or("");
                e.text = p.attribute("text_name").value_or("");
                e.flag = p.attribute("flag").value_or("");
                e.picture = p.attribute("bild_name").value_or("");
                e.artikel = p.attribute("artikel").value_or("");
                e.result = p.attribute("zahl_name").value_or("");
                e.en = p.attribute("en_name").value_or("");
                entries_.push_back(e);
            }
        }
        for (const XmlNode& t : doc_.root().children("texte")) texts_[t.attribute("id").value_or("")] = t.text();
    }
    static Catalogue load(const std::string& code) {
        std::ifstream in(std::string(VIMO_SOURCE_ASSETS) + "/catalogues/fragen_" + code + ".xml");
        std::stringstream ss;
        ss << in.rdbuf();
        return Catalogue(ss.str());
    }
    // The entries a card could be: its question, its statement and its picture (when shown).
    std::vector<Entry> find(const std::string& frage, const std::string& text, const std::string* picture) const {
        std::vector<Entry> out;
        for (const Entry& e : entries_)
            if (e.frage == frage && e.text == text && (!picture || e.picture == *picture)) out.push_back(e);
        return out;
    }
    std::string text(const std::string& key) const {
        auto it = texts_.find(key);
        return it == texts_.end() ? "" : it->second;
    }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    XmlDocument doc_;
    std::vector<Entry> entries_;
    std::map<std::string, std::string> texts_;
};

// A catalogue written for a test: themes of cards, the German interface texts.
struct TestCard {
    TestCard(std::string t, std::string f = "true", std::string p = "", std::string a = "", std::string r = "")
        : text(std::move(t)), flag(std::move(f)), picture(std::move(p)), artikel(std::move(a)), result(std::move(r)) {}
    std::string text, flag, picture, artikel, result, en;
};
struct TestTheme {
    std::string frage, beg;
    std::vector<TestCard> cards;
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
inline const char* const kExplanationTexts[] = {"ist_richtig", "ist_falsch", "aber_nicht",
                                                "aber_doch",   "stimmt_doch", "passt_nicht"};
inline std::string catalogueXml(const std::vector<TestTheme>& themes, int count = -1, int brain = -1,
                                const Catalogue* texts = nullptr) {
    std::string x = "<fragen>\n";
    x += "<texte id=\"anzahl_fragen\">" + std::to_string(count < 0 ? int(themes.size()) : count) + "</texte>\n";
    x += "<texte id=\"anzahl_fragen_brain\">" + std::to_string(brain < 0 ? int(themes.size()) : brain) + "</texte>\n";
    if (texts) {
        for (const char* key : kExplanationTexts)
            x += "<texte id=\"" + std::string(key) + "\">" + xmlEscaped(texts->text(key)) + "</texte>\n";
    } else {
        x += "<texte id=\"ist_richtig\">'ist richtig'</texte><texte id=\"ist_falsch\">'ist falsch'</texte>\n"
             "<texte id=\"aber_nicht\">Das stimmt aber nicht!</texte><texte id=\"aber_doch\">Das stimmt aber doch!</texte>\n"
             "<texte id=\"stimmt_doch\">'Nein, stimmt nicht'</texte><texte id=\"passt_nicht\">'Ja, stimmt'</texte>\n";
    }
    for (size_t t = 0; t < themes.size(); ++t) {
        const std::string tag = "thema_" + std::to_string(t + 1);
        x += "<" + tag + " frage=\"" + xmlEscaped(themes[t].frage) + "\" beg=\"" + xmlEscaped(themes[t].beg) + "\">\n";
        for (size_t k = 0; k < themes[t].cards.size(); ++k) {
            const TestCard& c = themes[t].cards[k];
            x += "<propos id=\"" + std::to_string(k + 1) + "\" text_name=\"" + xmlEscaped(c.text) + "\" flag=\"" + c.flag +
                 "\" bild_name=\"" + c.picture + "\" artikel=\"" + c.artikel + "\" zahl_name=\"" + c.result +
                 "\" en_name=\"" + c.en + "\"/>\n";
        }
        x += "</" + tag + ">\n";
    }
    return x + "</fragen>\n";
}
// A theme of five cards with the same flag, picture and article.
inline TestTheme themeOf(const std::string& frage, const std::string& beg, const std::string& text,
                         const std::string& flag = "true", const std::string& picture = "", const std::string& result = "") {
    TestTheme t{frage, beg, {}};
    for (int i = 0; i < 5; ++i) t.cards.push_back(TestCard(text, flag, picture, "", result));
    return t;
}

class QuizTest : public ShellTest {
protected:
    // A card as the tests hold it.
    using CardRef = std::shared_ptr<Antworten>;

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
    void setLanguage(int language) {
        main->sprache_nr = language;
        main->sprach_einstellungen();
        for (int i = 0; i < 120 && !main->xml_spielbereit; ++i) rt.tick();
        ASSERT_TRUE(main->xml_spielbereit);
    }
    // Ticks until the restart overlay shows (at most seven seconds); false if it never does.
    bool waitForGameOver() {
        for (int i = 0; i < 60 * 7; ++i) {
            if (quiz() && quiz()->neustart_btn()->visible()) return true;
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
        auto* title = main->titel_screen.get();
        if (!title) return nullptr;
        pressStage(centreOnStage(title->getChildByName("play_btn")));
        rt.advance(1.0);
        return quiz();
    }
    // The start message released: the first card pops up.
    void startGame() {
        ASSERT_NE(quiz(), nullptr);
        DisplayObject* msg = quiz()->startmeldung_mc();
        ASSERT_NE(msg, nullptr);
        tapLocal(centreIn(msg));
    }
    Spiel* quiz() const { return main ? dynamic_cast<Spiel*>(main->spiel_screen.get()) : nullptr; }

    // ---- hands ----
    Point centreOnStage(DisplayObject* o) {
        if (!o) return {};
        Rectangle r = o->getBounds(&stage());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    Point centreIn(DisplayObject* o) {
        Rectangle r = o->getBounds(quiz());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    Point toStage(Point local) { return quiz()->localToGlobal(local); }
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
        if (card) return {double(quiz()->mitte) - 60, card->y()};
        return {double(quiz()->mitte) - 60, double(quiz()->ypos)};
    }
    // A point of the restart overlay that is neither its photo nor its back button.
    std::optional<Point> restartPoint() {
        MovieClip* overlay = quiz()->neustart_btn();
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
        return quiz() ? dynamic_cast<Antworten*>(quiz()->getChildByName("antwort_mc")) : nullptr;
    }
    // The card on the screen, held: compare cards by these, so a freed card's address can never
    // be mistaken for the next card.
    CardRef openCard() const {
        Spiel* s = quiz();
        if (!s || !s->antwort_mc || openCardClip() != s->antwort_mc.get()) return nullptr;
        return s->antwort_mc;
    }
    std::string shownQuestion() const {
        std::string one = quiz()->questionField("fragen_1_txt")->text();
        return one.empty() ? quiz()->questionField("fragen_2_txt")->text() : one;
    }
    struct Seen {
        std::string frage, text, picture;
        bool hasPicture = false;
    };
    Seen seenCard() const {
        Seen s;
        Antworten* card = openCardClip();
        if (!card) return s;
        s.frage = shownQuestion();
        s.text = card->antwort_txt() ? card->antwort_txt()->text() : "";
        if (DisplayObject* b = card->getChildByName("bild")) {
            s.hasPicture = true;
            s.picture = b->className();
        }
        return s;
    }
    // The catalogue entry of the open card (the test fails when the card is not one).
    Catalogue::Entry knownCard(const Catalogue& cat) {
        Seen s = seenCard();
        auto hits = cat.find(s.frage, s.text, s.hasPicture ? &s.picture : nullptr);
        EXPECT_FALSE(hits.empty()) << "no entry for '" << s.frage << "' / '" << s.text << "' / " << s.picture;
        if (hits.empty()) return {};
        for (const auto& h : hits) EXPECT_EQ(h.flag, hits[0].flag) << "ambiguous card " << s.text;
        return hits[0];
    }

    // ---- verdicts as a player gives them ----
    enum class Hand { Tap, Swipe };
    // Says yes or no; with the mirrored setting the tick sits on the no button's place.
    void sayLocal(bool yes, Hand hand) {
        const bool right = yes != main->swipe;
        if (hand == Hand::Tap) {
            MovieClip* b = right ? quiz()->wahr_btn() : quiz()->falsch_btn();
            tapLocal(centreIn(b));
        } else {
            swipeLocal(swipeStart(), right ? 160 : -160);
        }
    }
    // Waits (at most a second) until a card other than `before` stands popped up in its place.
    // Cards are told apart by owner, never by address: the game frees a card just before it
    // builds the next, which may then sit at the same address. Holding `before` keeps it alive.
    CardRef waitForOpenCard(const CardRef& before = nullptr) {
        for (int i = 0; i < 60; ++i) {
            CardRef c = openCard();
            if (c && c != before && c->scaleX() == quiz()->scale && c->x() == quiz()->mitte) return c;
            rt.tick();
        }
        return nullptr;
    }
};

} // namespace vimo::test
