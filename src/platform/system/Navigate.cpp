#include "platform/system/Navigate.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "platform/Log.h"
#include "platform/RunContext.h"
#include "platform/Runtime.h"

extern char** environ;

namespace vimo {

namespace {

std::shared_ptr<UrlOpener>& openerSlot() { return Runtime::current().context().urlOpener; }

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return s;
}

// RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) followed by ':'.
std::optional<std::string> schemeOf(const std::string& url) {
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    for (size_t i = 0; i < colon; ++i) {
        char c = url[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other)) return std::nullopt;
    }
    return lower(url.substr(0, colon));
}

} // namespace

bool XdgOpenUrlOpener::open(const std::string& url) {
    std::string arg0 = program_;
    std::string arg1 = url;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        if (rc == ENOENT)
            trace("navigateToURL: " + program_ + " is not installed; cannot open " + url);
        else
            trace("navigateToURL: cannot start " + program_ + ": " + std::strerror(rc));
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(children_->m);
        ++children_->running;
    }
    // The opener may run as long as the browser it starts; reap it without blocking the game.
    std::thread([pid, children = children_]() {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        std::lock_guard<std::mutex> lock(children->m);
        --children->running;
        children->cv.notify_all();
    }).detach();
    return true;
}

void XdgOpenUrlOpener::waitIdle() {
    std::unique_lock<std::mutex> lock(children_->m);
    children_->cv.wait(lock, [this] { return children_->running == 0; });
}

void setUrlOpener(std::shared_ptr<UrlOpener> opener) { openerSlot() = std::move(opener); }

UrlOpener& urlOpener() {
    if (!openerSlot()) openerSlot() = std::make_shared<RecordingUrlOpener>();
    return *openerSlot();
}

std::optional<std::string> openableUrl(const std::string& url) {
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
    auto scheme = schemeOf(url);
    if (!scheme) return std::nullopt;
    if (*scheme == "http" || *scheme == "https" || *scheme == "mailto") return url;
    if (*scheme == "itms-apps") {
        std::string rest = url.substr(scheme->size() + 1);
        if (rest.rfind("//", 0) != 0) rest = "//" + rest;
        return "https:" + rest;
    }
    return std::nullopt;
}

void navigateToURL(const URLRequest& request, const std::string& window) {
    auto target = openableUrl(request.url);
    if (!target) {
        trace("navigateToURL: refused " + request.url + " (scheme not allowed)");
        return;
    }
    UrlOpener& opener = urlOpener();
    trace("navigateToURL: " + opener.action() + " " + *target);
    opener.open(*target);
}

} // namespace vimo
