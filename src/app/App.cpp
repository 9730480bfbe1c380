#include "app/App.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <thread>
#include <vector>

#include "extensions/DesktopExtensions.h"
#include "extensions/Extensions.h"
#include "extensions/ScoreDatabase.h"
#include "platform/AsString.h"
#include "platform/ClassRegistry.h"
#include "platform/Log.h"
#include "platform/Stage.h"
#include "platform/files/File.h"
#include "platform/headless/ScriptRunner.h"
#include "platform/library/LibraryLoader.h"
#include "platform/net/Assets.h"
#include "platform/render/Renderer.h"
#include "platform/sound/DeferredSoundBackend.h"
#include "platform/sound/SilentSoundBackend.h"
#include "platform/sound/SoundBackend.h"
#include "platform/system/Capabilities.h"
#include "platform/system/DeviceProfile.h"
#include "platform/system/Navigate.h"
#include "platform/system/Process.h"
#include "platform/system/System.h"
#include "platform/window/SdlWindow.h"
#include "services/GameCenterExample.h"
#include "services/GoViralExample.h"
#include "shell/Main.h"
#include "shell/Sprache.h"

namespace vimo {

App::App(Options options) : opts_(std::move(options)) {}

App::~App() {
    root_.reset();
    warmUp_.reset();
}

void App::finish() {
    rt_.local<Extensions>().finish();
}

// Everything set here belongs to this app's runtime (the current one while it lives).
bool App::start() {
    // Runs while the content loads and the first frames are played; text drawn before it is
    // done waits for it.
    warmUp_ = std::make_unique<WarmUp>();
    if (opts_.assets) setAssetsDirectoryOverride(*opts_.assets);
    trace("Content: " + assetsDirectory());
    if (opts_.documents) File::setDocumentsDirectoryOverride(*opts_.documents);
    Capabilities::setLanguageOverride(opts_.language);
    auto profile = DeviceProfile::find(opts_.profile);
    if (!profile) {
        trace("Unknown device profile '" + opts_.profile + "'");
        return false;
    }
    Capabilities::setProfile(*profile);
    applyProfile(rt_, *profile);
    trace("Capabilities: profile " + opts_.profile + ", os \"" + Capabilities::os() + "\", screen " +
          numberToString(Capabilities::screenResolutionX()) + " x " + numberToString(Capabilities::screenResolutionY()) +
          ", " + numberToString(Capabilities::screenDPI()) + " dpi, language " + Capabilities::language());

    uint64_t seed = opts_.seed ? *opts_.seed
                               : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    rt_.random().seed(seed);

    if (!keepSoundBackend) {
        if (opts_.headless || opts_.mute) setSoundBackend(std::make_unique<SilentSoundBackend>());
        else setSoundBackend(openSoundBackendDeferred());  // opens while the content loads
    }
    System::addPauseListener([](bool paused) {
        if (paused) soundBackend().pauseAll();
        else soundBackend().resumeAll();
    });

    // A window run opens links with the desktop; a headless run only records and logs them.
    if (!opts_.headless) setUrlOpener(std::make_shared<XdgOpenUrlOpener>());
    openScoreStore();

    LibraryLoadReport report = loadLibrary(defaultLibraryDir(), defaultArtDir(), SymbolLibrary::global(),
                                           opts_.demo ? std::vector<std::string>{"demo.xml"} : gameLibraryFiles());
    if (report.symbols.empty()) {
        trace("No artwork could be loaded from " + defaultLibraryDir());
        return false;
    }
    registerShellClasses();
    installExtensions();

    renderer_ = std::make_unique<Renderer>(rt_.stage());
    renderer_->setPartialRedraw(!opts_.redrawWhole);
    if (opts_.demo) root_ = rt_.stage().constructRoot<MovieClip>(std::string("Demo"));
    else root_ = rt_.stage().constructRoot<Main>();
    if (!opts_.preview.empty()) startPreview();
    expectScreenChangeCover();
    return true;
}

void App::expectScreenChangeCover() {
    // Every screen change but the first start's shows this cover over the stage from its
    // first frame on: its art is made ahead and kept, placed as the game places it.
    Main* m = main();
    auto cover = getDefinitionByName("Blende");
    if (!m || !cover) return;
    std::shared_ptr<DisplayObject> made = cover->create();
    if (!made) return;
    m->layout().place(*made);
    renderer_->expect(made, root_);
}

void App::openScoreStore() {
    Extensions& ext = rt_.local<Extensions>();
    ext.dataFolder = opts_.data ? *opts_.data : defaultDataFolder();
    // The window never waits for the score store, nor does a headless run at its pace; other
    // scripted runs get its answers on the next frame.
    ext.waitForWork = opts_.headless && !opts_.realTime;
    // Opened (on a first run made) on the store's thread while the content loads, so the
    // first frames find it ready; what goes wrong is logged with the first answer.
    ext.database().post([](ScoreStore& store) -> ScoreDatabase::Reply {
        store.open();
        return nullptr;
    });
}

void App::installExtensions() {
    Extensions& ext = rt_.local<Extensions>();
    // Headless runs start no desktop programs (unless a test put its own launcher in place).
    if (opts_.headless && !ext.launcher) ext.launcher = std::make_shared<RecordingLauncher>();
    ext.language = [this] {
        Main* m = main();
        return m ? Sprache::code(m->sprache_nr) : Capabilities::language();
    };
    ext.pictureName = [this] {
        Main* m = main();
        return "vimo-best-" + std::to_string(m ? m->best_score : 0);
    };
    installDesktopExtensions();
}

void App::startPreview() {
    // Laid out like a screen of this device, so the art shows as the game will show it.
    CanvasLayout layout;
    if (Main* m = main()) {
        Geraet_Layout l = m->layout();
        layout = {double(l.xpos), double(l.ypos), l.ip_scale};
    }
    preview_ = std::make_unique<Preview>(opts_.preview, layout);
    rt_.stage().addChild(preview_->layer());
    preview_->apply(opts_.previewSet);
}

Main* App::main() const { return dynamic_cast<Main*>(root_.get()); }

DisplayObject* App::namedObject(const std::string& name) const {
    Main* m = main();
    if (!m) return nullptr;
    if (name == "main") return m;
    if (name == "preview") return preview_ ? preview_->layer().get() : nullptr;
    if (name == "titel_screen") return m->titel_screen.get();
    if (name == "info_screen") return m->info_screen.get();
    if (name == "spiel_screen") return m->spiel_screen.get();
    if (name == "blende") return m->blende.get();
    if (name == "ladeclip") return m->ladeclip.get();
    if (name == "game_center") return m->game_center.get();
    if (name == "viral") return m->viral.get();
    if (name == "foto_container") return m->foto_container.get();
    return nullptr;
}

int App::run() {
    if (!opts_.frameTimes.empty()) {
        watch_.times = std::make_unique<FrameTimes>(opts_.frameTimes);
        if (!watch_.times->ok()) {
            std::cerr << "vimo: cannot write " << opts_.frameTimes << "\n";
            return 1;
        }
    }
    if (opts_.headless) {
        int code = runHeadless();
        return closeFrameTimes() ? code : 1;
    }
    // SDL sets up its parts one at a time: the sound device is ready before the window starts.
    if (auto* deferred = dynamic_cast<DeferredSoundBackend*>(&soundBackend())) deferred->device();
    WindowOptions wo{"vimo!", opts_.zoom};
    if (watch_.times) wo.onFrame = [this](double drawMs, double wholeMs) { watch_.times->frame(drawMs, wholeMs); };
    SdlWindow window(rt_, *renderer_, wo);
    if (!window.ok()) {
        std::cerr << "vimo: cannot open a window (" << window.error() << "); try --headless\n";
        return 1;
    }
    int code = window.run();
    return closeFrameTimes() ? code : 1;
}

bool App::closeFrameTimes() {
    if (!watch_.times) return true;
    bool ok = watch_.times->close();
    watch_.times.reset();
    if (!ok) std::cerr << "vimo: cannot write " << opts_.frameTimes << "\n";
    return ok;
}

void App::drawEveryFrame() {
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    watch_.drawsAll = true;
    watch_.lastEnd = Clock::now();
    watch_.due = watch_.lastEnd;
    rt_.setRenderHook([this, ms] {
        auto begin = Clock::now();
        renderer_->renderIfChanged();
        auto end = Clock::now();
        // The whole frame: from the end of the last one's drawing, its input and tick included.
        if (watch_.times) watch_.times->frame(ms(end - begin), ms(end - watch_.lastEnd));
        watch_.lastEnd = end;
        if (opts_.realTime) {
            // As the window does: the next frame starts a frame's time after this one, sooner
            // while frames are owed, and at most four frames are owed.
            auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rt_.frameRate()));
            watch_.due = std::max(watch_.due + frame, end - 4 * frame);
            std::this_thread::sleep_until(watch_.due);
            watch_.lastEnd = std::max(end, Clock::now());  // the wait is not the next frame's work
        }
    });
}

