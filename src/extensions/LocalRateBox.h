#pragma once
// The desktop's rating prompt. It keeps its counts (launches, significant events, the day
// of first use, the answers) in the score store, so they last from run to run, and asks
// at a significant event once the conditions of create() are met; never in the middle of
// something else. Rate now opens the store page and ends the asking, later waits for the
// cool-down, never ends it.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "extensions/Asker.h"
#include "extensions/RateBox.h"
#include "extensions/RatePrompt.h"

namespace vimo {

class LocalRateBox : public RateBox {
public:
    struct State {
        int64_t launches = 0, events = 0, firstUse = 0, laterAt = 0;
        bool rated = false, never = false;
    };
    // Whether the prompt is due under these settings at `now` (seconds since 1970).
    static bool due(const Settings& s, const State& state, int64_t now);
    // The store page for an app id: the configured address with "{id}" replaced.
    static std::string storeAddress(const std::string& appId);

    ~LocalRateBox() override;
    void onLaunch() override;
    void incrementEventCount() override;
    // The prompt while it is shown, else nullptr.
    RatePrompt* prompt() const { return prompt_ && prompt_->shown() ? prompt_.get() : nullptr; }
    const State& state() const { return state_; }

protected:
    void created() override;

private:
    // Changes the stored counts on the store's thread; the reply keeps state_ and may ask.
    void update(std::map<std::string, int64_t> add, std::map<std::string, int64_t> set, bool mayAsk);
    // The counts the store answered; without them, the change applied to this run's own,
    // which start from `readOnly`, the counts of a store that can only be read.
    void received(const std::optional<std::map<std::string, int64_t>>& stored,
                  const std::map<std::string, int64_t>& add, const std::map<std::string, int64_t>& set,
                  const std::optional<std::map<std::string, int64_t>>& readOnly);
    void apply(const std::map<std::string, int64_t>& add, const std::map<std::string, int64_t>& set);
    void ask(const Asker& asker);
    void answered(RatePrompt::Answer answer);
    std::weak_ptr<LocalRateBox> self();

    State state_;
    std::shared_ptr<RatePrompt> prompt_;
    bool storeMissing_ = false;
};

} // namespace vimo
