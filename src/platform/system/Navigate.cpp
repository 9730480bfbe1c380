/*
 * Turns a requested URL into an address the desktop may open and hands it to the run's opener.
 * openableUrl rejects control characters, reads the scheme with schemeOf and allows only http,
 * https and mailto, rewriting itms-apps to https. navigateToURL then logs and opens the result
 * through openAddress, and XdgOpenUrlOpener launches its program without waiting for it.
 */
#include "platform/system/Navigate.h"

#include "platform/Log.h"

namespace vimo {

namespace {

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
        // The first character must be a letter; digits, '+', '-' and '.' count only after it, so
        // "1http:x" yields no scheme.
        if (!letter && !(i > 0 && other)) return std::nullopt;
    }
    return lower(url.substr(0, colon));
}

} // namespace

bool XdgOpenUrlOpener::open(const std::string& url) {
    // xdg-open takes no "--": an address that reads as an option never reaches it.
    if (url.empty() || url.front() == '-') {
        trace("navigateToURL: refused to open '" + url + "'");
        return false;
    }
    // False only when the launcher cannot start the program; the program's exit status is never
    // seen here.
    if (launcher_.launch({program_, url})) return true;
    trace("navigateToURL: cannot open " + url);
    return false;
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

bool openAddress(const std::string& who, const std::string& address) {
    UrlOpener& opener = urlOpener();
    trace(who + ": " + opener.action() + " " + address);
    return opener.open(address);
}

void navigateToURL(const URLRequest& request, const std::string& window) {
    auto target = openableUrl(request.url);
    if (!target) {
        trace("navigateToURL: refused " + request.url + " (scheme not allowed)");
        return;
    }
    openAddress("navigateToURL", *target);
}

} // namespace vimo
