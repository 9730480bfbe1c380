/*
 * Keeps a text field's text and formats, bumps a revision on each change, and counts UTF-8 text in
 * UTF-16 units.
 */
#include "platform/TextField.h"

namespace vimo {

TextField::TextField() {
    defaultFormat_.font = "DejaVu Sans";
    defaultFormat_.size = 12;
    defaultFormat_.color = 0x000000;
    defaultFormat_.bold = false;
    defaultFormat_.italic = false;
    defaultFormat_.align = "left";
    format_ = defaultFormat_;
}

void TextField::changed() {
    ++revision_;
    reportContentChange();
}

void TextField::setText(const std::string& t) {
    text_ = t;
    // Setting text discards any setTextFormat change, so a format must be set after the text it
    // styles.
    format_ = defaultFormat_;
    changed();
}

int TextField::length() const { return utf16Length(text_); }

void TextField::setDefaultTextFormat(const TextFormat& f) { defaultFormat_ = f.mergedOnto(defaultFormat_); }

void TextField::setTextFormat(const TextFormat& f) {
    format_ = f.mergedOnto(format_);
    changed();
}

// Written to both formats so the color survives the next setText.
void TextField::setTextColor(uint32_t c) {
    format_.color = c;
    defaultFormat_.color = c;
    changed();
}

// The box passes through the local transform, so a scaled field reports its scaled size.
double TextField::width() const { return localMatrix().transformRect(contentBounds()).width; }
double TextField::height() const { return localMatrix().transformRect(contentBounds()).height; }

int utf16Length(const std::string& s) {
    int n = 0;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: "é" is two bytes and one unit, a four-byte character is
        // two units, and a byte that is no valid lead counts as one.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        n += len == 4 ? 2 : 1;
        i += len;
    }
    return n;
}

} // namespace vimo
