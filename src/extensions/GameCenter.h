#pragma once
// The game-service kit: sign-in of the local player, score reports to leaderboards and
// the leaderboard view. A run has it only when installed (the desktop's local service,
// LocalGameCenter, or a test's stand-in); without one isSupported() answers false.
#include <memory>
#include <string>

#include "extensions/Asker.h"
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
    static constexpr const char* ACHIEVEMENT_REPORT_SUCCEEDED = "achievementReportSucceeded";
    static constexpr const char* ACHIEVEMENT_RESET_SUCCEEDED = "achievementResetSucceeded";
    static constexpr const char* LEADERBOARD_VIEW_OPENED = "leaderboardViewOpened";
    static constexpr const char* LEADERBOARD_VIEW_CLOSED = "leaderboardViewClosed";
    static constexpr const char* ACHIEVEMENTS_VIEW_OPENED = "achievementsViewOpened";
    static constexpr const char* ACHIEVEMENTS_VIEW_CLOSED = "achievementsViewClosed";
    static constexpr const char* FRIEND_REQUEST_VIEW_OPENED = "friendRequestViewOpened";
    static constexpr const char* FRIEND_REQUEST_VIEW_CLOSED = "friendRequestViewClosed";
    static constexpr const char* CHALLENGE_VIEW_OPENED = "challengeViewOpened";
    static constexpr const char* CHALLENGE_VIEW_CLOSED = "challengeViewClosed";
    static constexpr const char* LEADERBOARD_DATA_LOADED = "leaderboardDataLoaded";
    static constexpr const char* ACHIEVEMENT_DATA_LOADED = "achievementDataLoaded";
    static constexpr const char* PLAYER_DATA_LOADED = "playerDataLoaded";
    static constexpr const char* SCORES_LOADED = "scoresLoaded";
    static constexpr const char* ACHIEVEMENT_PROGRESS_LOADED = "achievementProgressLoaded";
    static constexpr const char* FRIENDS_LOADED = "friendsLoaded";
    static constexpr const char* CHALLENGE_RECEIVED = "challengeReceived";
    static constexpr const char* CHALLENGE_SELECTED = "challengeSelected";
    static constexpr const char* LOCAL_CHALLENGE_COMPLETED = "localChallengeCompleted";
    static constexpr const char* REMOTE_CHALLENGE_COMPLETED = "remoteChallengeCompleted";
    static constexpr const char* PLAYER_PHOTO_LOADED = "playerPhotoLoaded";
    using Event::Event;
};

class GameCenterErrorEvent : public Event {
public:
    static constexpr const char* AUTH_FAILED = "authFailed";
    static constexpr const char* SCORE_REPORT_FAILED = "scoreReportFailed";
    static constexpr const char* ACHIEVEMENT_REPORT_FAILED = "achievementReportFailed";
    static constexpr const char* ACHIEVEMENT_RESET_FAILED = "achievementResetFailed";
    static constexpr const char* ACHIEVEMENT_DATA_FAILED = "achievementDataFailed";
    static constexpr const char* ACHIEVEMENT_PROGRESS_FAILED = "achievementProgressFailed";
    static constexpr const char* LEADERBOARD_DATA_FAILED = "leaderboardDataFailed";
    static constexpr const char* FRIENDS_FAILED = "friendsFailed";
    static constexpr const char* SCORES_FAILED = "scoresFailed";
    static constexpr const char* PLAYER_DATA_FAILED = "playerDataFailed";
    static constexpr const char* PLAYER_PHOTO_FAILED = "playerPhotoFailed";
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
    // Puts a service in place for this run (before create); nullptr takes it away.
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

    // The screen or panel that the next requests are made for: a view they open shows only
    // while it is still there (see Asker). nullptr: always shown.
    void askFrom(const DisplayObject* asker) { asker_ = Asker(asker); }

protected:
    // Called by create() with the stage the service draws its views on.
    virtual void created(Stage* stage) { (void)stage; }
    Asker asker_;
};

} // namespace vimo
