#pragma once
// navigateToURL: opens web pages, mail and store links with the desktop's handler.
// Every address is logged. A run records the addresses instead of starting programs until
// an opener is installed: the window run installs xdg-open, tests install their own.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/URLRequest.h"
#include "platform/system/Process.h"

namespace vimo {

// Whatever actually opens an address. Answers false when it could not be started.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const std::string& url) = 0;
    // What open() does, for the log line ("opening with xdg-open").
    virtual std::string action() const = 0;
};

// Starts `xdg-open URL` from an argument vector (never through a shell) and does
// not wait for it; a background thread reaps it when it exits.
class XdgOpenUrlOpener : public UrlOpener {
public:
    explicit XdgOpenUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    bool open(const std::string& url) override;
    std::string action() const override { return "opening with " + program_; }
    // Blocks until every started opener has exited (tests).
    void waitIdle() { launcher_.waitIdle(); }

private:
    std::string program_;
    SpawningLauncher launcher_;
};

// Keeps the addresses instead of opening them (headless runs, tests).
class RecordingUrlOpener : public UrlOpener {
public:
    bool open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::string action() const override { return "recording (not opened)"; }
    std::vector<std::string> opened;
};

// Replaces the current run's opener; nullptr goes back to a fresh recorder. (Kept in the
// run's RunContext, answered by CurrentRun.cpp.)
void setUrlOpener(std::shared_ptr<UrlOpener> opener);
UrlOpener& urlOpener();

// The address that would be opened for this URL: http, https and mailto as given,
// itms-apps as its https equivalent; nullopt for anything else.
std::optional<std::string> openableUrl(const std::string& url);

// Hands `address` (an openable URL, or a local folder) to the run's opener and logs it as
// "WHO: <what the opener does> ADDRESS". False when the opener could not start.
bool openAddress(const std::string& who, const std::string& address);

void navigateToURL(const URLRequest& request, const std::string& window = "");

} // namespace vimo
