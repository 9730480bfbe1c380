#include "extensions/GoViral.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "extensions/Extensions.h"
#include "platform/Bitmap.h"
#include "platform/Config.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/files/WriteAll.h"
#include "platform/net/PercentEncoding.h"
#include "platform/system/Clipboard.h"
#include "platform/system/Navigate.h"
#include "platform/system/Process.h"

namespace vimo {

namespace fs = std::filesystem;

template <class E>
void GVDialog<E>::finish(std::string type) {
    Runtime::current().post(
        [self = this->shared_from_this(), type] {
            E e(type);
            auto listeners = self->listeners_;
            for (auto& l : listeners) l(e);
        },
        "share dialog");
}

template class GVDialog<GVShareEvent>;
template class GVDialog<GVTwitterEvent>;
template class GVDialog<GVMailEvent>;

namespace {

// Whether `path` is a regular file holding exactly `bytes`.
bool holdsExactly(const std::string& path, const std::vector<uint8_t>& bytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == static_cast<off_t>(bytes.size());
    std::vector<uint8_t> chunk(64 * 1024);
    for (size_t at = 0; same && at < bytes.size();) {
        ssize_t n = ::read(fd, chunk.data(), std::min(chunk.size(), bytes.size() - at));
        if (n < 0 && errno == EINTR) continue;
        same = n > 0 && std::memcmp(chunk.data(), bytes.data() + at, size_t(n)) == 0;
        at += n > 0 ? size_t(n) : 0;
    }
    ::close(fd);
    return same;
}

// Saves `bytes` as <folder>/<name>.png, or <name>-2.png and so on when that name holds
// another picture; a file that already holds the same picture is used again (`touch`: with
// its time set to now). Never replaces a file. Answers the path, or "" with `error`.
std::string savePng(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes,
                    mode_t mode, bool touch, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot create " + folder + ": " + ec.message();
        return "";
    }
    for (int n = 1; n < 1000; ++n) {
        std::string path = folder + "/" + name + (n > 1 ? "-" + std::to_string(n) : "") + ".png";
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST) {
            if (!holdsExactly(path, bytes)) continue;
            if (touch) ::utimensat(AT_FDCWD, path.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
            return path;
        }
        if (fd < 0) {
            error = "cannot write " + path + ": " + std::strerror(errno);
            return "";
        }
        bool ok = writeAll(fd, bytes.data(), bytes.size());
        if (!ok) error = "cannot write " + path + ": " + std::strerror(errno);
        if (::close(fd) != 0 && ok) {
            ok = false;
            error = "cannot write " + path + ": " + std::strerror(errno);
        }
        if (!ok) {
            ::unlink(path.c_str());
            return "";
        }
        return path;
    }
    error = "too many pictures named " + name + " in " + folder;
    return "";
}

// Paths handed to programs are absolute, so that none can read as an option.
std::string absolutePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    std::error_code ec;
    std::string absolute = fs::absolute(path, ec).string();
    return ec ? "" : absolute;
}

// A file name of our own: no folder parts, nothing hidden.
std::string safeName(std::string name) {
    for (char& c : name)
        if (c == '/' || c == '\0') c = '_';
    while (!name.empty() && name.front() == '.') name.erase(0, 1);
    return name.empty() ? "vimo-best" : name;
}

// The configured address with {placeholder} replaced by the percent-encoded value.
std::string configuredAddress(const std::string& key, const std::string& placeholder, const std::string& value) {
    std::string address = Config::global().get(key);
    size_t at = address.find(placeholder);
    if (at != std::string::npos) address.replace(at, placeholder.size(), percentEncode(value));
    return address;
}

// Opens an address in the browser; false when it is refused or no opener could start.
bool openInBrowser(const std::string& url) {
    auto target = openableUrl(url);
    if (!target) {
        trace("GoViral: refused to open '" + url + "'");
        return false;
    }
    return openAddress("GoViral", *target);
}

} // namespace

bool GoViral::isSupported() { return Extensions::current().goViral != nullptr; }

void GoViral::create() {
    Extensions& ext = Extensions::current();
    if (!ext.goViral || ext.goViralCreated) return;
    ext.goViralCreated = true;
    if (!ext.goViral->isEmailAvailable()) trace("GoViral: xdg-email is not installed, so sharing by mail is off");
}

GoViral* GoViral::goViral() {
    Extensions& ext = Extensions::current();
    return ext.goViralCreated ? ext.goViral.get() : nullptr;
}

void GoViral::initFacebook(const std::string& appId, const std::string&) {
    // The desktop opens pages in the browser; no app id is needed for that.
    (void)appId;
}

std::string GoViral::savePicture(const BitmapData& image) {
    Extensions& ext = Extensions::current();
    if (ext.picturesFolder.empty()) ext.picturesFolder = defaultPicturesFolder();
    std::string folder = absolutePath(ext.picturesFolder);
    std::string error = folder.empty() ? "no pictures folder" : "";
    std::vector<uint8_t> png = image.encodePng();
    std::string path =
        png.empty() || folder.empty() ? "" : savePng(folder, safeName(ext.pictureNameNow()), png, 0644, false, error);
    if (path.empty()) trace("GoViral: cannot save the share picture: " + (png.empty() ? "no picture" : error));
    return path;
}

