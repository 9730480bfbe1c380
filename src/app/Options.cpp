/*
 * Turns the command line into Options and produces the help text. parseOptions walks argv once
 * from index 1 and matches each argument against the known flags. The value and number helpers
 * consume the argument that follows, and the first bad argument stops parsing with a message in
 * error. A flag given again overwrites the earlier one, except --preview and --set, which append
 * in command-line order. usage lists the profiles known to DeviceProfile, the same set that
 * --profile is checked against.
 */
#include "app/Options.h"

#include <cstdlib>

#include "platform/system/DeviceProfile.h"

namespace vimo {

// Joins the profile names with a separator only between them: names a and b give "a, b".
std::string usage() {
    std::string profiles;
    for (const auto& n : DeviceProfile::names()) profiles += (profiles.empty() ? "" : ", ") + n;
    return "usage: vimo [options]\n"
           "  --profile NAME     device profile: " + profiles + " (default phone)\n"
           "  --lang CODE        system language, e.g. de, en, ru, tr, sv, fr\n"
           "  --documents DIR    documents folder (settings live below it)\n"
           "  --data DIR         data folder of the local scores (default $XDG_DATA_HOME/vimo)\n"
           "  --assets DIR       packaged content folder\n"
           "  --seed N           seed of the random generator\n"
           "  --zoom Z           window zoom (default: fit the desktop)\n"
           "  --mute             no audio output\n"
           "  --headless         no window; with --script FILE, --seconds S, --shot FILE.png\n"
           "  --title-frame FILE headless: save the first frame that shows the title uncovered\n"
           "                     as a binary PPM and exit (start-up timing)\n"
           "  --draw-all-frames  headless: draw every frame as the window does (screenshots then\n"
           "                     show the screen as drawn)\n"
           "  --frame-times FILE one line per frame: its draw time and its whole time in ms\n"
           "                     (headless, implies --draw-all-frames)\n"
           "  --real-time        headless: frames follow one another at the frame rate, as in the\n"
           "                     window, so art made ahead on helper threads gets the time between\n"
           "                     frames it gets there (implies --draw-all-frames)\n"
           "  --redraw whole|changed  redraw every changed frame whole, or only what changed (default)\n"
           "  --demo             show the runtime's demo scene instead of the game\n"
           "  --preview SYMBOL[:FRAME][@X,Y][*SCALE]   show a library symbol over the game (repeatable)\n"
           "  --set N.PATH.PROP=VALUE                  change preview N: frame, visible, alpha, x, y,\n"
           "                                           scale, text, size (repeatable, in order)\n";
}

bool parseOptions(int argc, const char* const* argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as this option's value and advances i past it, so the loop never
        // reads the value as an option. At the end of argv it fails with "X needs a value".
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // The whole value must parse: "1.5x" fails because end stops at x. The empty check is
        // needed because strtod on "" leaves end on the terminator, which would otherwise pass.
        auto number = [&](double& out) {
            std::string v;
            if (!value(v)) return false;
            char* end = nullptr;
            out = std::strtod(v.c_str(), &end);
            if (v.empty() || *end != '\0') {
                error = a + " needs a number, not '" + v + "'";
                return false;
            }
            return true;
        };
        std::string s;
        double d = 0;
        // Help only sets a flag and parsing goes on, so a bad option after --help still fails.
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--profile") {
            if (!value(o.profile)) return false;
            // The profile is checked here, so later code can rely on the name being known.
            if (!DeviceProfile::find(o.profile)) {
                error = "unknown profile '" + o.profile + "'";
                return false;
            }
        } else if (a == "--lang") {
            if (!value(s)) return false;
            o.language = s;
        } else if (a == "--documents") {
            if (!value(s)) return false;
            o.documents = s;
        } else if (a == "--data") {
            if (!value(s)) return false;
            o.data = s;
        } else if (a == "--assets") {
            if (!value(s)) return false;
            o.assets = s;
        } else if (a == "--seed") {
            if (!number(d) || d < 0) return false;
            // The conversion truncates, so --seed 3.9 gives 3.
            o.seed = static_cast<uint64_t>(d);
        } else if (a == "--zoom") {
            if (!number(o.zoom) || o.zoom <= 0) {
                // A malformed value keeps the message number() set ("--zoom needs a number, not
                // 'x'"); only a parsed value of zero or below gets this one.
                if (error.empty()) error = "--zoom needs a positive number";
                return false;
            }
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
            // --script and --title-frame force headless; --shot and --seconds leave the mode
            // unchanged.
            o.headless = true;
        } else if (a == "--seconds") {
            if (!number(o.runSeconds) || o.runSeconds < 0) return false;
        } else if (a == "--shot") {
            if (!value(o.shot)) return false;
        } else if (a == "--title-frame") {
            if (!value(o.titleFrame)) return false;
            o.headless = true;
        } else if (a == "--draw-all-frames") {
            o.drawAllFrames = true;
        } else if (a == "--real-time") {
            o.realTime = true;
            // Real-time pacing also turns on drawing every frame.
            o.drawAllFrames = true;
        } else if (a == "--frame-times") {
            if (!value(o.frameTimes)) return false;
        } else if (a == "--redraw") {
            if (!value(s)) return false;
            if (s != "whole" && s != "changed") {
                error = "--redraw needs whole or changed, not '" + s + "'";
                return false;
            }
            // Only the exact words are accepted, and a later --redraw overrides an earlier one.
            o.redrawWhole = s == "whole";
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--preview") {
            // Items are appended in order, and that order gives the 1-based number a --set refers
            // to.
            PreviewItem item;
            if (!value(s) || !parsePreviewItem(s, item, error)) return false;
            o.preview.push_back(item);
        } else if (a == "--set") {
            PreviewSetting set;
            if (!value(s) || !parsePreviewSetting(s, set, error)) return false;
            o.previewSet.push_back(set);
        } else if (a == "--mute") {
            o.mute = true;
        } else {
            // Anything unrecognised, including a bare argument, ends parsing.
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    // Success leaves error untouched.
    return true;
}

} // namespace vimo
