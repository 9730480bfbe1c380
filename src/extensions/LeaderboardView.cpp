/*
 * Fills the named parts of the "GC_LeaderboardView" overlay art: title, column heads, three scope
 * tabs, kRows list rows and a separate own_row. The constructor writes the texts and hides every
 * row until data comes. A tab press changes scope_, redraws the tabs and calls onScope_ so the
 * owner can query again. setStanding then fills the rows, but only for the scope still selected.
 * close hides the overlay and calls onClose_.
 */
#include "extensions/LeaderboardView.h"

#include <vector>

#include "extensions/GameCenter.h"
#include "extensions/LeaderboardTexts.h"
#include "platform/TextField.h"

namespace vimo {

namespace {

// Ties a tab clip's name to the GCTimeScope value it selects; markTabs and tabPressed compare
// scope_ against it.
struct Tab {
    const char* name;
    const std::string& scope;
};
const Tab kTabs[] = {{"tab_today", GCTimeScope::TODAY}, {"tab_week", GCTimeScope::WEEK},
                     {"tab_all", GCTimeScope::ALL_TIME}};

// At most `max` characters (not bytes), with an ellipsis when cut.
std::string shortened(const std::string& s, size_t max) {
    // Counts characters rather than bytes, so multi-byte UTF-8 names are cut between whole
    // characters.
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        // The cut happens when character max+1 begins. With max 18, a 20-character name keeps 18
        // characters plus "…", while an 18-character name is returned whole.
        if (chars++ == max) return s.substr(0, i) + "…";
    }
    return s;
}

// A part missing from the art is skipped silently.
void showChild(DisplayObjectContainer* parent, const char* name, bool on) {
    if (DisplayObject* o = parent->getChildByName(name)) o->setVisible(on);
}

} // namespace

LeaderboardView::LeaderboardView(std::string board, std::string language, std::string scope, ScopeHandler onScope,
                                 std::function<void()> onClose)
    : Overlay("GC_LeaderboardView"), board_(std::move(board)), language_(std::move(language)),
      scope_(std::move(scope)), onScope_(std::move(onScope)), onClose_(std::move(onClose)) {
    const LeaderboardTexts& t = leaderboardTexts(language_);
    setText("title_txt", leaderboardName(board_, language_));
    setText("rank_head_txt", t.rank);
    setText("player_head_txt", t.player);
    setText("score_head_txt", t.score);
    setText("date_head_txt", t.date);
    setText("empty_txt", t.empty);
    fitText(child<TextField>("title_txt"), 18);
    const char* labels[] = {t.today, t.week, t.allTime};
    // Index i matches both the kTabs order and the labels order (today, week, all time).
    for (int i = 0; i < 3; ++i) {
        if (auto* tab = child<MovieClip>(kTabs[i].name)) {
            if (auto* label = tab->child<TextField>("label_txt")) {
                label->setText(labels[i]);
                fitText(label, 14);
            }
            tab->addEventListener(MouseEvent::MOUSE_DOWN, listener(this, &LeaderboardView::tabPressed));
        }
    }
    if (auto* b = child<MovieClip>("close_btn"))
        b->addEventListener(MouseEvent::MOUSE_DOWN, listener(this, &LeaderboardView::closePressed));
    // Highlights the tab of the starting scope.
    markTabs();
    // Nothing listed until the first answer of the service.
    for (int i = 1; i <= kRows; ++i) fillRow(child<MovieClip>("row_" + std::to_string(i)), nullptr, false, false, 0);
    fillRow(child<MovieClip>("own_row"), nullptr, false, false, 0);
    showChild(this, "more_dots", false);
    showChild(this, "empty_txt", false);
}

void LeaderboardView::setText(const std::string& name, const std::string& text) {
    if (auto* f = child<TextField>(name)) f->setText(text);
}

