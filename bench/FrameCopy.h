#pragma once
// The floor of any frame at phone size: one frame copied with memcpy and with a cairo
// paint, and the small timing helpers the frame benchmarks share.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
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

struct PlainCopy {
    std::vector<uint32_t> src = std::vector<uint32_t>(size_t(kScreenW) * kScreenH, 0xFF336699);
    std::vector<uint32_t> dst = std::vector<uint32_t>(size_t(kScreenW) * kScreenH, 0);
    cairo_surface_t* from = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kScreenW, kScreenH);
    cairo_surface_t* to = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kScreenW, kScreenH);
    PlainCopy() {
        // A surface cairo knows to be clear would be copied as a clear, not as pixels.
        cairo_t* cr = cairo_create(from);
        cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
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
