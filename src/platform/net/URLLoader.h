#pragma once
// URLLoader: loads a file of the packaged content as text.
//
// load() only starts the work. Everything the loader reports arrives on later
// frames through tasks queued on the runtime: one ProgressEvent per frame for each
// chunk read (the last one with bytesLoaded == bytesTotal), then Event::COMPLETE,
// with data() set. A missing, unreadable or refused file gives IOErrorEvent.IO_ERROR
// instead; with nobody listening for it, that is only a log line. A new load()
// drops what is still pending of the previous one; a destroyed loader gets nothing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/EventDispatcher.h"
#include "platform/net/URLRequest.h"

namespace vimo {

class URLLoader : public EventDispatcher {
public:
    static constexpr size_t kChunkBytes = 64 * 1024;
    // Anything larger is not content of ours; refused rather than read into memory.
    static constexpr uint64_t kMaxBytes = 256ull * 1024 * 1024;

    URLLoader() = default;

    void load(const URLRequest& request);
    // Drops the pending events of the current load.
    void close();

    // The loaded text (UTF-8, without a BOM); set just before COMPLETE.
    const std::string& data() const { return data_; }
    uint64_t bytesLoaded() const { return bytesLoaded_; }
    uint64_t bytesTotal() const { return bytesTotal_; }
    const std::string& url() const { return url_; }
    // A load has started and has neither completed nor failed (nor been closed).
    bool loading() const { return loading_; }

    std::string debugName() const override { return "URLLoader"; }

private:
    struct Pending;
    void schedule(std::shared_ptr<Pending> p);
    void step(const std::shared_ptr<Pending>& p);
    void fail(const std::string& reason);
    bool current(const Pending& p) const;

    std::string data_;
    std::string url_;
    uint64_t bytesLoaded_ = 0;
    uint64_t bytesTotal_ = 0;
    uint64_t loadId_ = 0;
    bool loading_ = false;
};

} // namespace vimo