// The chosen tab shows its "on" art and a white label; the others show "off" and a dark label.
void LeaderboardView::markTabs() {
    for (const Tab& tab : kTabs) {
        auto* clip = child<MovieClip>(tab.name);
        if (!clip) continue;
        bool on = tab.scope == scope_;
        showChild(clip, "on", on);
        showChild(clip, "off", !on);
        if (auto* label = clip->child<TextField>("label_txt")) label->setTextColor(on ? 0xFFFFFF : 0x2B1A4A);
    }
}

void LeaderboardView::setStanding(const std::string& scope, const Standing& standing, int64_t now) {
    // A reply for a scope the player has already left is dropped, so a slow answer cannot
    // overwrite the current tab.
    if (scope != scope_) return;
    // The titles report 0 before the first game of a run: stored, but no entry of the list.
    std::vector<const ScoreRow*> listed;
    // Only positive scores are listed.
    for (const ScoreRow& r : standing.top)
        if (r.score > 0) listed.push_back(&r);
    // The player's own best counts only with a positive score.
    const ScoreRow* ownBest = standing.own && standing.own->score > 0 ? &*standing.own : nullptr;
    bool ownListed = false;
    // Rows past the end of the list get nullptr and are hidden.
    for (int i = 0; i < kRows; ++i) {
        const ScoreRow* entry = i < static_cast<int>(listed.size()) ? listed[static_cast<size_t>(i)] : nullptr;
        // The player's row is recognised by id, not by name.
        bool own = entry && ownBest && entry->id == ownBest->id;
        ownListed = ownListed || own;
        // Odd indices, which are rows 2, 4 and so on, get the stripe.
        fillRow(child<MovieClip>("row_" + std::to_string(i + 1)), entry, own, i % 2 == 1, now);
    }
    // The own row and the dots appear only when the player's best is outside the listed rows. For
    // example, rank 14 shows there as 14.
    bool ownBelow = ownBest && !ownListed;
    fillRow(child<MovieClip>("own_row"), ownBelow ? ownBest : nullptr, true, false, now);
    showChild(this, "more_dots", ownBelow);
    // The empty notice depends only on the list, even if the player's own best exists.
    showChild(this, "empty_txt", listed.empty());
}

void LeaderboardView::fillRow(MovieClip* row, const ScoreRow* entry, bool own, bool stripe, int64_t now) {
    if (!row) return;
    // A row without an entry is hidden and its old texts are left as they are.
    row->setVisible(entry != nullptr);
    if (!entry) return;
    // The own highlight replaces the stripe on the player's row.
    showChild(row, "stripe", stripe && !own);
    showChild(row, "own", own);
    // Medals follow the stored rank, not the row position.
    showChild(row, "gold", entry->rank == 1);
    showChild(row, "silver", entry->rank == 2);
    showChild(row, "bronze", entry->rank == 3);
    auto set = [&](const char* name, const std::string& text) {
        if (auto* f = row->child<TextField>(name)) f->setText(text);
    };
    set("rank_txt", std::to_string(entry->rank));
    set("player_txt", shortened(entry->playerName, 18));
    set("score_txt", std::to_string(entry->score));
    set("date_txt", scoreDate(entry->time, now, language_, scope_ == GCTimeScope::TODAY));
}

void LeaderboardView::tabPressed(MouseEvent& e) {
    e.stopImmediatePropagation();
    auto* tab = dynamic_cast<DisplayObject*>(e.currentTarget());
    for (const Tab& t : kTabs) {
        // Pressing the tab that is already selected changes nothing and starts no query.
        if (!tab || tab->name() != t.name || t.scope == scope_) continue;
        scope_ = t.scope;
        markTabs();
        if (onScope_) onScope_(scope_);
    }
}

void LeaderboardView::closePressed(MouseEvent& e) {
    e.stopImmediatePropagation();
    close();
}

void LeaderboardView::close() {
    // Only an open view is closed, so onClose_ runs once per showing.
    if (!shown()) return;
    auto keep = shared_from_this();  // the service lets go of its view when it hears of the close
    // Hidden before the service is told, so the service sees a closed view when it handles the
    // close.
    auto closed = onClose_;
    hide();
    if (closed) closed();
}

} // namespace vimo
