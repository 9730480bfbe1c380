// Whole-process figures of the game, each beside the same figure of a minimal SDL2 + cairo
// program measured in the same run: runs alternate between the programs compared, so a busy
// machine slows them alike.
//
//   - process start to the first frame that shows the title uncovered (headless phone)
//     against starting, drawing one 640 x 1136 frame and saving it (both save a PPM, so no
//     encoder's time is counted; timed to the process's end);
//   - a played session (bench/session.txt: title, info page, three games, photo, leaderboard)
//     drawn every frame as the window draws it and at its pace (--real-time: art made ahead
//     gets the time between frames it gets there; about 50 s a run), on the phone and on the
//     wide tablet: frame times, the longest frame of each screen change, peak memory, CPU and page faults, beside
//     the same session redrawn whole every frame that changed and beside the minimal program
//     painting as many frames into a window surface of the same size;
//   - peak memory and CPU use of the window resting on the title under Xvfb against the
//     minimal program's window, both painting into the window's own surface.
//
// usage: vimo_process_bench [--runs N] [--session-runs N] [--window-runs N] [--only start|session|window]
// The game and the floor program are looked up beside this program.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
    int runs = 15;        // paired start-up runs
    int sessionRuns = 3;  // runs of each program over the session
    int windowRuns = 3;   // paired window runs
    double warmUp = 2.5;  // seconds a window runs before its CPU is counted
    double counted = 3;   // seconds of counted CPU
    std::string only;
};

struct Outcome {
    bool ok = false;
    double wallMs = 0;
    double peakMiB = 0;
    double cpuShare = 0;    // of one core, over the counted window time
    double cpuSeconds = 0;  // user and system, the whole run
    double minorFaults = 0;
};

struct Child {
    std::vector<std::string> args;
    std::vector<std::string> env;  // NAME=VALUE added to ours
};

fs::path selfDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

pid_t start(const Child& c) {
    std::vector<char*> argv;
    for (const auto& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        for (const auto& e : c.env) putenv(const_cast<char*>(e.c_str()));
        int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

Outcome finish(pid_t pid, Clock::time_point began) {
    Outcome o;
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid) return o;
    o.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
    o.peakMiB = double(ru.ru_maxrss) / 1024.0;
    o.cpuSeconds = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    o.minorFaults = double(ru.ru_minflt);
    bool ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    bool stopped = WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
    o.ok = ended || stopped;
    return o;
}

Outcome runToEnd(const Child& c) {
    auto began = Clock::now();
    pid_t pid = start(c);
    if (pid < 0) return {};
    return finish(pid, began);
}

// CPU seconds (user + system) a running process has used so far.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    size_t close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Runs a window program, counts its CPU after the warm-up, then asks it to close.
Outcome runWindow(const Child& c, const Options& o) {
    auto began = Clock::now();
    pid_t pid = start(c);
    if (pid < 0) return {};
    std::this_thread::sleep_for(std::chrono::duration<double>(o.warmUp));
    double before = cpuSeconds(pid);
    auto countFrom = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(o.counted));
    double used = cpuSeconds(pid) - before;
    double span = std::chrono::duration<double>(Clock::now() - countFrom).count();
    kill(pid, SIGTERM);
    Outcome out = finish(pid, began);
    out.cpuShare = used / span;
    return out;
}

struct Series {
    std::vector<double> v;
    double min() const { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
    double max() const { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
    double median() const {
        if (v.empty()) return 0;
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        size_t n = s.size();
        return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
    }
};

void printPair(const std::string& title, const std::string& unit, const std::string& game, const Series& g,
               const std::string& floor, const Series& f, const std::string& target) {
    std::printf("\n%s (%zu paired runs, %s)\n", title.c_str(), g.v.size(), unit.c_str());
    std::printf("  %-36s %10s %10s %10s\n", "", "min", "median", "max");
    std::printf("  %-36s %10.1f %10.1f %10.1f\n", game.c_str(), g.min(), g.median(), g.max());
    std::printf("  %-36s %10.1f %10.1f %10.1f\n", floor.c_str(), f.min(), f.median(), f.max());
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    std::printf("  %-36s %10.2f %10.2f %10.2f%s%s\n", "ratio", ratio(g.min(), f.min()), ratio(g.median(), f.median()),
                ratio(g.max(), f.max()), target.empty() ? "" : "   target ", target.c_str());
}

// Runs `a` and `b` `n` times each, alternating which goes first; false when a run failed.
bool paired(int n, const std::function<Outcome()>& a, const std::function<Outcome()>& b, std::vector<Outcome>& as,
            std::vector<Outcome>& bs) {
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 2; ++k) {
            bool first = (i + k) % 2 == 0;
            Outcome r = first ? a() : b();
            if (!r.ok) return false;
            (first ? as : bs).push_back(r);
        }
    }
    return true;
}

