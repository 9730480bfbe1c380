#pragma once
// The share kit aimed at a named app (a photo app). There is no such app on the desktop:
// the kit answers that it is not supported, and has no instance.
#include <string>

#include "platform/EventDispatcher.h"
#include "platform/Geom.h"

namespace vimo {

class BitmapData;

class ShareEvent : public Event {
public:
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* CANCELLED = "cancelled";
    static constexpr const char* FAILED = "failed";
    static constexpr const char* CLOSED = "closed";
    using Event::Event;
    std::string activityType;
    std::string error;
};

struct ShareOptions {
    Rectangle position;
    std::string title;
    bool showOpenIn = true;
    std::string packageName;
    std::string UTI;
};

class Share : public EventDispatcher {
public:
    static bool isSupported() { return false; }
    // The kit's instance; none on the desktop.
    static Share* service() { return nullptr; }
    std::string version() const { return "desktop"; }
    void share(const std::string& text, const BitmapData& image, const std::string& url, const ShareOptions& options) {
        (void)text; (void)image; (void)url; (void)options;
    }
};

// The core the share kit needs started first; nothing to start on the desktop.
class Core {
public:
    static void init(const std::string& key) { (void)key; }
};

} // namespace vimo
