/*
 * Plays the kit's GameCenter role on the desktop with a local score store. Store work goes through
 * Extensions' database().post: each task runs against the ScoreStore and returns a reply closure.
 * That closure holds only a weak pointer, so replies for a destroyed service do nothing. Sign-in
 * opens the store, and reporting and showing need signedIn_. Showing builds a LeaderboardView and
 * queries the store. The first standing reply puts the view on the stage, tab changes query again,
 * and the view's close resets view_.
 */
#include "extensions/LocalGameCenter.h"

#include <ctime>

#include "extensions/Extensions.h"
#include "extensions/LeaderboardView.h"
#include "extensions/ScoreDatabase.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"

namespace vimo {

namespace {
// The store is asked for exactly as many entries as the view has rows. Entries scored 0 are then
// dropped by the view, so fewer may show.
constexpr int kListed = LeaderboardView::kRows;
} // namespace

// The player is fixed at construction and used for every report and query.
LocalGameCenter::LocalGameCenter() : player_(desktopPlayer()) {}

LocalGameCenter::~LocalGameCenter() {
    if (view_) view_->hide();
}

// Needs the service to be owned by a shared_ptr, or shared_from_this throws.
std::weak_ptr<LocalGameCenter> LocalGameCenter::self() {
    return std::static_pointer_cast<LocalGameCenter>(shared_from_this());
}

// Reports to any other id fail.
bool LocalGameCenter::isLeaderboard(const std::string& id) {
    return id == "vimo_highscore" || id == "vimo_brain_highscore" || id == "vimo_kids_highscore" ||
           id == "vimo_kids_brain_highscore";
}

int64_t LocalGameCenter::scopeStart(const std::string& timeScope, int64_t now) {
    if (timeScope == GCTimeScope::TODAY) {
        std::time_t t = static_cast<std::time_t>(now);
        std::tm local{};
        // Midnight is found in local time, not UTC.
        localtime_r(&t, &local);
        local.tm_hour = local.tm_min = local.tm_sec = 0;
        // With -1, mktime works out daylight saving for that midnight itself. For example, 15:30
        // local becomes 00:00 of the same local day.
        local.tm_isdst = -1;
        return static_cast<int64_t>(std::mktime(&local));
    }
    // A rolling 604800 seconds back from now, not a calendar week.
    if (timeScope == GCTimeScope::WEEK) return now - 7 * 24 * 3600;
    // All time, and any other scope, has no lower bound.
    return INT64_MIN;
}

// The event is shared with the posted task so it lives until then. If the service is gone by then,
// nothing is dispatched.
void LocalGameCenter::dispatchLater(std::shared_ptr<Event> e) {
    Runtime::current().post(
        [weak = self(), e] {
            if (auto gc = weak.lock()) gc->dispatchEvent(*e);
        },
        "game service");
}

void LocalGameCenter::authenticateLocalUser(bool) {
    // Already signed in: success again on a later frame, without reopening the store.
    if (signedIn_) {
        dispatchLater(std::make_shared<GameCenterEvent>(GameCenterEvent::AUTH_SUCCEEDED));
        return;
    }
    // A call while the store is opening gets no event of its own; the pending reply's event
    // answers it.
    if (signingIn_) return;
    signingIn_ = true;
    Extensions::current().database().post([weak = self()](ScoreStore& store) -> ScoreDatabase::Reply {
        // The result and error text are read in the store task and copied into the reply.
        bool ok = store.open();
        std::string error = store.error();
        return [weak, ok, error] {
            auto gc = weak.lock();
            if (!gc) return;
            gc->signingIn_ = false;
            gc->signedIn_ = ok;
            if (ok) {
                GameCenterEvent e(GameCenterEvent::AUTH_SUCCEEDED);
                gc->dispatchEvent(e);
            } else {
                GameCenterErrorEvent e(GameCenterErrorEvent::AUTH_FAILED, error);
                gc->dispatchEvent(e);
            }
        };
    });
}

void LocalGameCenter::reportScoreForCategory(int score, const std::string& category, int context) {
    auto failLater = [&](const std::string& why) {
        dispatchLater(std::make_shared<GameCenterErrorEvent>(GameCenterErrorEvent::SCORE_REPORT_FAILED, why));
    };
    // Failures are also dispatched on a later frame, so callers always get answers asynchronously.
    if (!signedIn_) return failLater("the player is not signed in");
    if (!isLeaderboard(category)) return failLater("no leaderboard '" + category + "'");
    Extensions& ext = Extensions::current();
    // Stamped with the current time, which scoreDate shows later.
    ScoreEntry entry{category, player_.id, player_.alias, score, context, ext.now()};
    ext.database().post([weak = self(), entry](ScoreStore& store) -> ScoreDatabase::Reply {
        bool ok = store.report(entry);
        return [weak, ok, error = store.error()] {
            auto gc = weak.lock();
            if (!gc) return;
            if (ok) {
                GameCenterEvent e(GameCenterEvent::SCORE_REPORT_SUCCEEDED);
                gc->dispatchEvent(e);
            } else {
                GameCenterErrorEvent e(GameCenterErrorEvent::SCORE_REPORT_FAILED, error);
                gc->dispatchEvent(e);
            }
        };
    });
}

void LocalGameCenter::showLeaderboardForCategory(const std::string& category, const std::string& timeScope) {
    // Only one view at a time; a second request is only logged.
    if (view_) {
        trace("Game service: the leaderboard is already open");
        return;
    }
    // The stage comes from created(); without it the view could never be shown.
    if (!signedIn_ || !stage_) {
        trace("Game service: no leaderboard before the sign-in");
        return;
    }
    // Any scope other than week or all time opens the today tab.
    std::string scope = timeScope == GCTimeScope::WEEK || timeScope == GCTimeScope::ALL_TIME ? timeScope
                                                                                               : GCTimeScope::TODAY;
    std::weak_ptr<LocalGameCenter> weak = self();
    // Recorded so showStanding can check that the asking screen is still present when the first
    // answer arrives.
    viewAsker_ = asker_;
    // The view is built but not shown; it appears with the first standing.
    view_ = std::make_shared<LeaderboardView>(
        category, Extensions::current().languageNow(), scope,
        [weak, category](const std::string& s) {
            if (auto gc = weak.lock()) gc->query(category, s);
        },
        [weak] {
            if (auto gc = weak.lock()) gc->viewClosed();
        });
    // The first query, whose reply shows the view.
    query(category, scope);
}

void LocalGameCenter::query(const std::string& board, const std::string& scope) {
    Extensions& ext = Extensions::current();
    int64_t now = ext.now();
    // The start is computed when the query is posted, not when the store runs it.
    int64_t since = scopeStart(scope, now);
    ext.database().post([weak = self(), board, scope, since, now, id = player_.id](ScoreStore& store)
                            -> ScoreDatabase::Reply {
        // A failed read shows as an empty standing, so the view shows its empty notice.
        std::optional<Standing> standing = store.standing(board, id, since, kListed);
        return [weak, board, scope, now, standing] {
            if (auto gc = weak.lock()) gc->showStanding(board, scope, standing.value_or(Standing{}), now);
        };
    });
}

void LocalGameCenter::showStanding(const std::string& board, const std::string& scope, const Standing& standing,
                                   int64_t now) {
    // Replies after the view closed, or for another board, are dropped.
    if (!view_ || view_->board() != board) return;
    view_->setStanding(scope, standing, now);
    // Later replies only refresh an open view.
    if (view_->shown() || !stage_) return;
    if (!viewAsker_.present()) {
        // The player left the screen before the scores came: nothing opens over what is there now.
        trace("Game service: the leaderboard's screen is gone; not shown");
        view_.reset();
        return;
    }
    // The opened event waits for this first answer, not the request.
    view_->showOn(*stage_);
    GameCenterEvent e(GameCenterEvent::LEADERBOARD_VIEW_OPENED);
    dispatchEvent(e);
}

void LocalGameCenter::viewClosed() {
    // Drops the service's reference. The view keeps itself alive during its own close.
    view_.reset();
    GameCenterEvent e(GameCenterEvent::LEADERBOARD_VIEW_CLOSED);
    dispatchEvent(e);
}

} // namespace vimo
