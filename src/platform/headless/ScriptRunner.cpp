/*
 * Runs a line-based test script against a Runtime and a Renderer. runFile reads the whole script,
 * runText splits it into lines, and runLine carries out each command; the first failing line stops
 * the run and leaves "source:line: message" in error(). Pointer commands take device-screen
 * pixels, and press converts them to stage coordinates before they reach the runtime. Time moves
 * only through the runtime's advance and tick calls. Screenshots go to the shot-taker callback
 * when one is set and otherwise to a full render saved as PNG; each saved path is kept in shots_
 * and echoed to the output stream.
 */
#include "platform/headless/ScriptRunner.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "platform/MovieClip.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/TextField.h"
#include "platform/render/Renderer.h"

namespace vimo {

ScriptRunner::ScriptRunner(Runtime& rt, Renderer& renderer, std::ostream& out)
    : rt_(rt), renderer_(renderer), out_(out) {}

bool ScriptRunner::runFile(const std::string& path) {
    // A script that cannot be opened fails before any line runs, with the path alone in the
    // message.
    std::ifstream in(path);
    if (!in) {
        error_ = path + ": cannot open the script";
        return false;
    }
    std::stringstream ss;
    // The whole file is read first so that runText numbers lines the same way for files and for
    // in-memory text.
    ss << in.rdbuf();
    return runText(ss.str(), path);
}

bool ScriptRunner::runText(const std::string& text, const std::string& sourceName) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Lines are counted from 1, so a failure on the third line reads, for example, "script:3: wait
    // needs SECONDS >= 0"; lines after the failing one are not run.
    while (std::getline(lines, line)) {
        ++number;
        std::string err;
        if (!runLine(line, err)) {
            error_ = sourceName + ":" + std::to_string(number) + ": " + err;
            return false;
        }
    }
    return true;
}

namespace {
// Reads exactly n finite numbers, then fails if any token is left over: "wait 1" passes, while
// "wait 1 2" and "wait x" both fail.
bool readNumbers(std::istringstream& in, std::vector<double>& out, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        double v;
        if (!(in >> v) || !std::isfinite(v)) return false;
        out.push_back(v);
    }
    std::string rest;
    // A successful read of one more token means extra arguments were given, which counts as an
    // error.
    return !(in >> rest);
}

// Letters are upper-cased, so "a" and "A" both give the code of 'A' (65), and a digit gives its
// own character code; any other name gives 0, which runLine treats as unknown.
unsigned keyCodeNamed(const std::string& name) {
    if (name == "escape") return Keyboard::ESCAPE;
    if (name == "enter") return Keyboard::ENTER;
    if (name == "space") return Keyboard::SPACE;
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return static_cast<unsigned>(std::toupper(static_cast<unsigned char>(name[0])));
    return 0;
}
} // namespace

// Splits the path on dots. The first segment goes to the resolver callback, then to a search of
// the stage's descendants; each later segment must name a direct child of a container. "menu.play"
// finds the child "play" of "menu", and a non-container part way along gives null.
DisplayObject* ScriptRunner::resolvePath(const std::string& path) const {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream ps(path);
    while (std::getline(ps, part, '.')) parts.push_back(part);
    if (parts.empty()) return nullptr;
    DisplayObject* cur = resolver_ ? resolver_(parts[0]) : nullptr;
    if (!cur) cur = rt_.stage().descendant(parts[0]);
    for (size_t i = 1; cur && i < parts.size(); ++i) {
        auto* c = dynamic_cast<DisplayObjectContainer*>(cur);
        cur = c ? c->getChildByName(parts[i]) : nullptr;
    }
    return cur;
}

// "down" and "move" are matched by name; any other value is sent as a release.
void ScriptRunner::press(double sx, double sy, const char* what) {
    Point p = rt_.stage().screenToStage({sx, sy});
    std::string w = what;
    if (w == "down") rt_.pointerDown(p.x, p.y);
    else if (w == "move") rt_.pointerMove(p.x, p.y);
    else rt_.pointerUp(p.x, p.y);
}

