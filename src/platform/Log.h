#pragma once
// Debug output. Lines go to stderr and, while a capture is active, into memory
// so tests can read what the game logged.
#include <string>
#include <vector>

namespace vimo {

void trace(const std::string& line);

// Developer detail (such as player ids): written in debug builds, off in release builds.
inline void debugTrace(const std::string& line) {
#ifndef NDEBUG
    trace(line);
#else
    (void)line;
#endif
}

// Captures every traced line while alive (nests; the innermost capture sees them).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& fragment) const;
    void clear() { lines_.clear(); }

private:
    friend void trace(const std::string&);
    std::vector<std::string> lines_;
    LogCapture* outer_;
};

// When false, traced lines are not echoed to stderr (tests keep their output short).
void setTraceEcho(bool echo);

} // namespace vimo
