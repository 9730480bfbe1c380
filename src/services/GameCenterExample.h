#pragma once
// The game-service panel: signs the player in, reports scores to the leaderboard of the
// play mode, opens that leaderboard, and tells the player that it is connecting or that
// they are not signed in. One instance for the whole run, shown and hidden by others.
#include <string>

#include "platform/MovieClip.h"
#include "platform/TextField.h"

namespace vimo {

class Main;
class GameCenterEvent;
class GameCenterErrorEvent;

class GameCenterExample : public MovieClip {
public:
    explicit GameCenterExample(Main& main);
    std::string className() const override { return "GameCenterExample"; }

    TextField* fin_cyr_txt() const { return child<TextField>("fin_cyr_txt"); }
    TextField* fin_txt() const { return child<TextField>("fin_txt"); }
    MovieClip* highscore_btn() const { return child<MovieClip>("highscore_btn"); }
    MovieClip* sprach_mc() const { return child<MovieClip>("sprach_mc"); }
    TextField* test2_txt() const { return child<TextField>("test2_txt"); }
    TextField* test_txt() const { return child<TextField>("test_txt"); }

    std::string LEADERBOARD_ID = "vimo_highscore";
    int score = 0;
    Main& main_class;
    bool login_failed = true;
    bool gc_da = false;
    int inCount = 0;
    int outCount = 0;

    void game_center_on(int value);
    void text_setzen();
    void verbinde_text();
    void text_setzen_no_log();
    void init();
    void authenticateUser();
    void reportScore();
    void showLeaderboard(MouseEvent& e);
    void highscore_hin();
    void onAuthSucceeded(Event& e);
    void onAuthFailed(Event& e);
    void onViewOpened(Event& e);
    void onViewClosed(Event& e);
    void onAchievementReported(Event& e);
    void onAchievementFailed(Event& e);
    void onScoreReported(Event& e);
    void onScoreFailed(Event& e);
    void onAchievementReset(Event& e);
    void onResetFailed(Event& e);
    void onDataError(Event& e);
    void onAchievementProgress(Event& e);
    void onAchievementData(Event& e);
    void onFriendsLoaded(Event& e);
    void onLeaderboardData(Event& e);
    void onPlayerData(Event& e);
    void onScoresLoaded(Event& e);
    void onChallengeEvent(Event& e);
    void onPlayerPhoto(Event& e);
    void onPhotoFailed(Event& e);
    void log(const std::string& text);
    bool checkAuthentication();
    void createUI() {}
    void showAuthUI();
    void frame1() { stop(); }

    // The leaderboard of the current play mode (brain, kids).
    std::string modeLeaderboard() const;

private:
    void setText(TextField* t, const std::string& s) { if (t) t->setText(s); }
    void goToLabel(const std::string& suffix);
};

} // namespace vimo