bool App::saveShot(const std::string& path) {
    bool saved = false;
    if (watch_.drawsAll) {
        // What the screen shows: the frames drawn so far, caught up if the last one was not.
        renderer_->renderIfChanged();
        saved = renderer_->savePng(path);
        watch_.lastEnd = std::chrono::steady_clock::now();  // the file is not the next frame's work
    } else {
        renderer_->render();
        saved = renderer_->savePng(path);
    }
    return saved;
}

int App::runHeadless() {
    rt_.activate();  // the app counts as shown
    if (!opts_.titleFrame.empty()) return saveFirstTitleFrame();
    if (opts_.drawAllFrames || watch_.times) drawEveryFrame();
    ScriptRunner runner(rt_, *renderer_, std::cout);
    runner.setPathResolver([this](const std::string& n) { return namedObject(n); });
    runner.setShotTaker([this](const std::string& path) { return saveShot(path); });
    if (watch_.times) runner.setSayListener([this](const std::string& text) { watch_.times->note(text); });
    if (!opts_.script.empty() && !runner.runFile(opts_.script)) {
        std::cerr << "vimo: " << runner.error() << "\n";
        return 2;
    }
    if (opts_.runSeconds > 0) rt_.advance(opts_.runSeconds);
    if (!opts_.shot.empty() && !saveShot(opts_.shot)) {
        std::cerr << "vimo: cannot write " << opts_.shot << "\n";
        return 1;
    }
    rt_.exiting();
    return 0;
}

