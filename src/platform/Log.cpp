#include "platform/Log.h"

#include <cstdio>

namespace vimo {

namespace {
LogCapture* g_capture = nullptr;
bool g_echo = true;
} // namespace

void setTraceEcho(bool echo) { g_echo = echo; }

void trace(const std::string& line) {
    if (g_capture) g_capture->lines_.push_back(line);
    if (g_echo) {
        std::fputs(line.c_str(), stderr);
        std::fputc('\n', stderr);
    }
}

LogCapture::LogCapture() : outer_(g_capture) { g_capture = this; }
LogCapture::~LogCapture() { g_capture = outer_; }

bool LogCapture::contains(const std::string& fragment) const {
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

} // namespace vimo
