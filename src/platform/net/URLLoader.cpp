#include "platform/net/URLLoader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Event.h"
#include "platform/Log.h"
#include "platform/RunServices.h"
#include "platform/net/Assets.h"

namespace vimo {

struct URLLoader::Pending {
    uint64_t id = 0;
    std::string url;
    std::string path;      // empty when the URL was refused
    std::string refusal;
    bool read = false;     // the file has been read into `bytes`
    std::string bytes;
    size_t reported = 0;   // bytes announced by progress events so far
};

namespace {

// Reads a whole regular file; answers an error text on failure.
std::string readFile(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a FIFO must not block
    if (fd < 0) return std::strerror(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        std::string e = std::strerror(errno);
        ::close(fd);
        return e;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return "not a regular file";
    }
    if (static_cast<uint64_t>(st.st_size) > URLLoader::kMaxBytes) {
        ::close(fd);
        return "file too large";
    }
    // One spare byte, so reaching the end needs no second allocation; more only if the file grew.
    out.resize(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    while (true) {
        if (got == out.size()) out.resize(out.size() * 2);
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string e = std::strerror(errno);
            ::close(fd);
            return e;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
        if (got > URLLoader::kMaxBytes) {
            ::close(fd);
            return "file too large";
        }
    }
    ::close(fd);
    out.resize(got);
    return {};
}

} // namespace

void URLLoader::load(const URLRequest& request) {
    auto p = std::make_shared<Pending>();
    p->id = ++loadId_;
    p->url = request.url;
    AssetPath resolved = resolveAssetUrl(request.url);
    p->path = resolved.path;
    p->refusal = resolved.error;
    url_ = request.url;
    bytesLoaded_ = 0;
    bytesTotal_ = 0;
    loading_ = true;
    schedule(std::move(p));
}

void URLLoader::close() {
    ++loadId_;
    loading_ = false;
}

bool URLLoader::current(const Pending& p) const { return p.id == loadId_; }

void URLLoader::schedule(std::shared_ptr<Pending> p) {
    std::weak_ptr<char> alive = lifeWatch();
    postToRun(
        [this, alive, p = std::move(p)]() {
            if (alive.expired() || !current(*p)) return;
            // Keep a shared-owned loader alive while its own handlers run.
            auto keep = weak_from_this().lock();
            step(p);
        },
        "URLLoader " + url_);
}

void URLLoader::step(const std::shared_ptr<Pending>& p) {
    if (!p->read) {
        if (!p->refusal.empty()) return fail(p->refusal);
        std::string err = readFile(p->path, p->bytes);
        if (!err.empty()) return fail(err);
        p->read = true;
        bytesTotal_ = p->bytes.size();
    }

    std::weak_ptr<char> alive = lifeWatch();
    p->reported = std::min(p->bytes.size(), p->reported + kChunkBytes);
    bytesLoaded_ = p->reported;
    ProgressEvent progress(ProgressEvent::PROGRESS, double(bytesLoaded_), double(bytesTotal_));
    dispatchEvent(progress);
    // A handler may have destroyed the loader or started another load.
    if (alive.expired() || !current(*p)) return;

    if (p->reported < p->bytes.size()) {
        schedule(p);
        return;
    }
    size_t skip = (p->bytes.size() >= 3 && std::memcmp(p->bytes.data(), "\xEF\xBB\xBF", 3) == 0) ? 3 : 0;
    p->bytes.erase(0, skip);
    data_ = std::move(p->bytes);
    p->bytes.clear();
    loading_ = false;
    Event complete(Event::COMPLETE);
    dispatchEvent(complete);
}

void URLLoader::fail(const std::string& reason) {
    loading_ = false;
    std::string text = "Error #2032: Stream Error. URL: " + url_;
    trace(text + " (" + reason + ")");
    if (!hasEventListener(IOErrorEvent::IO_ERROR)) return;
    IOErrorEvent e(IOErrorEvent::IO_ERROR, text);
    dispatchEvent(e);
}

} // namespace vimo
