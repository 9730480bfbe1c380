// URLLoader on real files: events on later frames, errors, refused URLs, overlapping loads.
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "TestRuntime.h"
#include "platform/net/Assets.h"
#include "platform/net/URLLoader.h"

namespace vimo {
namespace {

// One recorded event: its type, the progress figures when it is a ProgressEvent, the frame it
// arrived on, its target, and the loader's data or the error text where these apply.
struct Seen {
    std::string type;
    double loaded = 0, total = 0;
    uint64_t frame = 0;
    EventDispatcher* target = nullptr;
    std::string data;  // loader's data at COMPLETE
    std::string text;  // error text
};

// Each test gets its own temporary assets folder, set as the assets directory override, so URLs
// resolve against files the test wrote itself.
class UrlLoaderTest : public test::RuntimeTest {
protected:
    UrlLoaderTest() : assets("assets") { setAssetsDirectoryOverride(assets.path()); }

    // Records every event of the loader with the frame it arrived on.
    void watch(URLLoader& loader, std::vector<Seen>& out, bool errors = true) {
        // The one record lambda serves all three event types and reads the loader through this raw
        // pointer, so the loader has to exist whenever one of these listeners runs.
        URLLoader* l = &loader;
        auto record = [this, l, &out](Event& e) {
            Seen s{e.type(), 0, 0, rt.frameCount(), e.target(), {}, {}};
            // The casts pick out the extra fields; on COMPLETE, data() is copied at that moment,
            // before a later load can replace it.
            if (auto* p = dynamic_cast<ProgressEvent*>(&e)) s.loaded = p->bytesLoaded, s.total = p->bytesTotal;
            if (auto* io = dynamic_cast<IOErrorEvent*>(&e)) s.text = io->text;
            if (e.type() == Event::COMPLETE) s.data = l->data();
            out.push_back(s);
        };
        loader.addEventListener(ProgressEvent::PROGRESS, listenerFn(record));
        loader.addEventListener(Event::COMPLETE, listenerFn(record));
        // With errors false no IO_ERROR listener is added, which the test for unheard errors
        // relies on.
        if (errors) loader.addEventListener(IOErrorEvent::IO_ERROR, listenerFn(record));
    }

    // Ticks at most maxFrames frames and stops as soon as no task is pending, so a stalled load
    // fails the count checks instead of hanging.
    void tickUntilQuiet(int maxFrames = 50) {
        for (int i = 0; i < maxFrames && rt.hasPendingTasks(); ++i) rt.tick();
    }