bool GoViral::copyToClipboard(const std::string& text) {
    struct Tool {
        const char* program;
        std::vector<std::string> argv;
    };
    const Tool x11[] = {{"xclip", {"xclip", "-selection", "clipboard"}}, {"xsel", {"xsel", "--clipboard", "--input"}}};
    const Tool wayland{"wl-copy", {"wl-copy"}};
    std::vector<const Tool*> order;
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    if (waylandDisplay && *waylandDisplay) order.push_back(&wayland);
    for (const Tool& t : x11) order.push_back(&t);
    if (order.front() != &wayland) order.push_back(&wayland);

    ProgramLauncher& programs = Extensions::current().programs();
    for (const Tool* t : order) {
        if (!programs.available(t->program)) continue;
        if (!programs.launch(t->argv, text)) continue;
        trace(std::string("GoViral: the message is on the clipboard (") + t->program + ")");
        return true;
    }
    // The window serves it while the game runs; a program above keeps it after the game ends.
    if (WindowClipboard::setText(text)) {
        trace("GoViral: the message is on the clipboard (the game's window)");
        return true;
    }
    trace("GoViral: no clipboard program (xclip, xsel or wl-copy) could take the message");
    return false;
}

std::shared_ptr<GVShareDispatcher> GoViral::shareGenericMessageWithImage(const std::string& subject,
                                                                        const std::string& message, bool,
                                                                        const BitmapData& image, double, double) {
    (void)subject;  // the clipboard takes the message; programs that want a subject ask for one
    auto dialog = std::make_shared<GVShareDispatcher>();
    std::string path = savePicture(image);
    if (path.empty()) {
        dialog->finish(GVShareEvent::FAILED);
        return dialog;
    }
    trace("GoViral: share picture saved to " + path);
    bool copied = copyToClipboard(message);
    // The player picks the app to share with; the folder shows them the picture to attach.
    openAddress("GoViral", fs::path(path).parent_path().string());
    dialog->finish(copied ? GVShareEvent::SHARED : GVShareEvent::FAILED);
    return dialog;
}

std::string GoViral::tweetAddress(const std::string& text) {
    return configuredAddress("tweet_web_intent", "{text}", text);
}

std::shared_ptr<GVTwitterDispatcher> GoViral::showTweetSheetWithImage(const std::string& text,
                                                                     const BitmapData& image) {
    auto dialog = std::make_shared<GVTwitterDispatcher>();
    // A picture cannot travel in a web address: it waits in the pictures folder.
    std::string path = savePicture(image);
    if (!path.empty()) trace("GoViral: the tweet's picture is saved to " + path + " for the player to add");
    bool opened = openInBrowser(tweetAddress(text));
    dialog->finish(opened ? GVTwitterEvent::TW_DIALOG_FINISHED : GVTwitterEvent::TW_DIALOG_FAILED);
    return dialog;
}

bool GoViral::isEmailAvailable() const { return Extensions::current().programs().available("xdg-email"); }

std::shared_ptr<GVMailDispatcher> GoViral::showEmailComposerWithBitmap(const std::string& subject,
                                                                      const std::string& toWhom,
                                                                      const std::string& body, bool,
                                                                      const BitmapData& image,
                                                                      const std::string& imageFileName) {
    auto dialog = std::make_shared<GVMailDispatcher>();
    Extensions& ext = Extensions::current();
    // Mail programs may read the attachment only when the mail goes out, or from a sandbox,
    // so it lies in the user's private cache folder, kept past the game's end (a later
    // start clears pictures older than a day).
    std::string folder = absolutePath(ext.shareCache());
    std::string name = safeName(imageFileName.empty() ? ext.pictureNameNow() : imageFileName);
    std::string error = folder.empty() ? "no private folder" : "";
    std::vector<uint8_t> png = image.encodePng();
    std::string path = folder.empty() || png.empty() ? "" : savePng(folder, name, png, 0600, true, error);
    if (path.empty()) {
        trace("GoViral: cannot attach the share picture: " + (png.empty() ? "no picture" : error));
        dialog->finish(GVMailEvent::MAIL_FAILED);
        return dialog;
    }
    std::vector<std::string> argv = {"xdg-email", "--utf8", "--subject", subject, "--body", body, "--attach", path};
    // An address never reads as an option.
    if (!toWhom.empty() && toWhom.front() != '-') argv.push_back(toWhom);
    bool started = ext.programs().launch(argv);
    dialog->finish(started ? GVMailEvent::MAIL_SAVED : GVMailEvent::MAIL_FAILED);
    return dialog;
}

void GoViral::presentFacebookPageOrProfile(const std::string& pageId) {
    openInBrowser(configuredAddress("facebook_page_web", "{id}", pageId));
}

} // namespace vimo
