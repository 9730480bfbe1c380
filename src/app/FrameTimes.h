#pragma once
// Frame times of a run, for comparing the ways of drawing from outside: one line per frame,
// the time its drawing took and the time the whole frame took (input, tick and drawing), in
// milliseconds; a line starting with `#` holds what a script said at that point.
#include <fstream>
#include <string>

namespace vimo {

class FrameTimes {
public:
    explicit FrameTimes(const std::string& path);
    // False when the file cannot be written.
    bool ok() const { return bool(out_); }
    void frame(double drawMs, double wholeMs);
    void note(const std::string& text);
    // Written out and closed; answers false when writing failed.
    bool close();

private:
    std::ofstream out_;
};

} // namespace vimo
