#pragma once
// Wires the runtime for one run: device profile, language, folders, seed, content,
// sound backend, the game's classes, the root object, and the window or headless driver.
#include <chrono>
#include <memory>
#include <string>

#include "app/FrameTimes.h"
#include "app/Options.h"
#include "app/Preview.h"
#include "app/WarmUp.h"
#include "platform/Runtime.h"

namespace vimo {

class Renderer;
class Main;
class DisplayObject;

class App {
public:
    explicit App(Options options);
    ~App();

    // Sets everything up and creates the root; false when the content cannot be used.
    bool start();
    // Window or headless run; answers the process exit code.
    int run();
    // After run(): the score store's work done and its file closed; nothing is left to
    // write, so the process may end without taking the rest apart.
    void finish();

    // Tests install their own sound backend (or URL opener) on runtime() before start() and keep it.
    bool keepSoundBackend = false;

    Runtime& runtime() { return rt_; }
    Renderer& renderer() { return *renderer_; }
    Main* main() const;
    // A field of the application object by name ("titel_screen", "game_center", ...).
    DisplayObject* namedObject(const std::string& name) const;

private:
    int runHeadless();
    // Start-up timing: plays until the title is shown uncovered, saves that frame and ends.
    int saveFirstTitleFrame();
    bool titleUncovered() const;
    // The score store's settings for this run; starts opening it on its own thread.
    void openScoreStore();
    // The desktop's game service, sharing and rating prompt, wired to this run's game.
    void installExtensions();
    // The artists' preview of library symbols over the game.
    void startPreview();
    // The cover of the screen changes made ahead (Renderer::expect).
    void expectScreenChangeCover();
    // Headless: every frame drawn after its tick, as the window draws it, and timed when asked.
    void drawEveryFrame();
    // A screenshot: a whole redraw, or with every frame drawn, the screen as it was drawn.
    bool saveShot(const std::string& path);
    // Frame times written out; false (said) when they could not be.
    bool closeFrameTimes();
    Options opts_;
    std::unique_ptr<WarmUp> warmUp_;
    Runtime rt_;
    std::unique_ptr<Renderer> renderer_;
    std::shared_ptr<DisplayObject> root_;
    std::unique_ptr<Preview> preview_;
    // How frames are watched from outside (--draw-all-frames, --frame-times).
    struct FrameWatch {
        bool drawsAll = false;  // headless: each tick draws what changed
        std::unique_ptr<FrameTimes> times;
        std::chrono::steady_clock::time_point lastEnd;  // the end of the last frame's drawing
        std::chrono::steady_clock::time_point due;      // --real-time: when the next frame starts
    };
    FrameWatch watch_;
};

} // namespace vimo
