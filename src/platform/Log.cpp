/*
 * Sends each traced line to the newest live capture of the nearest run that has one, walking
 * outward from the active run, and echoes it to stderr unless echo is off. Captures join whichever
 * run is active when they are built, and a run being destroyed detaches any captures that outlive
 * it.
 */
#include "platform/Log.h"

#include <algorithm>
#include <cstdio>

namespace vimo {

namespace {
LogCaptures g_processCaptures;  // lines traced outside of any runtime
LogCaptures* g_active = &g_processCaptures;
bool g_echo = true;
} // namespace

void setTraceEcho(bool echo) { g_echo = echo; }

void trace(const std::string& line) {
    for (LogCaptures* run = g_active; run; run = run->outer_) {
        if (run->live_.empty()) continue;
        run->live_.back()->lines_.push_back(line);
        break;
    }
    if (g_echo) {
        std::fputs(line.c_str(), stderr);
        std::fputc('\n', stderr);
    }
}

LogCaptures::~LogCaptures() {
    for (LogCapture* c : live_) c->owner_ = nullptr;
}

void LogCaptures::activate() {
    outer_ = g_active;
    g_active = this;
}

void LogCaptures::deactivate() {
    // Only the active run can step back; the process captures become active again when there was
    // no outer run.
    if (g_active == this) g_active = outer_ ? outer_ : &g_processCaptures;
}

LogCapture::LogCapture() : owner_(g_active) { owner_->live_.push_back(this); }

LogCapture::~LogCapture() {
    if (owner_) std::erase(owner_->live_, this);
}

bool LogCapture::contains(const std::string& fragment) const {
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

} // namespace vimo
