// Loading the question catalogue: read from disk through URLLoader (frames ticked
// until COMPLETE) and parse. The catalogue is generated with the shape of the real
// ones, about 200 KB.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/net/Assets.h"
#include "platform/net/URLLoader.h"
#include "platform/xml/Xml.h"

namespace {

namespace fs = std::filesystem;

// Builds the catalogue as a byte order mark and declaration, 40 texte elements, then thema_t
// elements of eight propos each. A thema is appended only while the text is still below
// targetBytes, so the result ends just past the target, by less than one thema block.
std::string catalogueText(size_t targetBytes) {
    static const char* words[] = {"Apfel", "Birne", "Kirsche", "Pflaume", "Traube", "Zitrone", "Melone", "Banane"};
    static const char* english[] = {"apple", "pear", "cherry", "plum", "grape", "lemon", "melon", "banana"};
    static const char* articles[] = {"der", "die", "das"};
    // The text starts with a UTF-8 byte order mark, so both the load path and the parse-only path
    // must cope with it.
    std::string xml = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<fragen>\n";
    for (int i = 0; i < 40; ++i)
        xml += "  <texte id=\"text_" + std::to_string(i) + "\">\n    Ein Hinweis--in zwei Zeilen &amp; mehr " +
               std::to_string(i) + "\n  </texte>\n";
    for (int t = 1; xml.size() < targetBytes; ++t) {
        xml += "  <!-- Thema " + std::to_string(t) + " -->\n";
        xml += "  <thema_" + std::to_string(t) + " frage=\"Welche Frucht ist gelb?--Tippe auf wahr\" beg=\"frucht_" +
               std::to_string(t % 12) + "\">\n";
        for (int p = 0; p < 8; ++p)
            xml += std::string("    <propos id=\"0") + std::to_string(p + 1) + "\" text_name=\"" + words[p] +
                   "\" flag=\"" + std::to_string((t + p) % 2) + "\" bild_name=\"bild_" + english[p] +
                   "\" artikel=\"" + articles[p % 3] + "\" zahl_name=\"" + std::to_string(p + 2) +
                   "\" en_name=\"" + english[p] + "\"/>\n";
        xml += "  </thema_" + std::to_string(t) + ">\n";
    }
    xml += "</fragen>\n";
    return xml;
}

// An assets folder holding the generated catalogue, removed when the process ends.
// A benchmark's runtime points its assets folder here.
struct CatalogueFolder {
    std::string dir;
    std::string text;
    CatalogueFolder() {
        const char* base = std::getenv("VIMO_TEST_TMP");
        // An empty VIMO_TEST_TMP counts as unset and falls back to the system temporary folder.
        fs::path parent = base && *base ? fs::path(base) : fs::temp_directory_path();
        fs::create_directories(parent);
        std::string pattern = (parent / "bench-catalogue-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place with a unique name; without the folder no benchmark
        // here can run, so a failure aborts the process.
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        text = catalogueText(200 * 1024);
        fs::create_directories(dir + "/catalogues");
        // Written in binary mode so the file holds exactly the bytes of text, whose size the bytes
        // counters report.
        std::ofstream(dir + "/catalogues/fragen_de.xml", std::ios::binary) << text;
    }
    ~CatalogueFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

CatalogueFolder& folder() {
    // A function-local static: the folder is made by the first benchmark that asks for it and
    // removed by its destructor at process exit.
    static CatalogueFolder f;
    return f;
}

// Loads the catalogue through a URLLoader, ticking frames until COMPLETE, and parses it.
vimo::XmlParseResult loadAndParse(vimo::Runtime& rt, int& frames, bool parse = true) {
    vimo::URLLoader loader;
    bool done = false;
    // The listener only sets done; the loop below ticks frames until COMPLETE has fired.
    loader.addEventListener(vimo::Event::COMPLETE, vimo::listenerFn([&](vimo::Event&) { done = true; }));
    loader.load(vimo::URLRequest("fragen_de.xml"));
    frames = 0;
    // At most 1000 ticks: if COMPLETE never arrives the loop gives up and the code below still
    // runs on whatever data the loader holds.
    while (!done && frames < 1000) {
        rt.tick();
        ++frames;
    }
    // The load-only path skips parsing and returns an empty result; DoNotOptimize on the size
    // keeps the read from being dropped.
    if (!parse) {
        benchmark::DoNotOptimize(loader.data().size());
        return {};
    }
    return vimo::XmlDocument::parse(loader.data());
}

size_t countPropos(const vimo::XmlDocument& doc) {
    size_t n = 0;
    // Every child of the root is visited; the texte elements have no propos children and add
    // nothing.
    for (const auto& thema : doc.root().children()) n += thema.children("propos").size();
    return n;
}

void BM_CatalogueLoadAndParse(benchmark::State& state) {
    const CatalogueFolder& f = folder();
    vimo::setTraceEcho(false);
    vimo::Runtime rt;
    vimo::setAssetsDirectoryOverride(f.dir);
    int frames = 0;
    size_t propos = 0;
    for (auto _ : state) {
        vimo::XmlParseResult r = loadAndParse(rt, frames);
        if (!r.ok()) {
            // The run stops at the first failed parse and reports the parser's own description.
            state.SkipWithError(r.error->describe().c_str());
            break;
        }
        benchmark::DoNotOptimize(r.document.root().valid());
        // frames and propos keep only the last iteration's values, which become the counters.
        propos = countPropos(r.document);
    }
    state.counters["bytes"] = double(f.text.size());
    state.counters["frames"] = frames;
    state.counters["propos"] = double(propos);
    // Each iteration counts as one whole catalogue, giving a bytes-per-second rate.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.text.size()));
    vimo::setTraceEcho(true);
}
BENCHMARK(BM_CatalogueLoadAndParse)->Unit(benchmark::kMillisecond);

void BM_CatalogueLoadOnly(benchmark::State& state) {
    const CatalogueFolder& f = folder();
    vimo::Runtime rt;
    vimo::setAssetsDirectoryOverride(f.dir);
    int frames = 0;
    for (auto _ : state) loadAndParse(rt, frames, false);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.text.size()));
}
BENCHMARK(BM_CatalogueLoadOnly)->Unit(benchmark::kMillisecond);

void BM_CatalogueParseOnly(benchmark::State& state) {
    const CatalogueFolder& f = folder();
    for (auto _ : state) {
        vimo::XmlParseResult r = vimo::XmlDocument::parse(f.text);
        benchmark::DoNotOptimize(r.document.root().valid());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.text.size()));
}
BENCHMARK(BM_CatalogueParseOnly)->Unit(benchmark::kMillisecond);

// One element with n attributes: the check for repeated names must grow like n log n.
void BM_ParseElementWithManyAttributes(benchmark::State& state) {
    std::string text = "<fragen><texte";
    // Names a0, a1, … are all distinct, so no parse stops early on a repeat. Range with multiplier
    // 10 runs n = 1000, 10000 and 100000.
    for (int64_t i = 0; i < state.range(0); ++i) text += " a" + std::to_string(i) + "=\"x\"";
    text += "/></fragen>";
    for (auto _ : state) {
        vimo::XmlParseResult r = vimo::XmlDocument::parse(text);
        benchmark::DoNotOptimize(r.ok());
    }
    // Lets the library fit the measured times against the oNLogN curve requested below.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseElementWithManyAttributes)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

} // namespace
