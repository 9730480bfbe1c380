#pragma once
// The floor of any frame: one frame of the screen's size copied with memcpy and with a cairo
// paint, and the small timing helpers the frame benchmarks share.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vimo::bench {

constexpr int kScreenW = 640, kScreenH = 1136;

inline double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Min, median and max of a series of timings, as counters named `name`_min/_median/_max.
inline void report(benchmark::State& state, const std::string& name, const std::vector<double>& ms) {
    if (ms.empty()) return;
    state.counters[name + "_min_ms"] = *std::min_element(ms.begin(), ms.end());
    state.counters[name + "_median_ms"] = median(ms);
    state.counters[name + "_max_ms"] = *std::max_element(ms.begin(), ms.end());
}

struct PlainCopy {
    explicit PlainCopy(int width = kScreenW, int height = kScreenH)
        : src(size_t(width) * height, 0xFF336699), dst(size_t(width) * height, 0),
          from(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
          to(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
        // A surface cairo knows to be clear would be copied as a clear, not as pixels.
        cairo_t* cr = cairo_create(from);
        cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    std::vector<uint32_t> src, dst;
    cairo_surface_t* from;
    cairo_surface_t* to;
    ~PlainCopy() {
        cairo_surface_destroy(from);
        cairo_surface_destroy(to);
    }
    PlainCopy(const PlainCopy&) = delete;
    PlainCopy& operator=(const PlainCopy&) = delete;
    void memcpyFrame() {
        std::memcpy(dst.data(), src.data(), src.size() * 4);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    void paintFrame() {
        cairo_t* cr = cairo_create(to);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, from, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(to);
    }
};

} // namespace vimo::bench
