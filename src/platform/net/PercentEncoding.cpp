/*
 * Encodes bytes as %XX with uppercase hex digits, and decodes %XX back in either case.
 */
#include "platform/net/PercentEncoding.h"

namespace vimo {

namespace {
bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
} // namespace

std::string percentEncode(const std::string& text, const std::string& keep) {
    static const char* const digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        // '%' is encoded even when it is listed in `keep`, so percentDecode gives back the
        // original text.
        if (unreserved(c) || (c != '%' && keep.find(ch) != std::string::npos)) {
            out += ch;
        } else {
            out += '%';
            // The high nibble comes first, then the low one: byte 0xC3 becomes "%C3", and a space
            // becomes "%20".
            out += digits[c >> 4];
            out += digits[c & 0xF];
        }
    }
    return out;
}

std::string percentDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Two characters must follow the '%': a "%4" at the end or a "%zz" is copied through
        // unchanged.
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace vimo
