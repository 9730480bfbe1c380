// The catalogue accessor and the catalogue load on Main.
#include <filesystem>
#include <fstream>

#include "ShellFixture.h"
#include "platform/net/Assets.h"
#include "platform/net/URLLoader.h"
#include "shell/TextXML.h"
#include "shell/Titel.h"

namespace vimo {
namespace {

using CatalogueTest = test::ShellTest;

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
    EXPECT_EQ(t->get_zahlname(2, 1), "15");
    EXPECT_EQ(t->get_en_bildname(1, 2), "stone");
}

TEST_F(CatalogueTest, PlayBeforeTheCatalogueArrivesLoadsAgain) {
    Main& m = start();
    rt.advance(1.0);  // the title is live and uncovered; the load finished long ago
    ASSERT_TRUE(m.xml_spielbereit);
    // Force the not-ready state as during a load, then press play.
    m.xml_lesen();
    EXPECT_FALSE(m.xml_spielbereit);
    auto* titel = dynamic_cast<Titel*>(m.titel_screen.get());
    ASSERT_NE(titel, nullptr);
    LogCapture presses;
    Rectangle r = titel->play_btn()->getBounds(&stage());
    rt.pointerDown(r.x + r.width / 2, r.y + r.height / 2);
    rt.pointerUp(r.x + r.width / 2, r.y + r.height / 2);
    EXPECT_TRUE(presses.contains("1PLay"));
    EXPECT_TRUE(presses.contains("4PLay"));
    EXPECT_FALSE(presses.contains("P3Lay"));
    EXPECT_TRUE(presses.contains("XML - wird geladen: fragen_de.xml"));
    EXPECT_EQ(m.blende, nullptr);  // no transition
    EXPECT_EQ(sound->playCount("sound_button"), 1);
    rt.advance(0.2);
    EXPECT_TRUE(m.xml_spielbereit);
}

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
    m.notfall();
    rt.advance(0.5);
    EXPECT_TRUE(m.xml_spielbereit);
    std::error_code ec;
    std::filesystem::remove_all(assets, ec);
}

TEST_F(CatalogueTest, OnlyTheCurrentLoaderDelivers) {
    Main& m = start();
    auto first = m.lader;  // kept alive, so its events still come
    ASSERT_EQ(m.temp_pfad, "fragen_de.xml");
    m.land_name = "en";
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
    first->dispatchEvent(half);
    EXPECT_EQ(lade_txt->text(), shown);
    first->load(URLRequest("fragen_de.xml"));
    rt.advance(0.5);
    EXPECT_TRUE(m.xml_spielbereit);
    EXPECT_FALSE(m.ladeclip->visible());
    EXPECT_EQ(m.textXML->getDaten("texte", "ist_richtig"), "'YES'");
}

} // namespace
} // namespace vimo