namespace {
// The frame as a binary PPM: no compression, so start-up timing measures the game, not an encoder.
bool savePpm(cairo_surface_t* surface, const std::string& path) {
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    // Written a band of rows at a time: a row at a time is a system call per row, the whole
    // picture at once a fresh copy of it.
    constexpr int kBand = 32;
    const size_t rowBytes = size_t(w) * 3;
    std::vector<char> band(rowBytes * kBand);
    for (int y = 0; y < h && data; ++y) {
        char* row = band.data() + size_t(y % kBand) * rowBytes;
        const auto* px = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = px[x], a = p >> 24;
            auto channel = [&](int shift) {
                uint32_t c = (p >> shift) & 0xFF;
                return char(a == 0 ? 0 : a == 255 ? c : std::min<uint32_t>(255, (c * 255 + a / 2) / a));
            };
            row[size_t(x) * 3] = channel(16);
            row[size_t(x) * 3 + 1] = channel(8);
            row[size_t(x) * 3 + 2] = channel(0);
        }
        if (y % kBand == kBand - 1 || y == h - 1) out.write(band.data(), std::streamsize(row + rowBytes - band.data()));
    }
    return data && bool(out.flush());
}
} // namespace

bool App::titleUncovered() const {
    Main* m = main();
    return m && m->titel_screen && m->titel_screen->alpha() >= 1 && !m->blende;
}

int App::saveFirstTitleFrame() {
    // Two seconds of game time is far more than the way in takes; past it, show what there is.
    for (int i = 0; i < 2 * int(rt_.frameRate()) && !titleUncovered(); ++i) rt_.tick();
    if (!titleUncovered()) std::cerr << "vimo: the title did not show; saving what is there\n";
    renderer_->render();
    // Nothing more is asked of the score store: it closes while the frame is written.
    rt_.local<Extensions>().windDown();
    if (!savePpm(renderer_->surface(), opts_.titleFrame)) {
        std::cerr << "vimo: cannot write " << opts_.titleFrame << "\n";
        return 1;
    }
    rt_.exiting();
    return 0;
}

} // namespace vimo