Series series(const std::vector<Outcome>& runs, double Outcome::*field, double scale = 1) {
    Series s;
    for (const auto& r : runs) s.v.push_back(r.*field * scale);
    return s;
}

// The profiles a session is played on, with their screens.
struct Profile {
    const char* name;
    int width, height;
    double peakTarget;    // MiB
    double changeTarget;  // ms: one frame at 60 frames per second on the phone, two on the tablet
};
const Profile kProfiles[] = {{"phone", 640, 1136, 60, 1000.0 / 60}, {"tablet-wide", 1668, 2388, 120, 2000.0 / 60}};

// A frame-times file: each frame's draw time and whole time, and the parts the script named.
struct FrameTimes {
    std::vector<double> draw, whole;
    struct Part {
        std::string name;
        double longest = 0;  // the longest whole frame in it
    };
    std::vector<Part> parts;
};

bool readFrameTimes(const fs::path& path, FrameTimes& t) {
    std::ifstream in(path);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# ", 0) == 0) {
            t.parts.push_back({line.substr(2)});
            continue;
        }
        double d = 0, w = 0;
        if (std::sscanf(line.c_str(), "%lf %lf", &d, &w) != 2) return false;
        t.draw.push_back(d);
        t.whole.push_back(w);
        if (!t.parts.empty()) t.parts.back().longest = std::max(t.parts.back().longest, w);
    }
    return !t.draw.empty();
}

struct SessionRun {
    Outcome process;
    FrameTimes frames;
};

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / double(v.size());
}

// The value that `share` of the values do not exceed (nearest rank).
double quantile(std::vector<double> v, double share) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t rank = size_t(std::ceil(share * double(v.size())));
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

// One figure of each program: the median over its runs.
void printRow(const std::string& what, const std::vector<SessionRun> (&runs)[3],
              const std::function<double(const SessionRun&)>& figure, int decimals, bool floorToo = true,
              const std::string& note = "") {
    std::printf("  %-44s", what.c_str());
    for (int k = 0; k < 3; ++k) {
        Series s;
        for (const SessionRun& r : runs[k]) s.v.push_back(figure(r));
        if (k == 2 && !floorToo) std::printf(" %10s", "-");
        else std::printf(" %10.*f", decimals, s.median());
    }
    std::printf("%s\n", note.empty() ? "" : ("   " + note).c_str());
}

void printSession(const Profile& p, int frames, const std::vector<SessionRun> (&runs)[3]) {
    std::printf("\nSession drawn every frame, %s (bench/session.txt, %d frames; median of %zu runs each, alternated)\n",
                p.name, frames, runs[0].size());
    std::printf("  %-44s %10s %10s %10s\n", "", "changed", "whole", "minimal");
    auto draw = [](double share) {
        return [share](const SessionRun& r) { return quantile(r.frames.draw, share); };
    };
    printRow("draw ms, median", runs, draw(0.5), 2);
    printRow("draw ms, mean", runs, [](const SessionRun& r) { return mean(r.frames.draw); }, 2);
    printRow("draw ms, p90", runs, draw(0.9), 2);
    printRow("draw ms, max", runs, draw(1), 1);
    printRow("frame ms (input, tick, draw), p90", runs, [](const SessionRun& r) { return quantile(r.frames.whole, 0.9); }, 2);
    printRow("frame ms (input, tick, draw), max", runs, [](const SessionRun& r) { return quantile(r.frames.whole, 1); }, 1);
    char target[64];
    std::snprintf(target, sizeof target, "target <= %.0f changed", p.peakTarget);
    printRow("peak memory MiB", runs, [](const SessionRun& r) { return r.process.peakMiB; }, 1, true, target);
    printRow("CPU s (user + system)", runs, [](const SessionRun& r) { return r.process.cpuSeconds; }, 2);
    printRow("minor page faults (thousands)", runs, [](const SessionRun& r) { return r.process.minorFaults / 1000; }, 1);
    std::printf("  longest frame of each part, ms (input, tick, draw)\n");
    const auto& parts = runs[0].front().frames.parts;
    for (size_t i = 0; i < parts.size(); ++i) {
        printRow("  " + parts[i].name, runs,
                 [i](const SessionRun& r) { return i < r.frames.parts.size() ? r.frames.parts[i].longest : 0; }, 1,
                 false);
    }
    auto longest = [](const char* kind) {
        return [kind](const SessionRun& r) {
            double most = 0;
            for (const auto& part : r.frames.parts)
                if (part.name.rfind(kind, 0) == 0) most = std::max(most, part.longest);
            return most;
        };
    };
    std::snprintf(target, sizeof target, "target <= %.1f", p.changeTarget);
    printRow("longest frame of a fade between screens, ms", runs, longest("fade:"), 1, false, target);
    printRow("longest frame of another change, ms", runs, longest("change:"), 1, false);
    // The redraw of what changed must not cost more than whole redraws at the tail.
    auto med = [&](int k, const std::function<double(const SessionRun&)>& f) {
        Series s;
        for (const SessionRun& r : runs[k]) s.v.push_back(f(r));
        return s.median();
    };
    auto drawMean = [](const SessionRun& r) { return mean(r.frames.draw); };
    std::printf("  changed vs whole: p90 %s, mean %s (target: neither above)\n",
                med(0, draw(0.9)) <= med(1, draw(0.9)) ? "not above" : "ABOVE",
                med(0, drawMean) <= med(1, drawMean) ? "not above" : "ABOVE");
}