    test::TempFolder assets;
};

TEST_F(UrlLoaderTest, ProgressPerFrameThenCompleteNeverInsideLoad) {
    // Two full chunks plus 1000 bytes give three progress events, with loaded at kChunkBytes, then
    // 2 * kChunkBytes, then size.
    const size_t size = 2 * URLLoader::kChunkBytes + 1000;
    // The prefix is 9 bytes ("<r>" 3, two non-ASCII bytes, "</r>" 4), so size - 9 filler bytes
    // make the file exactly size bytes long.
    const std::string content = "<r>\xC3\xA4</r>" + std::string(size - 9, 'x');
    assets.write("catalogues/fragen_de.xml", content);

    auto loader = std::make_shared<URLLoader>();
    std::vector<Seen> seen;
    watch(*loader, seen);
    // load only starts the work: no event fires inside the call, and data stays empty until
    // COMPLETE.
    loader->load(URLRequest("fragen_de.xml"));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(loader->data(), "");
    // start is read after load, so seen[i].frame == start + i means the first chunk arrives on the
    // first tick and each further chunk one frame later.
    uint64_t start = rt.frameCount();
    tickUntilQuiet();

    // Three progress events and one COMPLETE.
    ASSERT_EQ(seen.size(), 4u);
    const double chunk = URLLoader::kChunkBytes;
    const std::vector<double> expectLoaded = {chunk, 2 * chunk, double(size)};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(seen[i].type, ProgressEvent::PROGRESS);
        EXPECT_EQ(seen[i].loaded, expectLoaded[i]);
        EXPECT_EQ(seen[i].total, double(size));
        EXPECT_EQ(seen[i].frame, start + i) << "one chunk per frame, the first on the next tick";
    }
    EXPECT_EQ(seen[3].type, Event::COMPLETE);
    EXPECT_EQ(seen[3].data, content);
    for (const auto& s : seen) EXPECT_EQ(s.target, loader.get());
    EXPECT_EQ(loader->bytesLoaded(), size);
    EXPECT_EQ(loader->bytesTotal(), size);
}

TEST_F(UrlLoaderTest, BomIsStrippedAndEmptyFilesComplete) {
    // The file is 3 BOM bytes plus the 4 bytes of "<r/>", 7 in all; progress reports those 7 while
    // data drops the BOM.
    assets.write("catalogues/bom.xml", "\xEF\xBB\xBF<r/>");
    // An empty file still gives one progress event at 0 of 0, followed by COMPLETE.
    assets.write("catalogues/empty.xml", "");
    URLLoader bom, empty;
    std::vector<Seen> bomSeen, emptySeen;
    watch(bom, bomSeen);
    watch(empty, emptySeen);
    bom.load(URLRequest("bom.xml"));
    empty.load(URLRequest("empty.xml"));
    tickUntilQuiet();

    ASSERT_EQ(bomSeen.size(), 2u);
    EXPECT_EQ(bomSeen[0].total, 7);  // bytes on disk, BOM included
    EXPECT_EQ(bomSeen[1].data, "<r/>");
    ASSERT_EQ(emptySeen.size(), 2u);
    EXPECT_EQ(emptySeen[0].type, ProgressEvent::PROGRESS);
    EXPECT_EQ(emptySeen[0].loaded, 0);
    EXPECT_EQ(emptySeen[0].total, 0);
    EXPECT_EQ(emptySeen[1].type, Event::COMPLETE);
    EXPECT_EQ(empty.data(), "");
}

TEST_F(UrlLoaderTest, UrlsResolveInsideTheAssetsFolder) {
    assets.write("catalogues/fragen_en.xml", "catalogue");
    assets.write("config.txt", "root file");
    assets.write("catalogues/nested.txt", "by path");
    struct Case {
        std::string url, data;
    };
    // A bare name found under catalogues, a file at the assets root, a path relative to the root,
    // and the same root file with a leading "./".
    for (const auto& c : std::vector<Case>{{"fragen_en.xml", "catalogue"},
                                           {"config.txt", "root file"},
                                           {"catalogues/nested.txt", "by path"},
                                           {"./config.txt", "root file"}}) {
        URLLoader loader;
        std::vector<Seen> seen;
        watch(loader, seen);
        loader.load(URLRequest(c.url));
        tickUntilQuiet();
        ASSERT_FALSE(seen.empty()) << c.url;
        // Printing the last event's error text shows why a URL failed to resolve.
        EXPECT_EQ(seen.back().type, Event::COMPLETE) << c.url << " " << seen.back().text;
        EXPECT_EQ(loader.data(), c.data) << c.url;
    }
}

TEST_F(UrlLoaderTest, EnvironmentNamesTheAssetsFolderWhenNoOverride) {
    test::TempFolder other("assets-env");
    other.write("catalogues/fragen_sv.xml", "from env");
    // With the override cleared, the VIMO_ASSETS_DIR environment variable chooses the folder.
    setAssetsDirectoryOverride(std::nullopt);
    test::ScopedEnv env("VIMO_ASSETS_DIR", other.path().c_str());
    EXPECT_EQ(assetsDirectory(), other.path());

    URLLoader loader;
    std::vector<Seen> seen;
    watch(loader, seen);
    loader.load(URLRequest("fragen_sv.xml"));
    tickUntilQuiet();
    EXPECT_EQ(loader.data(), "from env");

    setAssetsDirectoryOverride(assets.path());  // an explicit choice wins over the environment
    EXPECT_EQ(assetsDirectory(), assets.path());
}

TEST_F(UrlLoaderTest, MissingRefusedAndUnreadableGiveIoErrorOnALaterFrame) {
    test::TempFolder outside("outside");
    // Files that exist, to show that refusal is not just "not found".
    std::string outsideFile = outside.write("secret.xml", "secret");
    assets.write("catalogues/fragen_de.xml", "ok");
    // adir exists but is a directory, so loading it must fail like a missing file.
    std::filesystem::create_directories(assets.path() + "/adir");

    // Missing files, directories, the empty URL, an absolute path, escapes with "..", a backslash
    // separator, file and http schemes and a drive-letter path; each must fail in the same way.
    const std::vector<std::string> urls = {
        "missing.xml",
        "adir",
        "catalogues/",
        "",
        outsideFile,
        "../" + std::filesystem::path(outside.path()).filename().string() + "/secret.xml",
        "catalogues/../../x.xml",
        "catalogues\\fragen_de.xml",
        "file:///etc/passwd",
        "file:fragen_de.xml",
        "http://localhost/fragen_de.xml",
        "C:/fragen_de.xml",
    };
    for (const auto& url : urls) {
        URLLoader loader;
        std::vector<Seen> seen;
        watch(loader, seen);
        loader.load(URLRequest(url));
        // Even a refused URL fails only after load has returned, never inside it.
        EXPECT_TRUE(seen.empty()) << url;
        uint64_t start = rt.frameCount();
        tickUntilQuiet();
        ASSERT_EQ(seen.size(), 1u) << url;
        EXPECT_EQ(seen[0].type, IOErrorEvent::IO_ERROR) << url;
        // The text is always "Error #2032: Stream Error. URL: " followed by the URL exactly as it
        // was passed.
        EXPECT_EQ(seen[0].text, "Error #2032: Stream Error. URL: " + url);
        EXPECT_EQ(seen[0].target, &loader);
        // The error arrives on the first tick after load, the same frame on which the first
        // progress event would have come.
        EXPECT_EQ(seen[0].frame, start);
        EXPECT_EQ(loader.data(), "");
    }
}

// With no IO_ERROR listener the failure becomes only a log line, and that only after a tick.
TEST_F(UrlLoaderTest, ErrorWithoutListenerIsOnlyALogLine) {
    URLLoader loader;
    std::vector<Seen> seen;
    watch(loader, seen, /*errors=*/false);
    loader.load(URLRequest("fragen_xx.xml"));
    // Nothing is logged yet, because the failure is reported on a later frame.
    EXPECT_FALSE(log.contains("Error #2032"));
    tickUntilQuiet();
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(log.contains("Error #2032: Stream Error. URL: fragen_xx.xml"));
}

TEST_F(UrlLoaderTest, OverlappingLoadersEachCompleteWithTheirOwnData) {
    // Three chunks of 'b' need three frames of progress, while "small" fits in one chunk.
    std::string big(3 * URLLoader::kChunkBytes, 'b');
    assets.write("catalogues/fragen_de.xml", big);
    assets.write("catalogues/fragen_en.xml", "small");
    URLLoader a, b;
    std::vector<Seen> seenA, seenB;
    watch(a, seenA);
    watch(b, seenB);
    a.load(URLRequest("fragen_de.xml"));
    // a gets one tick of head start before b begins.
    rt.tick();
    b.load(URLRequest("fragen_en.xml"));
    tickUntilQuiet();

    ASSERT_FALSE(seenA.empty());
    ASSERT_FALSE(seenB.empty());
    EXPECT_EQ(seenA.back().type, Event::COMPLETE);
    EXPECT_EQ(seenB.back().type, Event::COMPLETE);
    EXPECT_EQ(a.data(), big);
    EXPECT_EQ(b.data(), "small");
    EXPECT_LT(seenB.back().frame, seenA.back().frame);  // the later, smaller load finishes first
    for (const auto& s : seenA) EXPECT_EQ(s.target, &a);
    for (const auto& s : seenB) EXPECT_EQ(s.target, &b);
}

TEST_F(UrlLoaderTest, ANewLoadDropsThePendingEventsOfTheOldOne) {
    // Two chunks, so the old load is still unfinished after one tick.
    assets.write("catalogues/fragen_de.xml", std::string(2 * URLLoader::kChunkBytes, 'd'));
    assets.write("catalogues/fragen_ru.xml", "ru");
    URLLoader loader;
    std::vector<Seen> seen;
    watch(loader, seen);
    loader.load(URLRequest("fragen_de.xml"));
    rt.tick();  // first progress of the old load
    ASSERT_EQ(seen.size(), 1u);
    // The new load sets bytesLoaded back to 0 at once and drops the old load's queued events, so
    // what remains is one progress for the 2-byte "ru" and one COMPLETE.
    loader.load(URLRequest("fragen_ru.xml"));
    EXPECT_EQ(loader.bytesLoaded(), 0u);
    tickUntilQuiet();

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].type, ProgressEvent::PROGRESS);
    EXPECT_EQ(seen[1].total, 2);
    EXPECT_EQ(seen[2].type, Event::COMPLETE);
    EXPECT_EQ(seen[2].data, "ru");

    // A load started from inside a progress handler replaces the running one too.
    seen.clear();
    // restarted limits the reload to the first progress event; without it each new load's progress
    // would start yet another load.
    bool restarted = false;
    loader.addEventListener(ProgressEvent::PROGRESS, listenerFn([&](Event&) {
        if (!restarted) {
            restarted = true;
            loader.load(URLRequest("fragen_ru.xml"));
        }
    }));
    loader.load(URLRequest("fragen_de.xml"));
    tickUntilQuiet();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().type, Event::COMPLETE);
    EXPECT_EQ(seen.back().data, "ru");
    int completes = 0;
    // Exactly one COMPLETE shows that the replaced load delivered none.
    for (const auto& s : seen) completes += s.type == Event::COMPLETE;
    EXPECT_EQ(completes, 1);
}

