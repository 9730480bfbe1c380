#pragma once
// Starting the desktop's helper programs (opener, mail program, clipboard) from an
// argument vector, never through a shell, and without waiting for them.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vimo {

// The path of `name` on $PATH (or `name` itself when it holds a '/' and can be run);
// "" when there is none.
std::string findProgram(const std::string& name);

class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // Starts argv[0], looked up on $PATH, with the other elements as its arguments;
    // `input` is written to its standard input. False when it could not be started.
    virtual bool launch(const std::vector<std::string>& argv, const std::string& input = "") = 0;
    virtual bool available(const std::string& program) const { return !findProgram(program).empty(); }
};

// Starts real processes. A background thread feeds each one its input and reaps it.
class SpawningLauncher : public ProgramLauncher {
public:
    bool launch(const std::vector<std::string>& argv, const std::string& input = "") override;
    // Blocks until every started program has exited (tests).
    void waitIdle();

private:
    // Shared with the reaper threads, which may outlive this object.
    struct Children {
        std::mutex m;
        std::condition_variable cv;
        int running = 0;
    };
    std::shared_ptr<Children> children_ = std::make_shared<Children>();
};

// Keeps the calls instead of starting anything (headless runs, tests); each is logged as
// "PROGRAM: recording (not started)".
class RecordingLauncher : public ProgramLauncher {
public:
    struct Call {
        std::vector<std::string> argv;
        std::string input;
    };
    bool launch(const std::vector<std::string>& argv, const std::string& input = "") override;
    std::vector<Call> calls;
};

} // namespace vimo