class Bench {
public:
    explicit Bench(Options o) : o_(std::move(o)) {
        fs::path dir = selfDir();
        vimo_ = (dir / "vimo").string();
        floor_ = (dir / "minimal_sdl_cairo").string();
        work_ = fs::temp_directory_path() / ("vimo-process-bench-" + std::to_string(getpid()));
        fs::create_directories(work_);
        // Our own sound device: the figures must not depend on this machine's audio.
        env_ = {"SDL_AUDIODRIVER=dummy"};
    }
    ~Bench() {
        std::error_code ec;
        fs::remove_all(work_, ec);
    }

    int run() {
        bool ok = true;
        if (o_.only.empty() || o_.only == "start") ok = startUp() && ok;
        std::optional<int> display;
        if (o_.only.empty() || o_.only == "session" || o_.only == "window") display = startXvfb();
        if (o_.only.empty() || o_.only == "session") ok = session(display) && ok;
        if (o_.only.empty() || o_.only == "window") ok = window(display) && ok;
        stopXvfb();
        return ok ? 0 : 1;
    }

private:
    // A first start: no settings and no scores yet.
    std::vector<std::string> freshGame(const std::string& profile) {
        fs::path docs = work_ / "documents", data = work_ / "data";
        std::error_code ec;
        fs::remove_all(docs, ec);
        fs::remove_all(data, ec);
        return {vimo_, "--profile", profile, "--lang", "de", "--seed", "1", "--documents", docs.string(),
                "--data", data.string()};
    }

    bool startUp() {
        std::string frame = (work_ / "frame.ppm").string();
        auto game = [&] {
            Child c{freshGame("phone"), env_};
            c.args.insert(c.args.end(), {"--title-frame", frame});
            return runToEnd(c);
        };
        auto floor = [&] { return runToEnd({{floor_, "frame", frame}, env_}); };
        std::vector<Outcome> g, f;
        if (!paired(o_.runs, game, floor, g, f)) return failed("start-up");
        printPair("Process start to the first title frame, headless phone", "ms, to the process's end", "vimo",
                  series(g, &Outcome::wallMs), "minimal SDL2 + cairo, one frame", series(f, &Outcome::wallMs),
                  "<= 2.5 at the median");
        return true;
    }

