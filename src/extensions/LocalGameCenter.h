#pragma once
// The desktop's game service: the desktop user is the local player, scores go to the
// score store in the data folder, and the leaderboard view is drawn over the window.
// Every answer comes as the kit's event on a later frame.
#include <cstdint>
#include <memory>
#include <string>

#include "extensions/GameCenter.h"
#include "extensions/LocalPlayer.h"

namespace vimo {

class LeaderboardView;
struct Standing;

class LocalGameCenter : public GameCenter {
public:
    LocalGameCenter();
    ~LocalGameCenter() override;

    bool isGameCenterAvailable() override { return true; }
    void authenticateLocalUser(bool useDeferredAuth) override;
    bool isUserAuthenticated() override { return signedIn_; }
    void reportScoreForCategory(int score, const std::string& category, int context) override;
    void showLeaderboardForCategory(const std::string& category, const std::string& timeScope) override;
    std::string getPlayerAlias() override { return player_.alias; }
    std::string getPlayerID() override { return player_.id; }
    bool isPlayerUnderage() override { return false; }

    // The view while it is open, else nullptr.
    LeaderboardView* view() const { return view_.get(); }
    // The game's four leaderboards; the service knows no others.
    static bool isLeaderboard(const std::string& id);
    // Where a time scope begins: local midnight for today, seven days back for the week.
    static int64_t scopeStart(const std::string& timeScope, int64_t now);

protected:
    void created(Stage* stage) override { stage_ = stage; }

private:
    void query(const std::string& board, const std::string& scope);
    void showStanding(const std::string& board, const std::string& scope, const Standing& standing, int64_t now);
    void viewClosed();
    // The event on the next frame.
    void dispatchLater(std::shared_ptr<Event> e);
    std::weak_ptr<LocalGameCenter> self();

    LocalPlayer player_;
    bool signedIn_ = false;
    bool signingIn_ = false;
    Stage* stage_ = nullptr;
    std::shared_ptr<LeaderboardView> view_;
    Asker viewAsker_;  // who asked for the view
};

} // namespace vimo
