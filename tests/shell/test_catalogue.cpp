// The catalogue accessor and the catalogue load on Main.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "platform/net/Assets.h"
#include "platform/net/URLLoader.h"
#include "shell/TextXML.h"
#include "shell/Titel.h"

namespace vimo {
namespace {

using CatalogueTest = test::ShellTest;

// A catalogue built to exercise the accessor. "--" in texte and frage becomes a line break; for
// example "eins--zwei---drei" reads as "eins", "zwei", then "-drei". Card text is returned
// unconverted. Card ids "01" and "" read as 1 and 0.
const char* kCatalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<fragen>
  <!-- a comment -->
  <texte id="anzahl_fragen">2</texte>
  <texte id="ist_richtig">
      'YES'
  </texte>
  <texte id="zwei">eins--zwei---drei</texte>
  <thema_1 frage="Ist es--ein Tier?" beg="ein Tier ist">
    <propos id="01" text_name="der--Hund" flag="true" bild_name="" artikel="der " zahl_name="" en_name="dog"/>
    <propos id="2" text_name="Stein" flag="false" bild_name="Kreis" artikel="" zahl_name="" en_name="stone"/>
    <propos id="" text_name="leer" flag="true"/>
  </thema_1>
  <thema_2 frage="Rechnung" beg="NICHT ">
    <propos id="1" text_name="7 + 8" flag="true" bild_name="Zahl_15" artikel="" zahl_name="15" en_name=""/>
  </thema_2>
</fragen>)";

// The parsed document goes into the shared TextXML instance. A missing texte id, theme or card
// gives an empty string, or an Antwort_Daten whose four fields are all empty.
TEST_F(CatalogueTest, AccessorQueries) {
    auto parsed = XmlDocument::parse(kCatalogue);
    ASSERT_TRUE(parsed.ok());
    TextXML* t = TextXML::getInstance();
    t->init(parsed.document);
    EXPECT_EQ(t->getDaten("texte", "anzahl_fragen"), "2");
    EXPECT_EQ(t->getDaten("texte", "ist_richtig"), "'YES'");  // trimmed
    EXPECT_EQ(t->getDaten("texte", "zwei"), "eins\nzwei\n-drei");
    EXPECT_EQ(t->getDaten("texte", "fehlt"), "");
    EXPECT_EQ(t->getFrage(1), "Ist es\nein Tier?");
    EXPECT_EQ(t->getFrage(9), "");
    EXPECT_EQ(t->getBeruendung(2), std::vector<std::string>{"NICHT "});  // unconverted, blank kept
    EXPECT_EQ(t->getAntworten(1, 1), (Antwort_Daten{"der--Hund", "true", "", "der "}));  // "01" is card 1
    EXPECT_EQ(t->getAntworten(1, 2), (Antwort_Daten{"Stein", "false", "Kreis", ""}));
    EXPECT_EQ(t->getAntworten(1, 0), (Antwort_Daten{"leer", "true", "", ""}));  // "" reads as 0
    EXPECT_EQ(t->getAntworten(3, 1), (Antwort_Daten{"", "", "", ""}));
    // get_zahlname reads zahl_name and get_en_bildname reads en_name of the card with that theme
    // and id.
    EXPECT_EQ(t->get_zahlname(2, 1), "15");
    EXPECT_EQ(t->get_en_bildname(1, 2), "stone");
}

// A second xml_lesen clears the ready flag, as any load in progress does. Pressing play in that
// state must start a new load of fragen_de.xml and give one click, without a transition to the
// game.
TEST_F(CatalogueTest, PlayBeforeTheCatalogueArrivesLoadsAgain) {
    Main& m = start();
    rt.advance(1.0);  // the title is live and uncovered; the load finished long ago
    ASSERT_TRUE(m.xml_spielbereit);
    // Force the not-ready state as during a load, then press play.
    m.xml_lesen();
    EXPECT_FALSE(m.xml_spielbereit);
    auto* title = dynamic_cast<Titel*>(m.titel_screen.get());
    ASSERT_NE(title, nullptr);
    LogCapture presses;
    Rectangle r = title->play_btn()->getBounds(&stage());
    rt.pointerDown(r.x + r.width / 2, r.y + r.height / 2);
    rt.pointerUp(r.x + r.width / 2, r.y + r.height / 2);
    EXPECT_TRUE(presses.contains("1PLay"));
    EXPECT_TRUE(presses.contains("4PLay"));
    EXPECT_FALSE(presses.contains("P3Lay"));
    EXPECT_TRUE(presses.contains("XML - wird geladen: fragen_de.xml"));
    EXPECT_EQ(m.blende, nullptr);  // no transition
    EXPECT_EQ(sound->playCount("sound_button"), 1);
    rt.advance(0.2);
    // 0.2 seconds is enough for the new load of the shipped file to deliver.
    EXPECT_TRUE(m.xml_spielbereit);
}

// Language number 4 maps to "tr" and fragen_tr.xml. The change starts a load with the loading clip
// shown and saves the number at once.
TEST_F(CatalogueTest, LanguageChangeLoadsTheNewFile) {
    Main& m = start();
    rt.advance(1);
    m.sprache_nr = 4;
    m.sprach_einstellungen();
    EXPECT_EQ(m.land_name, "tr");
    EXPECT_EQ(m.temp_pfad, "fragen_tr.xml");
    EXPECT_TRUE(m.ladeclip->visible());
    rt.advance(0.2);
    EXPECT_TRUE(m.xml_spielbereit);
    EXPECT_EQ(readSettings().get("sprache_nr").toInt(), 4);
}

TEST_F(CatalogueTest, BrokenOrMissingCatalogueStaysNotReadyAndRetries) {
    std::string assets = test::makeTempDir("vimo-assets");
    // Only the catalogues are copied. The German file is then overwritten with a texte element
    // that is never closed before </fragen>, so it is not well-formed.
    std::filesystem::copy(std::string(VIMO_SOURCE_ASSETS) + "/catalogues", assets + "/catalogues");
    std::ofstream(assets + "/catalogues/fragen_de.xml") << "<fragen><texte id='a'>x</fragen>";
    std::filesystem::remove(assets + "/catalogues/fragen_tr.xml");
    setAssetsDirectoryOverride(assets);
    Main& m = start();
    rt.advance(1);
    EXPECT_FALSE(m.xml_spielbereit);
    EXPECT_EQ(m.textXML, nullptr);
    EXPECT_TRUE(m.ladeclip->visible());
    EXPECT_TRUE(log.contains("not well-formed"));

    m.sprache_nr = 4;  // a missing file: nothing but a log line
    m.sprach_einstellungen();
    rt.advance(0.5);
    EXPECT_FALSE(m.xml_spielbereit);
    EXPECT_TRUE(m.ladeclip->visible());

    // The file is repaired; play retries and the game can start.
    std::filesystem::copy(std::string(VIMO_SOURCE_ASSETS) + "/catalogues/fragen_tr.xml",
                          assets + "/catalogues/fragen_tr.xml");
    // Once fragen_tr.xml is back, notfall starts another load of the current language, which now
    // succeeds.
    m.notfall();
    rt.advance(0.5);
    EXPECT_TRUE(m.xml_spielbereit);
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing at the end of the test.
    std::filesystem::remove_all(assets, ec);
}

TEST_F(CatalogueTest, OnlyTheCurrentLoaderDelivers) {
    Main& m = start();
    // Holding a second reference keeps the first loader alive after m.lader is replaced, so its
    // late events can still be dispatched.
    auto first = m.lader;  // kept alive, so its events still come
    ASSERT_EQ(m.temp_pfad, "fragen_de.xml");
    m.land_name = "en";
    // Changing land_name directly and calling xml_lesen starts a load of fragen_en.xml while the
    // German one is still pending.
    m.xml_lesen();  // a second load, of another file, starts before the first has delivered
    ASSERT_NE(first, m.lader);
    EXPECT_EQ(m.temp_pfad, "fragen_en.xml");
    rt.advance(0.5);
    EXPECT_TRUE(m.xml_spielbereit);
    ASSERT_NE(m.textXML, nullptr);
    EXPECT_EQ(m.textXML->getDaten("texte", "ist_richtig"), "'YES'");
    auto* lade_txt = m.ladeclip->child<MovieClip>("lade_mc")->child<TextField>("lade_txt");
    ASSERT_NE(lade_txt, nullptr);
    const std::string shown = lade_txt->text();

    // The first loader reports again, late: half way, then the German file complete.
    ProgressEvent half(ProgressEvent::PROGRESS, 1, 2);
    // A progress event from the stale loader, with 1 of 2 loaded, must not change the percentage
    // shown.
    first->dispatchEvent(half);
    EXPECT_EQ(lade_txt->text(), shown);
    // The stale loader now delivers the German file in full. The accessor must keep the English
    // content and the loading clip stays hidden.
    first->load(URLRequest("fragen_de.xml"));
    rt.advance(0.5);
    EXPECT_TRUE(m.xml_spielbereit);
    EXPECT_FALSE(m.ladeclip->visible());
    EXPECT_EQ(m.textXML->getDaten("texte", "ist_richtig"), "'YES'");
}

// A content root of the test's own whose catalogues a case may replace.
class PlantedCatalogueTest : public test::ShellTest {
protected:
    // Unlike BadFileTest, this root holds real copies of only the catalogues folder, so plant can
    // overwrite a file directly.
    void SetUp() override {
        test::ShellTest::SetUp();
        assets = test::makeTempDir("vimo-assets");
        std::filesystem::copy(std::string(VIMO_SOURCE_ASSETS) + "/catalogues", assets + "/catalogues");
        setAssetsDirectoryOverride(assets);
    }
    void TearDown() override {
        setAssetsDirectoryOverride(std::nullopt);
        test::ShellTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(assets, ec);
    }
    // Writes fragen_<code>.xml in binary and replaces any earlier content.
    void plant(const std::string& code, const std::string& text) {
        std::ofstream(assets + "/catalogues/fragen_" + code + ".xml", std::ios::binary | std::ios::trunc) << text;
    }
    // The packaged file, read straight from the source assets and never from the overridden root.
    static std::string shipped(const std::string& code) {
        std::ifstream in(std::string(VIMO_SOURCE_ASSETS) + "/catalogues/fragen_" + code + ".xml", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The lines the catalogue check wrote.
    static std::vector<std::string> complaints(const LogCapture& log) {
        std::vector<std::string> out;
        for (const auto& l : log.lines())
            if (l.rfind("Catalogue ", 0) == 0) out.push_back(l);
        return out;
    }
    // Presses and releases at the centre of the play button, as a finger would. A failed ASSERT
    // returns only from this helper.
    void pressPlay() {
        auto* title = dynamic_cast<Titel*>(main->titel_screen.get());
        ASSERT_NE(title, nullptr);
        Rectangle r = title->play_btn()->getBounds(&stage());
        rt.pointerDown(r.x + r.width / 2, r.y + r.height / 2);
        rt.pointerUp(r.x + r.width / 2, r.y + r.height / 2);
    }
    std::string assets;
};

// A catalogue that takes longer to arrive than the player waits between presses on play:
// every press starts another load, the first one goes on, and its arrival lets the game start.
TEST_F(PlantedCatalogueTest, ASlowCatalogueArrivesWhilePlayIsPressedAgainAndAgain) {
    std::string text = shipped("de");
    const size_t frames = 100;  // the loader reports one chunk a frame
    // A comment 100 chunks long before the closing tag makes the load take about 100 frames. The
    // 24 themes are unchanged.
    text.insert(text.rfind("</fragen>"), "<!--" + std::string(frames * URLLoader::kChunkBytes, '.') + "-->\n");
    plant("de", text);
    Main& m = start();
    rt.advance(1.0);
    ASSERT_FALSE(m.xml_spielbereit);
    auto* lade_txt = m.ladeclip->child<MovieClip>("lade_mc")->child<TextField>("lade_txt");
    ASSERT_NE(lade_txt, nullptr);
    // The number after the ':' in the loading text. An empty text counts as 0.
    auto percent = [&] {
        const std::string t = lade_txt->text();
        return t.empty() ? 0 : std::stoi(t.substr(t.find(':') + 1));
    };

    int shown = percent();
    int pressed = 0;
    int restartedAt = -1;  // the first frame whose percentage fell back
    // Up to 240 frames, four seconds at the 30 frames to half a second the press interval uses.
    // The loop stops as soon as the catalogue is ready.
    for (int frame = 0; frame < 60 * 4 && !m.xml_spielbereit; ++frame) {
        if (frame % 30 == 0) {  // a press every half second
            pressPlay();
            ++pressed;
        }
        rt.tick();
        if (m.xml_spielbereit) break;
        // Records the first frame whose percentage fell below the highest one shown. That would
        // mean a later press restarted the load on screen.
        if (percent() < shown && restartedAt < 0) restartedAt = frame;
        shown = std::max(shown, percent());
    }
    EXPECT_EQ(restartedAt, -1);  // the load shown goes on from where it stood
    ASSERT_TRUE(m.xml_spielbereit);
    // The load outlasted the first 30 frames, so at least one more press came while it was still
    // running.
    EXPECT_GE(pressed, 2);
    EXPECT_FALSE(m.ladeclip->visible());
    EXPECT_EQ(m.textXML->getDaten("texte", "anzahl_fragen"), "24");

    pressPlay();  // now the game starts
    rt.advance(1.0);
    EXPECT_NE(m.spiel_screen, nullptr);
}

// Content that cannot be played as meant loads as it stands; the log names each problem once,
// with its theme and card.
TEST_F(PlantedCatalogueTest, UnplayableContentIsNamedOnceAtLoad) {
    // Builds n cards with ids 1 to n; odd ids get flag true and even ids false. A given first card
    // takes the place of card 1 and numbering starts at 2. For example cards(3) gives ids 1, 2, 3
    // with flags true, false, true.
    auto cards = [](int n, const std::string& first = "") {
        std::string s = first;
        for (int i = first.empty() ? 1 : 2; i <= n; ++i)
            s += "<propos id=\"" + std::to_string(i) + "\" text_name=\"Karte " + std::to_string(i) +
                 "\" flag=\"" + (i % 2 ? "true" : "false") + "\" bild_name=\"\" artikel=\"\"/>";
        return s;
    };
    // Every texte entry the check looks for, the given theme count, and two themes whose cards are
    // passed in.
    auto catalogue = [&](const std::string& count, const std::string& theme1, const std::string& theme2) {
        return "<fragen><texte id=\"anzahl_fragen\">" + count +
               "</texte><texte id=\"anzahl_fragen_brain\">2</texte>"
               "<texte id=\"ist_richtig\">ja</texte><texte id=\"ist_falsch\">nein</texte>"
               "<texte id=\"aber_nicht\">a</texte><texte id=\"aber_doch\">b</texte>"
               "<texte id=\"stimmt_doch\">c</texte><texte id=\"passt_nicht\">d</texte>"
               "<thema_1 frage=\"Eins?\" beg=\"\">" + theme1 + "</thema_1><thema_2 frage=\"Zwei?\" beg=\"\">" +
               theme2 + "</thema_2></fragen>";
    };
    const std::string five = cards(5);
    struct Case {
        const char* name;
        std::string xml;
        std::vector<std::string> says;  // each in exactly one line, and nothing else
    };
    const std::vector<Case> cases = {
        {"a sound catalogue", catalogue("2", five, five), {}},
        {"root only", "<fragen/>", {"fragen_de.xml: holds nothing but its root element <fragen>"}},
        {"theme without cards", catalogue("2", five, ""), {"fragen_de.xml thema_2: has no cards (propos)"}},
        {"card without text_name", catalogue("2", five, cards(5, "<propos id=\"1\" flag=\"true\"/>")),
         {"thema_2 card 1: has no statement (text_name)"}},
        {"card without flag", catalogue("2", cards(5, "<propos id=\"1\" text_name=\"X\"/>"), five),
         {"thema_1 card 1: has no flag: neither answer counts as right"}},
        {"card without id", catalogue("2", cards(5, "<propos text_name=\"X\" flag=\"true\"/>"), five),
         {"thema_1 card #1 (no id): has no id: it is never asked", "thema_1: has no card with the id 1"}},
        {"flag neither true nor false",
         catalogue("2", five, cards(5, "<propos id=\"1\" text_name=\"X\" flag=\"yes\"/>")),
         {"thema_2 card 1: flag 'yes' is neither 'true' nor 'false': neither answer counts as right"}},
        {"an id twice and an id beyond the cards",
         catalogue("2", cards(5, "<propos id=\"2\" text_name=\"X\" flag=\"true\"/>"),
                   five.substr(0, five.rfind("<propos")) + "<propos id=\"9\" text_name=\"X\" flag=\"true\"/>"),
         {"thema_1 card 2: id 2 belongs to another card too", "thema_1: has no card with the id 1",
          "thema_2 card 9: id '9' is not one of 1 to 5", "thema_2: has no card with the id 5"}},
        {"fewer cards than are asked, and another count",
         catalogue("2", five, cards(3)),
         {"thema_2: has 3 cards, but five are asked",
          "themes carry different card counts (3 in thema_2, 5 in thema_1)"}},
        {"theme named with a leading zero",
         [&] {
             // Renames both the opening and the closing tag. The search after a replacement starts
             // at the renamed spot, and since "thema_02" does not match "thema_2" it moves on
             // without looping.
             std::string x = catalogue("2", five, five);
             for (size_t at = x.find("thema_2"); at != std::string::npos; at = x.find("thema_2", at))
                 x.replace(at, 7, "thema_02");
             return x;
         }(),
         {"fragen_de.xml: <thema_02> is never asked: themes are named without leading zeros",
          "thema_2 is missing, though a game draws from themes 1 to 2"}},
        {"theme count above the themes", catalogue("4", five, five),
         {"thema_3, thema_4 are missing, though a game draws from themes 1 to 4"}},
        {"theme count not a number", catalogue("zwei", five, five),
         {"texte 'anzahl_fragen' is 'zwei', not a whole number: the quiz has no themes"}},
        {"huge theme count", catalogue("1000000", five, five),
         {"texte 'anzahl_fragen' is 1000000, more themes than the catalogue's 21 elements can hold",
          "thema_3 to thema_21 are missing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newRun();
        plant("de", c.xml);
        LogCapture caseLog;
        Main& m = start();
        rt.advance(0.5);
        EXPECT_TRUE(m.xml_spielbereit);  // it still loads, as it stands
        std::vector<std::string> lines = complaints(caseLog);
        // Each expected fragment must match exactly one complaint line, so a problem named twice
        // fails.
        for (const auto& fragment : c.says) {
            int found = 0;
            for (const auto& l : lines) found += l.find(fragment) != std::string::npos;
            EXPECT_EQ(found, 1) << fragment;
        }
        // An equal count means no complaint beyond the expected ones.
        EXPECT_EQ(lines.size(), c.says.size()) << ::testing::PrintToString(lines);
    }
}

TEST_F(PlantedCatalogueTest, PackagedCataloguesLoadWithoutAComplaint) {
    Main& m = start();
    rt.advance(0.5);
    // All six language numbers are loaded in turn, with up to 60 ticks each. Any line starting
    // with "Catalogue " in the whole log fails the test.
    for (int language = 1; language <= 6; ++language) {
        m.sprache_nr = language;
        m.sprach_einstellungen();
        for (int i = 0; i < 60 && !m.xml_spielbereit; ++i) rt.tick();
        ASSERT_TRUE(m.xml_spielbereit) << m.land_name;
    }
    EXPECT_EQ(complaints(log), std::vector<std::string>{});
}

} // namespace
} // namespace vimo
