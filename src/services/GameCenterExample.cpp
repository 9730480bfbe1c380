/*
 * Drives the game-service panel: the constructor shows the connecting text and wires the highscore
 * button, and game_center_on is the entry point through which the game passes a score. The first
 * such call starts the kit through init, which registers the kit event handlers and asks for
 * sign-in. Later calls either report the score or show the not-signed-in state, depending on
 * login_failed. The two auth handlers set login_failed and refresh the texts, so the panel's texts
 * and the button's behaviour follow the last sign-in result. The remaining handlers only write a
 * log line.
 */
#include "services/GameCenterExample.h"

#include "extensions/GameCenter.h"
#include "platform/Log.h"
#include "shell/Main.h"
#include "shell/Sprache.h"
#include "tween/TweenMax.h"

namespace vimo {

// login_failed starts true, so the verbinde_text call here also schedules the not-signed-in text
// one second later.
GameCenterExample::GameCenterExample(Main& main) : MovieClip("GameCenterExample"), main_class(main) {
    addFrameScript({{0, [this] { frame1(); }}});
    trace("GC NEU SETZTEN ++++++++++ GC NEU ++++ GC NEU++++");
    verbinde_text();
    // Without a highscore_btn child the panel has no way to open the leaderboard.
    if (MovieClip* b = highscore_btn())
        b->addEventListener(MouseEvent::MOUSE_DOWN, listener(this, &GameCenterExample::showLeaderboard), false, 0, true);
}

// Brain mode picks the brain board, and a nonzero kidsmode picks the kids variant. For example,
// brain with kidsmode 1 gives vimo_kids_brain_highscore, and neither gives vimo_highscore.
std::string GameCenterExample::modeLeaderboard() const {
    bool kids = main_class.kidsmode != 0;
    if (main_class.brain) return kids ? "vimo_kids_brain_highscore" : "vimo_brain_highscore";
    return kids ? "vimo_kids_highscore" : "vimo_highscore";
}

// The suffix selects a label variant from the layout: empty for the main view, "_lade" for the
// connecting view as the callers use it.
void GameCenterExample::goToLabel(const std::string& suffix) {
    // Before device detection the device name is unknown: stay where the panel is.
    if (auto label = main_class.layout().label(suffix)) gotoAndStop(*label);
}

// Sets the board and the kids-mode score first, so a later reportScore in kids mode sends this
// value. On the first call nothing is reported here: text_setzen reports the score once
// onAuthSucceeded fires.
void GameCenterExample::game_center_on(int value) {
    LEADERBOARD_ID = modeLeaderboard();
    score = value;
    trace("GC PUNKTESTAND : " + std::to_string(value));
    // gc_da makes init run once per panel. Registering the handlers twice would run
    // onAuthSucceeded, and so the score report, twice per sign-in.
    if (!gc_da) {
        gc_da = true;
        createUI();
        init();
        return;
    }
    // After a failed sign-in this branch only stays on the loading label; no score is sent and no
    // new sign-in is requested.
    if (login_failed) {
        setText(test_txt(), " web udn anmeldnen geht niocht");
        goToLabel("_lade");
    } else {
        setText(test_txt(), "alles gut");
        text_setzen();
    }
}

// Switches to the main view and the player's language frame and clears both status texts, then
// reports. reportScore itself returns early when no user is signed in.
void GameCenterExample::text_setzen() {
    setText(test2_txt(), "Text ------ -gesetzt");
    goToLabel("");
    if (MovieClip* s = sprach_mc()) s->gotoAndStop(Sprache::frame(main_class.sprache_nr));
    setText(fin_txt(), "");
    setText(fin_cyr_txt(), "");
    reportScore();
}

// Sprache::textLanguage groups 3 and 4 write to fin_cyr_txt and every other group writes to
// fin_txt. Both fields are cleared first so no earlier message stays next to the new one.
void GameCenterExample::verbinde_text() {
    goToLabel("_lade");
    setText(fin_txt(), "");
    setText(fin_cyr_txt(), "");
    setText(test_txt(), "");
    setText(test2_txt(), "");
    switch (Sprache::textLanguage(main_class.sprache_nr)) {
    case 2: setText(fin_txt(), "... verbinde ..."); break;
    case 3: setText(fin_cyr_txt(), "... соединяю ..."); break;
    case 4: setText(fin_cyr_txt(), "... bağlanıyor ..."); break;
    default: setText(fin_txt(), "... connecting ..."); break;
    }
    // After a failed sign-in, the connecting message is replaced one second later by the
    // not-signed-in text.
    if (login_failed) TweenMax::delayedCall(1.0, bind(this, &GameCenterExample::text_setzen_no_log));
}

void GameCenterExample::text_setzen_no_log() {
    setText(fin_txt(), "");
    setText(fin_cyr_txt(), "");
    switch (Sprache::textLanguage(main_class.sprache_nr)) {
    case 2: setText(fin_txt(), "Du bist nicht im Game Center eingeloggt!"); break;
    case 3: setText(fin_cyr_txt(), "Вы не залогинены в Game Center!"); break;
    case 4: setText(fin_cyr_txt(), "Game Center\u2019a bağlı değilsin!"); break;
    default: setText(fin_txt(), "You're not logged in to Game Center!"); break;
    }
    // Sign-in is requested again only when the kit already reports an authenticated user.
    if (checkAuthentication()) authenticateUser();
}

// Since game_center_on has already set gc_da, any early return here is not retried by later calls.
// The panel then has no handlers and sends no sign-in request.
void GameCenterExample::init() {
    if (!GameCenter::isSupported()) {
        log("GameCenter is not supported on this platform.");
        return;
    }
    log("initializing GameCenter...");
    // main_class.gamecenter_ist_gestartet keeps kit creation to one per run, shared with any other
    // panel instance.
    if (!main_class.gamecenter_ist_gestartet) {
        GameCenter::create(stage());
        main_class.gamecenter_ist_gestartet = true;
    }
    log("GameCenter Initialized.");
    log("Checking os level support...");
    GameCenter* gc = GameCenter::gameCenter();
    if (!gc || !gc->isGameCenterAvailable()) {
        log("this ios version doesn't have gameCenter.");
        return;
    }
    log("Game Center is ready.");
    if (gc->areBannersAvailable()) gc->showAchievementBanners(true);
    using E = GameCenterEvent;
    using X = GameCenterErrorEvent;
    // The helper captures gc by reference and is called only inside init, where gc is valid.
    auto on = [&](const char* type, void (GameCenterExample::*handler)(Event&)) {
        gc->addEventListener(type, listener(this, handler));
    };
    on(E::AUTH_SUCCEEDED, &GameCenterExample::onAuthSucceeded);
    on(X::AUTH_FAILED, &GameCenterExample::onAuthFailed);
    for (const char* t : {E::LEADERBOARD_VIEW_OPENED, E::ACHIEVEMENTS_VIEW_OPENED, E::FRIEND_REQUEST_VIEW_OPENED,
                          E::CHALLENGE_VIEW_OPENED})
        on(t, &GameCenterExample::onViewOpened);
    for (const char* t : {E::LEADERBOARD_VIEW_CLOSED, E::ACHIEVEMENTS_VIEW_CLOSED, E::FRIEND_REQUEST_VIEW_CLOSED,
                          E::CHALLENGE_VIEW_CLOSED})
        on(t, &GameCenterExample::onViewClosed);
    on(E::SCORE_REPORT_SUCCEEDED, &GameCenterExample::onScoreReported);
    on(X::SCORE_REPORT_FAILED, &GameCenterExample::onScoreFailed);
    on(E::ACHIEVEMENT_REPORT_SUCCEEDED, &GameCenterExample::onAchievementReported);
    on(E::ACHIEVEMENT_RESET_SUCCEEDED, &GameCenterExample::onAchievementReset);
    on(X::ACHIEVEMENT_REPORT_FAILED, &GameCenterExample::onAchievementFailed);
    on(X::ACHIEVEMENT_RESET_FAILED, &GameCenterExample::onResetFailed);
    on(E::LEADERBOARD_DATA_LOADED, &GameCenterExample::onLeaderboardData);
    on(E::ACHIEVEMENT_DATA_LOADED, &GameCenterExample::onAchievementData);
    on(E::PLAYER_DATA_LOADED, &GameCenterExample::onPlayerData);
    on(E::SCORES_LOADED, &GameCenterExample::onScoresLoaded);
    on(E::ACHIEVEMENT_PROGRESS_LOADED, &GameCenterExample::onAchievementProgress);
    on(E::FRIENDS_LOADED, &GameCenterExample::onFriendsLoaded);
    for (const char* t : {X::ACHIEVEMENT_DATA_FAILED, X::ACHIEVEMENT_PROGRESS_FAILED, X::LEADERBOARD_DATA_FAILED,
                          X::FRIENDS_FAILED, X::SCORES_FAILED, X::PLAYER_DATA_FAILED})
        on(t, &GameCenterExample::onDataError);
    for (const char* t : {E::CHALLENGE_RECEIVED, E::CHALLENGE_SELECTED, E::LOCAL_CHALLENGE_COMPLETED,
                          E::REMOTE_CHALLENGE_COMPLETED})
        on(t, &GameCenterExample::onChallengeEvent);
    on(E::PLAYER_PHOTO_LOADED, &GameCenterExample::onPlayerPhoto);
    on(X::PLAYER_PHOTO_FAILED, &GameCenterExample::onPhotoFailed);
    // Sign-in is requested only after all handlers are attached, so a result delivered immediately
    // still reaches onAuthSucceeded or onAuthFailed.
    authenticateUser();
}

// Without a created kit, this only writes the two log lines.
void GameCenterExample::authenticateUser() {
    log("try auth user.");
    if (GameCenter* gc = GameCenter::gameCenter()) gc->authenticateLocalUser(false);
    log("waiting for auth... 1");
}

// Returns false both when the kit is missing and when no user is signed in; only the second case
// logs.
bool GameCenterExample::checkAuthentication() {
    GameCenter* gc = GameCenter::gameCenter();
    if (!gc) return false;
    if (!gc->isUserAuthenticated()) {
        log("not logged in!");
        return false;
    }
    return true;
}

// In normal mode the value comes from main_class.spiel_score; in kids mode it is the score stored
// by game_center_on. The board is chosen by the same rule as modeLeaderboard, so kidsmode 2 with
// brain off sends to vimo_kids_highscore.
void GameCenterExample::reportScore() {
    if (!checkAuthentication()) return;
    int value;
    if (main_class.kidsmode == 0) {
        value = main_class.spiel_score;
        LEADERBOARD_ID = main_class.brain ? "vimo_brain_highscore" : "vimo_highscore";
    } else {
        value = score;
        LEADERBOARD_ID = main_class.brain ? "vimo_kids_brain_highscore" : "vimo_kids_highscore";
    }
    trace("Punkte die gesendet werden: " + std::to_string(value));
    // checkAuthentication returned true above, which requires a non-null kit.
    GameCenter::gameCenter()->reportScoreForCategory(value, LEADERBOARD_ID, 10);
}

// Stops the press from reaching other listeners. With a failed sign-in, the press shows the
// connecting text again, followed by the delayed not-signed-in text, instead of the board.
void GameCenterExample::showLeaderboard(MouseEvent& e) {
    e.stopImmediatePropagation();
    trace("Showleaderboard");
    if (login_failed) {
        trace("Showleaderboard FAILED -  weg");
        verbinde_text();
    } else {
        trace("Showleaderboard TUT  - hin");
        highscore_hin();
    }
}

// Returns silently when not signed in. Otherwise it opens the board of the current mode with the
// daily time scope.
void GameCenterExample::highscore_hin() {
    if (!checkAuthentication()) return;
    LEADERBOARD_ID = modeLeaderboard();
    GameCenter* kit = GameCenter::gameCenter();
    kit->askFrom(this);  // hidden by the next screen, the view does not open over it
    kit->showLeaderboardForCategory(LEADERBOARD_ID, GCTimeScope::TODAY);
}

// Clears login_failed before text_setzen, so later game_center_on calls and button presses take
// the signed-in path. inCount and outCount count successes and failures for the debug lines.
void GameCenterExample::onAuthSucceeded(Event&) {
    log("Auth succeeded!");
    login_failed = false;
    text_setzen();
    ++inCount;
    // Names the player: developers only.
    GameCenter* gc = GameCenter::gameCenter();
    debugTrace("[GameCenterExample] [" + std::to_string(inCount) + "/" + std::to_string(outCount) + "] auth player:" +
               (gc ? gc->getPlayerAlias() + "=" + gc->getPlayerID() + ",underage?" +
                         (gc->isPlayerUnderage() ? "true" : "false")
                   : std::string()));
}

// Sets login_failed and shows the not-signed-in text at once. The kit's error text goes only to
// the log, and only when the event is a GameCenterErrorEvent.
void GameCenterExample::onAuthFailed(Event& e) {
    login_failed = true;
    text_setzen_no_log();
    ++outCount;
    auto* err = dynamic_cast<GameCenterErrorEvent*>(&e);
    log("[" + std::to_string(inCount) + "/" + std::to_string(outCount) + "] Auth failed:" + (err ? err->message : ""));
    showAuthUI();
}

// Only traces and sets login_failed, which onAuthFailed has already set.
void GameCenterExample::showAuthUI() {
    trace("Wenn NICHT eingeloggt - das hier zeigen !");
    login_failed = true;
}

namespace {
// The kit's event, and its message when it is an error.
std::string described(const Event& e) {
    // Appends the message in parentheses only for an error event with a non-empty message; for
    // example, message "x" gives "<type> (x)".
    auto* err = dynamic_cast<const GameCenterErrorEvent*>(&e);
    return err && !err->message.empty() ? e.type() + " (" + err->message + ")" : e.type();
}
} // namespace

// This handler and the ones below only log the event through described.
void GameCenterExample::onViewOpened(Event& e) { log("view opened: " + described(e)); }
void GameCenterExample::onViewClosed(Event& e) { log("view closed: " + described(e)); }
void GameCenterExample::onAchievementReported(Event& e) { log("achievement reported: " + described(e)); }
void GameCenterExample::onAchievementFailed(Event& e) { log("achievement report failed: " + described(e)); }
void GameCenterExample::onScoreReported(Event& e) { log("score reported: " + described(e)); }
void GameCenterExample::onScoreFailed(Event& e) { log("score report failed: " + described(e)); }
void GameCenterExample::onAchievementReset(Event& e) { log("achievements reset: " + described(e)); }
void GameCenterExample::onResetFailed(Event& e) { log("achievement reset failed: " + described(e)); }
void GameCenterExample::onDataError(Event& e) { log("data error: " + described(e)); }
void GameCenterExample::onAchievementProgress(Event& e) { log("achievement progress: " + described(e)); }
void GameCenterExample::onAchievementData(Event& e) { log("achievement data: " + described(e)); }
void GameCenterExample::onFriendsLoaded(Event& e) { log("friends loaded: " + described(e)); }
void GameCenterExample::onLeaderboardData(Event& e) { log("leaderboard data: " + described(e)); }
void GameCenterExample::onPlayerData(Event& e) { log("player data: " + described(e)); }
void GameCenterExample::onScoresLoaded(Event& e) { log("scores loaded: " + described(e)); }
void GameCenterExample::onChallengeEvent(Event& e) { log("challenge: " + described(e)); }
void GameCenterExample::onPlayerPhoto(Event& e) { log("player photo: " + described(e)); }
void GameCenterExample::onPhotoFailed(Event& e) { log("player photo failed: " + described(e)); }

// Prefixes every kit log line so it can be told apart from the panel's other trace lines.
void GameCenterExample::log(const std::string& text) { trace("[GameCenterExample] " + text); }

} // namespace vimo