bool ScriptRunner::runLine(const std::string& raw, std::string& err) {
    std::string line = raw;
    // '#' starts a comment, except on a line that begins with "say", so spoken text may contain
    // '#'.
    if (auto hash = line.find('#'); hash != std::string::npos && line.rfind("say", 0) != 0) line.resize(hash);
    std::istringstream in(line);
    std::string cmd;
    if (!(in >> cmd)) return true;  // blank or comment
    std::vector<double> n;
    if (cmd == "wait") {
        // Waiting advances the runtime's virtual clock by the given seconds; a negative wait is
        // refused.
        if (!readNumbers(in, n, 1) || n[0] < 0) { err = "wait needs SECONDS >= 0"; return false; }
        rt_.advance(n[0]);
        return true;
    }
    if (cmd == "down" || cmd == "move" || cmd == "up") {
        if (!readNumbers(in, n, 2)) { err = cmd + " needs X Y"; return false; }
        press(n[0], n[1], cmd.c_str());
        return true;
    }
    if (cmd == "tap") {
        // The arguments are read as strings, because the command takes either two numbers or one
        // dotted path.
        std::string rest;
        std::getline(in, rest);
        std::istringstream args(rest);
        std::string a, b, extra;
        args >> a >> b >> extra;
        if (!extra.empty()) { err = "tap needs X Y or PATH"; return false; }
        double x = 0, y = 0;
        if (!b.empty()) {
            std::istringstream ax(a), by(b);
            // "tap 10 abc" fails here: with two tokens, both must be numbers.
            if (!(ax >> x) || !(by >> y)) { err = "tap needs X Y or PATH"; return false; }
        } else if (!a.empty()) {
            DisplayObject* o = resolvePath(a);
            if (!o) { err = "no object at '" + a + "'"; return false; }
            // The object's bounds are taken in stage space, and the centre of those bounds is
            // converted back to device pixels.
            Rectangle r = o->getBounds(&rt_.stage());
            Point s = rt_.stage().stageToScreen({r.x + r.width / 2, r.y + r.height / 2});
            x = s.x;
            y = s.y;
            // A player can only tap what the device shows.
            const Stage& st = rt_.stage();
            // The negated form also refuses a NaN centre, such as one coming from degenerate
            // bounds.
            if (!(x >= 0 && y >= 0 && x < st.screenWidth() && y < st.screenHeight())) {
                std::ostringstream m;
                m << "'" << a << "' has its centre at (" << std::lround(x) << ", " << std::lround(y)
                  << "), outside the " << st.screenWidth() << " x " << st.screenHeight()
                  << " device screen: a player could not tap it";
                err = m.str();
                return false;
            }
        } else {
            err = "tap needs X Y or PATH";
            return false;
        }
        press(x, y, "down");
        // One frame passes between press and release, so the runtime sees them on separate frames.
        rt_.tick();
        press(x, y, "up");
        return true;
    }
    if (cmd == "swipe") {
        if (!readNumbers(in, n, 5) || n[4] < 0) { err = "swipe needs X1 Y1 X2 Y2 SECONDS"; return false; }
        // The frame count is seconds times frame rate, rounded and at least 1. At 60 fps, 0.5 s
        // gives 30 frames and 0 s gives 1 frame. After each tick the pointer moves i/frames of the
        // way, so the last move lands on X2 Y2 before the release.
        int frames = std::max(1, static_cast<int>(std::lround(n[4] * rt_.frameRate())));
        press(n[0], n[1], "down");
        for (int i = 1; i <= frames; ++i) {
            rt_.tick();
            double t = double(i) / frames;
            press(n[0] + (n[2] - n[0]) * t, n[1] + (n[3] - n[1]) * t, "move");
        }
        press(n[2], n[3], "up");
        return true;
    }
    if (cmd == "key") {
        std::string name, extra;
        in >> name >> extra;
        unsigned code = keyCodeNamed(name);
        // An unknown name and an extra token both fail with the same message.
        if (!code || !extra.empty()) { err = "key needs escape, enter, space, a letter or a digit"; return false; }
        rt_.keyDown(code);
        return true;
    }
    if (cmd == "shot") {
        std::string file;
        if (!(in >> file)) { err = "shot needs FILE.png"; return false; }
        // The name is non-empty because the read succeeded. Absolute names, and any name when no
        // folder is set, are used as given; otherwise "a.png" with folder "out" becomes
        // "out/a.png".
        std::string path = (file[0] == '/' || shotDir_.empty()) ? file : shotDir_ + "/" + file;
        bool saved = false;
        if (shotTaker_) {
            saved = shotTaker_(path);
        } else {
            renderer_.render();
            saved = renderer_.savePng(path);
        }
        // A failed save stops the script, and the failed path is not added to shots_.
        if (!saved) { err = "cannot write " + path; return false; }
        shots_.push_back(path);
        out_ << "shot " << path << "\n";
        return true;
    }
    if (cmd == "tree") {
        out_ << describeTree(rt_.stage());
        return true;
    }
    if (cmd == "say") {
        std::string rest;
        std::getline(in, rest);
        // Only the single space after "say" is removed, so any further leading spaces stay in the
        // echoed text.
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        out_ << rest << "\n";
        if (sayListener_) sayListener_(rest);
        return true;
    }
    err = "unknown command '" + cmd + "'";
    return false;
}

namespace {
// Writes one line per object, indented two spaces per level, for example "  hero [MovieClip] frame
// 3/10 label 'run' at (4, 8)". Alpha, scale and hidden appear only when they differ from 1, 1 and
// visible. Children follow their parent, in child order.
void describe(const DisplayObject& o, int depth, std::ostringstream& out) {
    out << std::string(depth * 2, ' ') << o.name() << " [" << o.className() << "]";
    if (auto* mc = dynamic_cast<const MovieClip*>(&o)) {
        out << " frame " << mc->currentFrame() << "/" << mc->totalFrames();
        std::string label = mc->currentLabel();
        if (!label.empty()) out << " label '" << label << "'";
    }
    if (auto* tf = dynamic_cast<const TextField*>(&o)) out << " text " << std::quoted(tf->text());
    if (!o.visible()) out << " hidden";
    if (o.alpha() != 1) out << " alpha " << o.alpha();
    out << " at (" << o.x() << ", " << o.y() << ")";
    if (o.scaleX() != 1 || o.scaleY() != 1) out << " scale " << o.scaleX() << "x" << o.scaleY();
    out << "\n";
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
        for (const auto& ch : c->children()) describe(*ch, depth + 1, out);
}
} // namespace

// Static, so the tree of any object can be described without a runner.
std::string ScriptRunner::describeTree(const DisplayObject& root) {
    std::ostringstream out;
    describe(root, 0, out);
    return out.str();
}

} // namespace vimo
