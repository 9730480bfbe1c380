/*
 * Writes one line per frame and `#` note lines through one output stream; close() reports whether
 * any write failed.
 */
#include "app/FrameTimes.h"

#include <cstdio>

namespace vimo {

FrameTimes::FrameTimes(const std::string& path) : out_(path) {}

void FrameTimes::frame(double drawMs, double wholeMs) {
    char line[64];
    int n = std::snprintf(line, sizeof line, "%.3f %.3f\n", drawMs, wholeMs);
    out_.write(line, n);
}

void FrameTimes::note(const std::string& text) {
    std::string line = text;
    // Line breaks become spaces, so a note always stays on its single `#` line.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    out_ << "# " << line << "\n";
}

bool FrameTimes::close() {
    if (!out_.is_open()) return false;
    out_.close();
    return !out_.fail();
}

} // namespace vimo
