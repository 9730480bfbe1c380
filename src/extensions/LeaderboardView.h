#pragma once
// The local game service's leaderboard view: the board's name, tabs for today, the week
// and all time, the best entries with rank, player, score and date, the player's own best
// highlighted (below the list when it ranks lower), and a close button; Escape closes too.
#include <functional>
#include <string>

#include "extensions/Overlay.h"
#include "extensions/ScoreStore.h"

namespace vimo {

class TextField;

class LeaderboardView : public Overlay {
public:
    static constexpr int kRows = 10;
    using ScopeHandler = std::function<void(const std::string& scope)>;

    LeaderboardView(std::string board, std::string language, std::string scope, ScopeHandler onScope,
                    std::function<void()> onClose);
    std::string className() const override { return "LeaderboardView"; }

    const std::string& board() const { return board_; }
    const std::string& scope() const { return scope_; }
    // Shows the entries of a scope (ignored when the player has moved to another tab since).
    void setStanding(const std::string& scope, const Standing& standing, int64_t now);
    // Closes the view and tells the service.
    void close();

private:
    void tabPressed(MouseEvent& e);
    void closePressed(MouseEvent& e);
    void escapePressed() override { close(); }
    void markTabs();
    void fillRow(MovieClip* row, const ScoreRow* entry, bool own, bool stripe, int64_t now);
    void setText(const std::string& name, const std::string& text);

    std::string board_, language_, scope_;
    ScopeHandler onScope_;
    std::function<void()> onClose_;
};

} // namespace vimo
