#pragma once
// Debug output. Lines go to stderr and, while a capture is active, into memory
// so tests can read what the game logged.
#include <exception>
#include <string>
#include <type_traits>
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

// Runs `body`; whatever it throws is logged as "Error in WHAT: REASON" and goes no further,
// so one failing handler, script or callback never stops the game. `what` is a string or a
// function making one, so that only a failure pays for naming the culprit.
// Answers whether the body ran to its end.
template <class What, class Body>
bool guarded(const What& what, Body&& body) {
    auto fail = [&what](const char* reason) {
        if constexpr (std::is_invocable_v<const What&>) trace("Error in " + std::string(what()) + ": " + reason);
        else trace("Error in " + std::string(what) + ": " + reason);
    };
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        fail(e.what());
    } catch (...) {
        fail("unknown exception");
    }
    return false;
}

class LogCapture;

// The live captures of one run (each runtime has its own, the process has one more).
// A line goes to the innermost capture of the active run; a run without one passes its
// lines on to the run that was active when it started.
class LogCaptures {
public:
    LogCaptures() = default;
    ~LogCaptures();  // captures still alive stop listening
    LogCaptures(const LogCaptures&) = delete;
    LogCaptures& operator=(const LogCaptures&) = delete;

    // Becomes the active run's captures until deactivate() puts back the one before.
    void activate();
    void deactivate();

private:
    friend class LogCapture;
    friend void trace(const std::string&);
    std::vector<LogCapture*> live_;
    LogCaptures* outer_ = nullptr;
};

// Captures every traced line of the active run while alive (nests; the innermost sees them).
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
    friend class LogCaptures;
    friend void trace(const std::string&);
    std::vector<std::string> lines_;
    LogCaptures* owner_;
};

// When false, traced lines are not echoed to stderr (tests keep their output short).
void setTraceEcho(bool echo);

} // namespace vimo