// Two cases: a loader destroyed at the end of its scope with a load pending, and one released from
// inside its own progress handler.
TEST_F(UrlLoaderTest, DestroyedLoadersAreSafe) {
    assets.write("catalogues/fragen_de.xml", std::string(2 * URLLoader::kChunkBytes, 'd'));
    int events = 0;
    {
        auto loader = std::make_shared<URLLoader>();
        loader->addEventListener(Event::COMPLETE, listenerFn([&](Event&) { ++events; }));
        loader->load(URLRequest("fragen_de.xml"));
        // This loader is destroyed with its load still pending; its COMPLETE listener never runs,
        // which the final count of 1 confirms.
        loader->load(URLRequest("missing.xml"));
    }
    // Gone after its first progress event, from inside its own handler.
    auto loader = std::make_shared<URLLoader>();
    loader->addEventListener(ProgressEvent::PROGRESS, listenerFn([&](Event&) {
        ++events;
        // Resetting the only shared_ptr destroys the loader while its own event is still being
        // dispatched.
        loader.reset();
    }));
    loader->load(URLRequest("fragen_de.xml"));
    tickUntilQuiet();
    EXPECT_EQ(events, 1);
    EXPECT_EQ(loader, nullptr);
    // No task of either destroyed loader is left in the queue.
    EXPECT_FALSE(rt.hasPendingTasks());
}

} // namespace
} // namespace vimo