    // The session three ways, alternating: the game redrawing what changed, the game redrawing
    // every changed frame whole, the minimal program painting as many frames.
    bool session(const std::optional<int>& display) {
        for (const Profile& profile : kProfiles) {
            std::vector<SessionRun> runs[3];
            int frames = 0;
            for (int i = 0; i < o_.sessionRuns; ++i) {
                for (int k = 0; k < 3; ++k) {
                    int which = (i + k) % 3;
                    fs::path times = work_ / ("times-" + std::to_string(which) + ".txt");
                    Child c;
                    if (which < 2) {
                        c = {freshGame(profile.name), env_};
                        c.args.insert(c.args.end(), {"--real-time", "--frame-times", times.string(), "--redraw",
                                                     which == 0 ? "changed" : "whole", "--script", VIMO_SESSION_SCRIPT});
                    } else {
                        // As many frames as the game's session had (its first run comes first).
                        if (frames == 0) continue;
                        c = {{floor_, "session", std::to_string(frames), std::to_string(profile.width),
                              std::to_string(profile.height), times.string()},
                             floorEnv(display)};
                    }
                    SessionRun r;
                    r.process = runToEnd(c);
                    if (!r.process.ok || !readFrameTimes(times, r.frames))
                        return failed(std::string("session on ") + profile.name);
                    if (which == 0 && frames == 0) frames = int(r.frames.draw.size());
                    runs[which].push_back(std::move(r));
                }
            }
            if (runs[2].empty()) {
                // The floor's first turn came before the game's: it runs once more.
                fs::path times = work_ / "times-2.txt";
                SessionRun r;
                r.process = runToEnd({{floor_, "session", std::to_string(frames), std::to_string(profile.width),
                                       std::to_string(profile.height), times.string()},
                                      floorEnv(display)});
                if (!r.process.ok || !readFrameTimes(times, r.frames)) return failed("session floor");
                runs[2].push_back(std::move(r));
            }
            printSession(profile, frames, runs);
        }
        return true;
    }

    bool window(const std::optional<int>& display) {
        if (!display) return failed("window (no Xvfb: install the xvfb package)");
        std::vector<std::string> env = env_;
        env.push_back("DISPLAY=:" + std::to_string(*display));
        auto game = [&] {
            Child c{freshGame("phone"), env};
            return runWindow(c, o_);
        };
        auto floor = [&] { return runWindow({{floor_, "window"}, env}, o_); };
        std::vector<Outcome> g, f;
        if (!paired(o_.windowRuns, game, floor, g, f)) return failed("window");
        // The floor here is a window program on the game's own path, so these are references, not
        // targets: the game's memory target is the drawn session's peak above.
        printPair("Peak memory in a window under Xvfb, phone", "MiB", "vimo", series(g, &Outcome::peakMiB),
                  "minimal SDL window surface", series(f, &Outcome::peakMiB), "");
        printPair("CPU of the window resting on the title under Xvfb", "% of one core", "vimo",
                  series(g, &Outcome::cpuShare, 100), "minimal window surface, 60 frames/s",
                  series(f, &Outcome::cpuShare, 100), "");
        return true;
    }

    // The floor draws into a window: under Xvfb when there is one, else SDL's window in memory.
    std::vector<std::string> floorEnv(const std::optional<int>& display) const {
        std::vector<std::string> env = env_;
        env.push_back(display ? "DISPLAY=:" + std::to_string(*display) : std::string("SDL_VIDEODRIVER=dummy"));
        return env;
    }

    std::optional<int> startXvfb() {
        for (int d = 140; d < 200; ++d) {
            std::string lock = "/tmp/.X" + std::to_string(d) + "-lock";
            if (fs::exists(lock)) continue;
            std::string xvfb = "/usr/bin/Xvfb";
            if (!fs::exists(xvfb)) return std::nullopt;
            xvfb_ = start({{xvfb, ":" + std::to_string(d), "-screen", "0", "1280x1400x24", "-nolisten", "tcp"}, {}});
            fs::path socket = "/tmp/.X11-unix/X" + std::to_string(d);
            for (int i = 0; i < 100 && !fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (fs::exists(socket)) return d;
            stopXvfb();
        }
        return std::nullopt;
    }

    void stopXvfb() {
        if (xvfb_ <= 0) return;
        kill(xvfb_, SIGTERM);
        waitpid(xvfb_, nullptr, 0);
        xvfb_ = 0;
    }

    bool failed(const std::string& what) {
        std::printf("\n%s: a run failed\n", what.c_str());
        return false;
    }

    Options o_;
    std::string vimo_, floor_;
    fs::path work_;
    std::vector<std::string> env_;
    pid_t xvfb_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "--runs") o.runs = std::max(1, std::atoi(v.c_str()));
        else if (a == "--session-runs") o.sessionRuns = std::max(1, std::atoi(v.c_str()));
        else if (a == "--window-runs") o.windowRuns = std::max(1, std::atoi(v.c_str()));
        else if (a == "--only") o.only = v;
        else {
            std::fprintf(stderr, "usage: vimo_process_bench [--runs N] [--session-runs N] [--window-runs N] "
                                 "[--only start|session|window]\n");
            return 2;
        }
    }
    return Bench(o).run();
}
