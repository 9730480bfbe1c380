/*
 * Finds programs on PATH and starts them with posix_spawnp from an argument vector, feeding each
 * child's standard input through a pipe. SpawningLauncher counts running children in a Children
 * record shared with detached reaper threads, so waitIdle can block until the count reaches zero
 * after launch has returned. RecordingLauncher only logs and stores each call.
 */
#include "platform/system/Process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/Log.h"
#include "platform/files/WriteAll.h"

extern char** environ;

namespace vimo {

namespace {
bool runnable(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Writes all of `input` (a child that stops reading ends it early) and closes the pipe.
void feed(int fd, const std::string& input) {
    writeAll(fd, input.data(), input.size());
    ::close(fd);
}
} // namespace

std::string findProgram(const std::string& name) {
    if (name.empty()) return "";
    // A name containing a slash is checked as given and never searched for.
    if (name.find('/') != std::string::npos) return runnable(name) ? name : "";
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The <= lets an empty entry after a trailing colon be tried as well; start then passes
    // dirs.size() and the loop ends.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        // An empty PATH entry, as in "a::b" or a leading colon, stands for the current directory.
        if (dir.empty()) dir = ".";
        std::string candidate = dir + "/" + name;
        if (runnable(candidate)) return candidate;
        start = end + 1;
    }
    return "";
}

bool SpawningLauncher::launch(const std::vector<std::string>& argv, const std::string& input) {
    if (argv.empty()) return false;
    // posix_spawnp takes non-const char pointers, so argv is copied and cargv points into the
    // copy, which must outlive the spawn call.
    std::vector<std::string> args = argv;
    std::vector<char*> cargv;
    for (auto& a : args) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    // O_CLOEXEC keeps both pipe ends out of the child except the read end duplicated onto its
    // standard input, so the child sees end of input once the writer closes.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        trace("Cannot start " + argv[0] + ": " + std::strerror(errno));
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[0]);
    if (rc != 0) {
        ::close(pipeFds[1]);
        if (rc == ENOENT)
            trace(argv[0] + " is not installed");
        else
            trace("Cannot start " + argv[0] + ": " + std::strerror(rc));
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(children_->m);
        // The child is counted before the reaper thread starts, so a waitIdle call cannot miss a
        // child that is still being fed.
        ++children_->running;
    }
    // The program may run as long as the window it opens: feed and reap it off the game's thread.
    std::thread([pid, fd = pipeFds[1], input, children = children_]() {
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);  // a child that quits early is no crash
        feed(fd, input);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        std::lock_guard<std::mutex> lock(children->m);
        --children->running;
        children->cv.notify_all();
    }).detach();
    return true;
}

bool RecordingLauncher::launch(const std::vector<std::string>& argv, const std::string& input) {
    if (argv.empty()) return false;
    trace(argv[0] + ": recording (not started)");
    calls.push_back({argv, input});
    return true;
}

void SpawningLauncher::waitIdle() {
    std::unique_lock<std::mutex> lock(children_->m);
    children_->cv.wait(lock, [this] { return children_->running == 0; });
}

} // namespace vimo
