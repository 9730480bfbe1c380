#pragma once
// What the renderer keeps of one run between frames: its art (rasters, parsed documents, the
// kept pixels of moving art; ArtCache.h) and its text layouts. One per run, made with its
// first drawing and gone with the run, so two runs in one process never share them. A screen
// pass draws with its renderer's run's (Pass::caches); a drawing into a bitmap and text the
// game measures use the current run's.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/ArtCache.h"

namespace vimo {
class Runtime;
class TextField;
} // namespace vimo

namespace vimo::render {

struct CachedLayout;
class SoonShown;

// The pango layouts of the run's text fields, one per field, each rebuilt when its field
// changes (TextDraw.cpp).
class TextLayouts {
public:
    TextLayouts();
    ~TextLayouts();
    TextLayouts(const TextLayouts&) = delete;
    TextLayouts& operator=(const TextLayouts&) = delete;

    // The layout of `field` as it is now.
    CachedLayout& of(const TextField& field);
    // Drops the layouts of fields that are gone.
    void prune();

private:
    std::unordered_map<const TextField*, std::unique_ptr<CachedLayout>> layouts_;
};

struct RunCaches {
    ArtCache art;
    TextLayouts text;
    std::vector<std::weak_ptr<SoonShown>> soon;  // art the screen renderer makes ahead (ArtAhead.h)
};

// The caches of `rt`, made on first use.
RunCaches& runCaches(Runtime& rt);
// The current run's.
RunCaches& currentRunCaches();

} // namespace vimo::render
