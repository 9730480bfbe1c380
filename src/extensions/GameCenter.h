#pragma once
// Desktop stand-in for the mobile game-service extension. There is no game service on
// the desktop: isSupported() answers false unless a test installs a fake service.
#include <memory>
#include <string>

#include "platform/EventDispatcher.h"

namespace vimo {

class Stage;

namespace GCTimeScope {
inline const std::string TODAY = "today";
inline const std::string WEEK = "week";
inline const std::string ALL_TIME = "allTime";
} // namespace GCTimeScope

class GameCenterEvent : public Event {
public:
    static constexpr const char* AUTH_SUCCEEDED = "authSucceeded";
    static constexpr const char* SCORE_REPORT_SUCCEEDED = "scoreReportSucceeded";
    static constexpr const char* LEADERBOARD_VIEW_OPENED = "leaderboardViewOpened";
    static constexpr const char* LEADERBOARD_VIEW_CLOSED = "leaderboardViewClosed";
    using Event::Event;
};

class GameCenterErrorEvent : public Event {
public:
    static constexpr const char* AUTH_FAILED = "authFailed";
    static constexpr const char* SCORE_REPORT_FAILED = "scoreReportFailed";
    GameCenterErrorEvent(std::string type, std::string message) : Event(std::move(type)), message(std::move(message)) {}
    std::string message;
};

class GameCenter : public EventDispatcher {
public:
    static bool isSupported();
    // Creates the single instance (once per run); a second call is refused with a log line.
    static void create(Stage* stage);
    // The instance after create(), else nullptr.
    static GameCenter* gameCenter();
    // Tests install a service; nullptr removes it.
    static void install(std::shared_ptr<GameCenter> service);

    virtual bool isGameCenterAvailable() { return false; }
    virtual bool areBannersAvailable() { return false; }
    virtual void showAchievementBanners(bool) {}
    virtual void authenticateLocalUser(bool useDeferredAuth) { (void)useDeferredAuth; }
    virtual bool isUserAuthenticated() { return false; }
    virtual void reportScoreForCategory(int score, const std::string& category, int context) {
        (void)score; (void)category; (void)context;
    }
    virtual void showLeaderboardForCategory(const std::string& category, const std::string& timeScope) {
        (void)category; (void)timeScope;
    }
    virtual std::string getPlayerAlias() { return ""; }
    virtual std::string getPlayerID() { return ""; }
    virtual bool isPlayerUnderage() { return false; }
    std::string debugName() const override { return "GameCenter"; }
};

} // namespace vimo
