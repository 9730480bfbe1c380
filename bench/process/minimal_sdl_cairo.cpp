// The floor the game's process figures are measured against: the least an SDL2 + cairo
// program of the same screen size does.
//
//   minimal_sdl_cairo frame FILE.ppm   start SDL, draw one 640 x 1136 frame with cairo, save it, end
//   minimal_sdl_cairo window [SECONDS] a 640 x 1136 window showing one cairo frame, presented at
//                                      60 frames per second until closed (or SECONDS pass)
#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 1136;

// A background, a disc and a bar: a frame that is not all one colour.
cairo_surface_t* drawFrame() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kHeight);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.36, 0.15, 0.63);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.82, 0.35, 0.65);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    cairo_set_source_rgb(cr, 1, 0.82, 0.25);
    cairo_arc(cr, kWidth / 2.0, kHeight / 2.0, 160, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_rectangle(cr, 40, kHeight - 200, kWidth - 80, 60);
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
    cairo_surface_t* s = drawFrame();
    bool ok = savePpm(s, path);
    cairo_surface_destroy(s);
    SDL_Quit();
    return ok ? 0 : 1;
}

int showWindow(double seconds) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kWidth, kHeight);
    cairo_surface_t* frame = drawFrame();
    SDL_UpdateTexture(texture, nullptr, cairo_image_surface_get_data(frame), cairo_image_surface_get_stride(frame));

    const double frameMs = 1000.0 / 60;
    Uint64 freq = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
    double next = 0;
    bool quit = false;
    while (!quit) {
        double now = double(SDL_GetPerformanceCounter() - start) * 1000.0 / double(freq);
        if (seconds > 0 && now >= seconds * 1000) break;
        if (now >= next) {
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
            next += frameMs;
            if (next < now) next = now + frameMs;
            continue;
        }
        SDL_Event ev;
        if (SDL_WaitEventTimeout(&ev, std::max(1, int(next - now))) && ev.type == SDL_QUIT) quit = true;
        while (!quit && SDL_PollEvent(&ev))
            if (ev.type == SDL_QUIT) quit = true;
    }
    cairo_surface_destroy(frame);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "frame" && argc == 3) return saveFrame(argv[2]);
    if (mode == "window") return showWindow(argc > 2 ? std::atof(argv[2]) : 0);
    std::fprintf(stderr, "usage: minimal_sdl_cairo frame FILE.ppm | window [SECONDS]\n");
    return 2;
}
