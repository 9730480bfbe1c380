// The floor the game's process figures are measured against: the least an SDL2 + cairo
// program of the same screen size does, on the game's own way to the screen (cairo paints
// into the window's own surface, no GPU renderer).
//
//   minimal_sdl_cairo frame FILE.ppm   start SDL, draw one 640 x 1136 frame with cairo, save it, end
//   minimal_sdl_cairo window [SECONDS] a 640 x 1136 window showing one cairo frame, presented at
//                                      60 frames per second until closed (or SECONDS pass)
//   minimal_sdl_cairo session FRAMES WIDTH HEIGHT [TIMES]
//                                      FRAMES frames as fast as they come: the frame with a disc
//                                      moving over it painted into a WIDTH x HEIGHT window surface
//                                      and shown; with TIMES, one line per frame as the game's
//                                      --frame-times writes them
#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 1136;

// A background, a disc and a bar: a frame that is not all one colour.
cairo_surface_t* drawFrame(int width, int height) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.36, 0.15, 0.63);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.82, 0.35, 0.65);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    cairo_set_source_rgb(cr, 1, 0.82, 0.25);
    cairo_arc(cr, width / 2.0, height / 2.0, width / 4.0, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_rectangle(cr, width / 16.0, height - height / 5.7, width - width / 8.0, height / 19.0);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

// Saved as the game saves its first title frame: a binary PPM (an opaque frame needs no
// unpremultiplying).
bool savePpm(cairo_surface_t* s, const char* path) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", kWidth, kHeight);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    std::vector<unsigned char> row(kWidth * 3);
    for (int y = 0; y < kHeight; ++y) {
        const auto* px = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < kWidth; ++x) {
            row[x * 3] = (px[x] >> 16) & 0xFF;
            row[x * 3 + 1] = (px[x] >> 8) & 0xFF;
            row[x * 3 + 2] = px[x] & 0xFF;
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    return std::fclose(f) == 0;
}

int saveFrame(const char* path) {
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    cairo_surface_t* s = drawFrame(kWidth, kHeight);
    bool ok = savePpm(s, path);
    cairo_surface_destroy(s);
    SDL_Quit();
    return ok ? 0 : 1;
}

// A window whose own surface cairo paints, as the game's window does.
struct SurfaceWindow {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    cairo_surface_t* target = nullptr;

    bool open(int width, int height) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
        surface = window ? SDL_GetWindowSurface(window) : nullptr;
        if (!surface) return false;
        // Painted in place when the byte order is cairo's, else through a surface of cairo's.
        bool direct = surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                      surface->format->format == SDL_PIXELFORMAT_ARGB8888;
        target = direct ? cairo_image_surface_create_for_data(static_cast<unsigned char*>(surface->pixels),
                                                              CAIRO_FORMAT_RGB24, surface->w, surface->h, surface->pitch)
                        : cairo_image_surface_create(CAIRO_FORMAT_RGB24, surface->w, surface->h);
        staged = !direct;
        return cairo_surface_status(target) == CAIRO_STATUS_SUCCESS;
    }
    void show() {
        cairo_surface_flush(target);
        if (staged) {
            SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(
                cairo_image_surface_get_data(target), surface->w, surface->h, 32, cairo_image_surface_get_stride(target),
                SDL_PIXELFORMAT_RGB888);
            if (from) {
                SDL_BlitSurface(from, nullptr, surface, nullptr);
                SDL_FreeSurface(from);
            }
        }
        SDL_UpdateWindowSurface(window);
    }
    ~SurfaceWindow() {
        if (target) cairo_surface_destroy(target);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    bool staged = false;
};

bool closeAsked() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
        if (ev.type == SDL_QUIT) return true;
    return false;
}

int showWindow(double seconds) {
    SurfaceWindow w;
    if (!w.open(kWidth, kHeight)) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    cairo_surface_t* frame = drawFrame(kWidth, kHeight);
    const double frameMs = 1000.0 / 60;
    Uint64 freq = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
    double next = 0;
    bool quit = false;
    while (!quit) {
        double now = double(SDL_GetPerformanceCounter() - start) * 1000.0 / double(freq);
        if (seconds > 0 && now >= seconds * 1000) break;
        if (now >= next) {
            cairo_t* cr = cairo_create(w.target);
            cairo_set_source_surface(cr, frame, 0, 0);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_paint(cr);
            cairo_destroy(cr);
            w.show();
            next += frameMs;
            if (next < now) next = now + frameMs;
            continue;
        }
        SDL_Event ev;
        if (SDL_WaitEventTimeout(&ev, std::max(1, int(next - now))) && ev.type == SDL_QUIT) quit = true;
        quit = quit || closeAsked();
    }
    cairo_surface_destroy(frame);
    return 0;
}

int playSession(int frames, int width, int height, const char* timesPath) {
    SurfaceWindow w;
    if (!w.open(width, height)) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    FILE* times = timesPath ? std::fopen(timesPath, "w") : nullptr;
    if (timesPath && !times) return 1;
    cairo_surface_t* frame = drawFrame(width, height);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (int i = 0; i < frames && !closeAsked(); ++i) {
        auto begin = Clock::now();
        cairo_t* cr = cairo_create(w.target);
        cairo_set_source_surface(cr, frame, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgb(cr, 0.2, 0.8, 0.9);
        cairo_arc(cr, width * (0.5 + 0.4 * std::sin(i / 30.0)), height * 0.3, width / 10.0, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_destroy(cr);
        w.show();
        auto end = Clock::now();
        auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
        if (times) std::fprintf(times, "%.3f %.3f\n", ms(end - begin), ms(end - last));
        last = end;
    }
    cairo_surface_destroy(frame);
    return times && std::fclose(times) != 0 ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "frame" && argc == 3) return saveFrame(argv[2]);
    if (mode == "window") return showWindow(argc > 2 ? std::atof(argv[2]) : 0);
    if (mode == "session" && (argc == 5 || argc == 6))
        return playSession(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), argc == 6 ? argv[5] : nullptr);
    std::fprintf(stderr, "usage: minimal_sdl_cairo frame FILE.ppm | window [SECONDS] | "
                         "session FRAMES WIDTH HEIGHT [TIMES]\n");
    return 2;
}
