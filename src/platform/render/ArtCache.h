#pragma once
// One budget of bytes per run for the art the renderer keeps between frames; what goes first
// and how large it is: RENDERING.md in this folder.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace vimo {
class Clock;
} // namespace vimo

namespace vimo::render {

class ArtCache {
public:
    // The cache a holder's bytes are counted in, while it lives.
    class Ref {
    public:
        Ref() = default;
        explicit Ref(ArtCache& cache) : cache_(&cache), life_(cache.life_) {}
        ArtCache* get() const { return life_.expired() ? nullptr : cache_; }
        bool is(const ArtCache& cache) const { return get() == &cache; }

    private:
        ArtCache* cache_ = nullptr;
        std::weak_ptr<char> life_;
    };

    // What one drawing keeps; it answers for its own parts.
    struct Entry {
        virtual ~Entry() = default;
        // The oldest use among its parts (UINT64_MAX: it holds nothing).
        virtual uint64_t oldestUse() const = 0;
        // Drops its least recently used part if it was last used before `keepFrom`; answers
        // the bytes freed (0: nothing could go).
        virtual size_t dropOldest(uint64_t keepFrom) = 0;
        // Drops every part last used before `keepFrom`; answers the bytes freed.
        virtual size_t dropAll(uint64_t keepFrom) = 0;
        // The oldest use among its parts other than the most recently used one: made for a
        // scale or a place it has left (UINT64_MAX: none).
        virtual uint64_t oldestSupersededUse() const { return UINT64_MAX; }
        // Drops that part if it was last used before `keepFrom`; answers the bytes freed.
        virtual size_t dropSuperseded(uint64_t keepFrom) {
            (void)keepFrom;
            return 0;
        }
        // Set by a sweep to the sweep's mark when something on the stage shows it.
        uint64_t shownMark = 0;
        // Expected back on the stage (the cover of every screen change): it goes only when
        // what shows would not fit otherwise.
        bool expected = false;
        // The cache it is enlisted in.
        Ref owner;
    };

    ArtCache() = default;
    ArtCache(const ArtCache&) = delete;
    ArtCache& operator=(const ArtCache&) = delete;

    // The run's clock, which times what was used within the last second.
    void timeBy(const Clock& clock) { clock_ = &clock; }
    bool timed() const { return clock_ != nullptr; }
    double now() const;
    // Gone when the cache is.
    std::weak_ptr<char> lifeWatch() const { return life_; }

    void enlist(const std::shared_ptr<Entry>& e);
    // A use stamp; later uses get larger ones.
    uint64_t tick() { return ++uses_; }
    // From now on, what is used belongs to the frame being drawn and stays.
    void beginFrame();

    // Bytes kept and given back; taking may let older parts go.
    void take(size_t bytes);
    void release(size_t bytes) { bytes_ = bytes > bytes_ ? 0 : bytes_ - bytes; }
    void setBudget(size_t bytes);
    // Starts a sweep: entries not marked with the answer before `releaseUnmarked` let go of
    // everything the frame being drawn does not use.
    uint64_t beginSweep() { return ++sweep_; }
    void releaseUnmarked();
    // Marks `e` as shown now (drawn, or found on the stage by the sweep).
    void markShown(Entry& e) const { e.shownMark = sweep_; }
    // Marks what the screen shows; run before art is let go for room. `owner` names who set it.
    void setShownMarker(const void* owner, std::function<void()> marker);
    void clearShownMarker(const void* owner);
    size_t bytes() const { return bytes_; }
    size_t budget() const { return budget_; }

    // A cleared ARGB32 surface, or null (logged) when cairo refuses one.
    cairo_surface_t* newSurface(int width, int height);

    // Whether `bytes` more fit in the budget for art made ahead of its showing, once what
    // nothing shows and what was last used `keepSeconds` ago or more have made room.
    bool roomAhead(size_t bytes, double keepSeconds);
    // The same for art that shows within a few frames: it may go past the budget as far as the
    // frame that shows it would (what shows then holds up to half the budget more).
    bool roomSoon(size_t bytes, double keepSeconds);

private:
    // Lets art go until `incoming` more bytes fit, shown art used within `keepSeconds` only
    // past half the budget more (`ahead`: not at all).
    void trim(size_t incoming, double keepSeconds, bool ahead = false);
    // Uses before this stamp are `seconds` old or more (0: none are yet).
    uint64_t usedBefore(double seconds) const;
    std::vector<std::weak_ptr<Entry>> entries_;
    size_t bytes_ = 0;
    size_t budget_ = size_t(48) << 20;
    const Clock* clock_ = nullptr;
    uint64_t uses_ = 0;
    uint64_t frameStart_ = 0;
    struct FrameStart {
        double time;
        uint64_t use;
    };
    std::deque<FrameStart> recentFrames_;  // begun within the last second, and the one before
    uint64_t sweep_ = 0;
    const void* markerOwner_ = nullptr;
    std::function<void()> marker_;
    std::shared_ptr<char> life_ = std::make_shared<char>();  // last: the first to go
};

} // namespace vimo::render
