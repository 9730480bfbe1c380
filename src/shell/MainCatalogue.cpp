// Loading the question catalogue of the current language.
#include <algorithm>
#include <cmath>

#include "platform/AsString.h"
#include "platform/Log.h"
#include "platform/net/URLLoader.h"
#include "shell/CatalogueCheck.h"
#include "shell/Main.h"
#include "shell/Sprache.h"
#include "shell/TextXML.h"

namespace vimo {

void Main::notfall() {
    if (std::find(land_arr.begin(), land_arr.end(), land_name) != land_arr.end()) {
        trace("Land name ist : " + land_name + " und ist im Array");
    } else {
        trace("NOTFALL Land name ist : " + land_name + " und ist NICHT im Array");
        land_name = Sprache::code(Sprache::ENGLISH);
        sprache_nr = Sprache::ENGLISH;
    }
    sprach_einstellungen();
}

void Main::xml_loeschen() {
    daten_xml.reset();
    textXML = nullptr;
    xml_lesen();
}

void Main::xml_lesen() {
    daten_xml = std::make_shared<XmlDocument>();
    xml_geladen = false;
    xml_spielbereit = false;
    temp_pfad = Sprache::catalogueFile(land_name);
    xml_laden();
}

void Main::xml_laden() {
    if (xml_geladen) return;
    lader_hin();
    trace("XML - wird geladen: " + temp_pfad);
    xml_geladen = true;
    // Earlier loads of this file go on (a file slower than the presses on play would otherwise
    // never arrive); those of another file could only be ignored.
    std::erase_if(runningLoads_, [this](const std::shared_ptr<URLLoader>& l) {
        return !l->loading() || l->url() != temp_pfad;
    });
    lader = std::make_shared<URLLoader>();
    runningLoads_.push_back(lader);
    lader->addEventListener(Event::COMPLETE, listener(this, &Main::XML_anwesend));
    lader->addEventListener(ProgressEvent::PROGRESS, listener(this, &Main::xml_fortschritt));
    lader->load(URLRequest(temp_pfad));
}

void Main::xml_fortschritt(Event& e) {
    // The oldest running load of the current file is the one furthest on; it alone reports.
    auto oldest = std::find_if(runningLoads_.begin(), runningLoads_.end(),
                               [](const std::shared_ptr<URLLoader>& l) { return l->loading(); });
    if (oldest == runningLoads_.end() || e.target() != oldest->get()) return;
    auto* p = dynamic_cast<ProgressEvent*>(&e);
    if (!p) return;
    double q = p->bytesLoaded / p->bytesTotal * 100;
    double percent = std::isfinite(q) ? std::ceil(q) : 0;
    if (ladeclip)
        if (auto* lade_mc = ladeclip->child<MovieClip>("lade_mc"))
            if (auto* txt = lade_mc->child<TextField>("lade_txt"))
                txt->setText("Loading XML : " + numberToString(percent) + "%");
    trace("geladen : " + numberToString(p->bytesLoaded) + "  prozent: " + numberToString(percent) +
          "  gesamt : " + numberToString(p->bytesTotal));
}

void Main::XML_anwesend(Event& e) {
    // Any load of the current file makes the catalogue ready; a late one of another language
    // is ignored.
    auto* loader = dynamic_cast<URLLoader*>(e.target());
    if (!loader || loader->url() != temp_pfad) return;
    XmlParseResult parsed = XmlDocument::parse(loader->data());
    if (!parsed.ok()) {
        // Stay not ready with the loading clip showing, so the play button retries.
        trace("XML - " + temp_pfad + " is not well-formed: " + parsed.error->describe());
        return;
    }
    // The catalogue is here: the other loads of the file would only bring it again.
    for (const auto& l : runningLoads_)
        if (l.get() != loader) l->close();
    runningLoads_.clear();
    lader_weg();
    xml_spielbereit = true;
    daten_xml = std::make_shared<XmlDocument>(parsed.document);
    textXML = TextXML::getInstance();
    textXML->init(*daten_xml);
    checkCatalogue(*daten_xml, *textXML, temp_pfad, Sprache::brainThemeCount(land_name));
}

} // namespace vimo
