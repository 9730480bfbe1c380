#pragma once
// Scripted runs without a window: wait, press, release, swipe, screenshots and the
// display tree, on the virtual clock. Coordinates are device-screen pixels; `tap PATH`
// taps the centre of a named object and fails when that lies outside the device screen.
//
//   wait SECONDS | down X Y | move X Y | up X Y | tap X Y | tap PATH
//   swipe X1 Y1 X2 Y2 SECONDS | key NAME | shot FILE.png | tree | say TEXT
// Key names: escape, enter, space, a single letter or digit.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace vimo {

class Runtime;
class Renderer;
class DisplayObject;

class ScriptRunner {
public:
    ScriptRunner(Runtime& rt, Renderer& renderer, std::ostream& out);

    // Resolves the first segment of a PATH (e.g. a field of the application object).
    void setPathResolver(std::function<DisplayObject*(const std::string&)> r) { resolver_ = std::move(r); }
    // Folder for relative screenshot names (default: the working folder).
    void setShotDirectory(std::string dir) { shotDir_ = std::move(dir); }
    // Takes the screenshots instead of a whole redraw saved as PNG (answers false on failure).
    void setShotTaker(std::function<bool(const std::string& path)> t) { shotTaker_ = std::move(t); }
    // Hears every `say` besides the output.
    void setSayListener(std::function<void(const std::string&)> l) { sayListener_ = std::move(l); }

    // Runs every line; stops at the first error and answers false (message in error()).
    bool runFile(const std::string& path);
    bool runText(const std::string& text, const std::string& sourceName = "script");
    const std::string& error() const { return error_; }
    const std::vector<std::string>& shots() const { return shots_; }

    // The display tree as text: names, classes, frames, labels, visibility, alpha, position.
    static std::string describeTree(const DisplayObject& root);
    DisplayObject* resolvePath(const std::string& path) const;

private:
    bool runLine(const std::string& line, std::string& err);
    void press(double sx, double sy, const char* what);
    Runtime& rt_;
    Renderer& renderer_;
    std::ostream& out_;
    std::function<DisplayObject*(const std::string&)> resolver_;
    std::function<bool(const std::string&)> shotTaker_;
    std::function<void(const std::string&)> sayListener_;
    std::string shotDir_;
    std::string error_;
    std::vector<std::string> shots_;
};

} // namespace vimo
