// Whole-process figures of the game, each beside the same figure of a minimal SDL2 + cairo
// program measured in the same run: runs alternate between the two (game first, then the
// floor first), so a busy machine slows both alike.
//
//   - process start to the first frame that shows the title uncovered (headless phone)
//     against starting, drawing one 640 x 1136 frame and saving it (both save a PPM, so no
//     encoder's time is counted; timed to the process's end);
//   - peak memory (the child's ru_maxrss) headless through title, info page and quiz on the
//     phone and on the wide tablet, and in a window under Xvfb against a minimal SDL window;
//   - CPU use of the window resting on the title under Xvfb against the minimal SDL window.
//
// usage: vimo_process_bench [--runs N] [--window-runs N] [--only start|memory|window]
// The game and the floor program are looked up beside this program.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
    int memoryRuns = 5;   // paired headless memory runs
    int windowRuns = 3;   // paired window runs
    double warmUp = 2.5;  // seconds a window runs before its CPU is counted
    double counted = 3;   // seconds of counted CPU
    std::string only;
};

struct Outcome {
    bool ok = false;
    double wallMs = 0;
    double peakMiB = 0;
    double cpuShare = 0;  // of one core, over the counted window time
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
    std::printf("  %-36s %10.2f %10.2f %10.2f   target %s\n", "ratio", ratio(g.min(), f.min()),
                ratio(g.median(), f.median()), ratio(g.max(), f.max()), target.c_str());
}

void printSingle(const std::string& title, const std::string& unit, const std::string& game, const Series& g,
                 const std::string& target) {
    std::printf("\n%s (%zu runs, %s)\n", title.c_str(), g.v.size(), unit.c_str());
    std::printf("  %-36s %10s %10s %10s\n", "", "min", "median", "max");
    std::printf("  %-36s %10.1f %10.1f %10.1f   target %s\n", game.c_str(), g.min(), g.median(), g.max(),
                target.c_str());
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
        if (o_.only.empty() || o_.only == "memory") ok = headlessMemory() && ok;
        if (o_.only.empty() || o_.only == "window") ok = window() && ok;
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

    // Title, info page, back, a few answers in the quiz; each screen drawn as the player sees it.
    std::string tourScript() {
        fs::path p = work_ / "tour.txt";
        std::string shot = "shot " + (work_ / "tour.png").string() + "\n";
        std::ofstream(p) << "wait 1.5\n" << shot << "tap titel_screen.info_btn\nwait 1.5\n" << shot
                         << "tap info_screen.back_btn\nwait 1.5\n" << shot << "tap titel_screen.play_btn\nwait 3\n"
                         << shot << "tap spiel_screen.wahr_btn\nwait 1\n" << shot
                         << "tap spiel_screen.falsch_btn\nwait 1\ntap spiel_screen.wahr_btn\nwait 2\n" << shot;
        return p.string();
    }

    bool headlessMemory() {
        std::string script = tourScript();
        for (const char* profile : {"phone", "tablet-wide"}) {
            Series peak;
            for (int i = 0; i < o_.memoryRuns; ++i) {
                Child c{freshGame(profile), env_};
                c.args.insert(c.args.end(), {"--script", script});
                Outcome r = runToEnd(c);
                if (!r.ok) return failed(std::string("headless memory on ") + profile);
                peak.v.push_back(r.peakMiB);
            }
            printSingle(std::string("Peak memory headless through title, info and quiz, ") + profile, "MiB", "vimo",
                        peak, std::string(profile) == "phone" ? "<= 45" : "<= 90");
        }
        return true;
    }

    bool window() {
        std::optional<int> display = startXvfb();
        if (!display) return failed("window (no Xvfb: install the xvfb package)");
        std::vector<std::string> env = env_;
        env.push_back("DISPLAY=:" + std::to_string(*display));
        auto game = [&] {
            Child c{freshGame("phone"), env};
            return runWindow(c, o_);
        };
        auto floor = [&] { return runWindow({{floor_, "window"}, env}, o_); };
        std::vector<Outcome> g, f;
        bool ok = paired(o_.windowRuns, game, floor, g, f);
        stopXvfb();
        if (!ok) return failed("window");
        printPair("Peak memory in a window under Xvfb, phone", "MiB", "vimo", series(g, &Outcome::peakMiB),
                  "minimal SDL window", series(f, &Outcome::peakMiB), "<= 1.4 at the median");
        printPair("CPU of the window resting on the title under Xvfb", "% of one core", "vimo",
                  series(g, &Outcome::cpuShare, 100), "minimal SDL window, 60 frames/s",
                  series(f, &Outcome::cpuShare, 100), "<= 1.2 at the median");
        return true;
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
        else if (a == "--memory-runs") o.memoryRuns = std::max(1, std::atoi(v.c_str()));
        else if (a == "--window-runs") o.windowRuns = std::max(1, std::atoi(v.c_str()));
        else if (a == "--only") o.only = v;
        else {
            std::fprintf(stderr, "usage: vimo_process_bench [--runs N] [--memory-runs N] [--window-runs N] "
                                 "[--only start|memory|window]\n");
            return 2;
        }
    }
    return Bench(o).run();
}
