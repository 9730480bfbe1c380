#include "extensions/LocalRateBox.h"

#include <algorithm>

#include "extensions/Extensions.h"
#include "extensions/ScoreDatabase.h"
#include "platform/Config.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/net/PercentEncoding.h"
#include "platform/system/Navigate.h"

namespace vimo {

namespace {
constexpr int64_t kDay = 24 * 3600;
constexpr const char* kLaunches = "rate.launches";
constexpr const char* kEvents = "rate.events";
constexpr const char* kFirstUse = "rate.first_use";
constexpr const char* kLaterAt = "rate.later_at";
constexpr const char* kRated = "rate.rated";
constexpr const char* kNever = "rate.never";

using Counts = std::map<std::string, int64_t>;

int64_t valueOf(const Counts& c, const char* name) {
    auto it = c.find(name);
    return it == c.end() ? 0 : it->second;
}

// When the counts could not be written: what a store that can only be read holds, so that
// answers given in earlier runs still count.
std::optional<Counts> readOnlyCounts(const std::optional<Counts>& written, ScoreStore& store) {
    if (written || !store.readOnly()) return std::nullopt;
    return store.counts();
}

// Stored counts and times may be anything: sums and spans stop at the ends of the range.
int64_t plus(int64_t a, int64_t b) {
    int64_t sum;
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT64_MAX : INT64_MIN;
    return sum;
}
int64_t span(int64_t from, int64_t to) {
    int64_t d;
    if (__builtin_sub_overflow(to, from, &d)) return from < 0 ? INT64_MAX : INT64_MIN;
    return d;
}
} // namespace

bool LocalRateBox::due(const Settings& s, const State& st, int64_t now) {
    if (st.rated || st.never) return false;
    if (st.launches < s.minLaunchesTilPrompt || st.events < s.minEventsTilPrompt) return false;
    // A clock set back must not hold the prompt back longer than the days asked for.
    if (std::max<int64_t>(0, span(st.firstUse, now)) < int64_t(s.minDaysTilPrompt) * kDay) return false;
    return st.laterAt == 0 || span(st.laterAt, now) >= int64_t(s.coolDownDays) * kDay;
}

std::string LocalRateBox::storeAddress(const std::string& appId) {
    std::string address = Config::global().get("store_review_page");
    size_t at = address.find("{id}");
    if (at != std::string::npos) address.replace(at, 4, percentEncode(appId));
    return address;
}

LocalRateBox::~LocalRateBox() {
    if (prompt_) prompt_->hide();
}

std::weak_ptr<LocalRateBox> LocalRateBox::self() {
    return std::static_pointer_cast<LocalRateBox>(shared_from_this());
}

void LocalRateBox::created() {
    // The day of first use is kept from the first run on.
    int64_t now = Extensions::current().now();
    Extensions::current().database().post([weak = self(), now](ScoreStore& store) -> ScoreDatabase::Reply {
        auto counts = store.updateCounts({{kFirstUse, 0}}, {});
        if (counts && valueOf(*counts, kFirstUse) == 0) counts = store.updateCounts({}, {{kFirstUse, now}});
        auto kept = readOnlyCounts(counts, store);
        Counts firstUse;
        if (!kept || valueOf(*kept, kFirstUse) == 0) firstUse[kFirstUse] = now;
        return [weak, counts, kept, firstUse] {
            if (auto box = weak.lock()) box->received(counts, {}, firstUse, kept);
        };
    });
}

void LocalRateBox::onLaunch() {
    RateBox::onLaunch();
    update({{kLaunches, 1}}, {}, false);
}

void LocalRateBox::incrementEventCount() {
    RateBox::incrementEventCount();
    update({{kEvents, 1}}, {}, true);
}

void LocalRateBox::update(Counts add, Counts set, bool mayAsk) {
    if (storeMissing_) {
        apply(add, set);
        if (mayAsk) ask(Asker());
        return;
    }
    Extensions::current().database().post([weak = self(), add, set, mayAsk, asker = asker_](ScoreStore& store)
                                               -> ScoreDatabase::Reply {
        auto counts = store.updateCounts(add, set);
        auto kept = readOnlyCounts(counts, store);
        return [weak, add, set, mayAsk, asker, counts, kept] {
            auto box = weak.lock();
            if (!box) return;
            box->received(counts, add, set, kept);
            // The event stays counted: when the player has moved on, the next one asks.
            if (mayAsk && asker.present()) box->ask(asker);
        };
    });
}

void LocalRateBox::received(const std::optional<Counts>& stored, const Counts& add, const Counts& set,
                            const std::optional<Counts>& readOnly) {
    if (stored) {
        apply({}, *stored);
        return;
    }
    // The store's problem is in the log already: count for this run only, from what a store
    // that can only be read holds.
    if (readOnly && !storeMissing_) apply({}, *readOnly);  // once: later replies count on from it
    storeMissing_ = true;
    apply(add, set);
}

void LocalRateBox::apply(const Counts& add, const Counts& set) {
    auto field = [&](const char* name, int64_t& value) {
        if (auto it = set.find(name); it != set.end()) value = it->second;
        if (auto it = add.find(name); it != add.end()) value = plus(value, it->second);
    };
    int64_t rated = state_.rated, never = state_.never;
    field(kLaunches, state_.launches);
    field(kEvents, state_.events);
    field(kFirstUse, state_.firstUse);
    field(kLaterAt, state_.laterAt);
    field(kRated, rated);
    field(kNever, never);
    state_.rated = rated != 0;
    state_.never = never != 0;
}

void LocalRateBox::ask(const Asker& asker) {
    if ((prompt_ && prompt_->showing()) || !due(settings, state_, Extensions::current().now())) return;
    prompt_ = std::make_shared<RatePrompt>(settings.title, settings.message, settings.rateNowLabel,
                                           settings.declineLabel, settings.neverAgainLabel,
                                           [weak = self()](RatePrompt::Answer a) {
                                               if (auto box = weak.lock()) box->answered(a);
                                           });
    // Shown once its art is made, while the player is still where it was asked from.
    prompt_->showSoonOn(Runtime::current().stage(), [asker] { return asker.present(); });
}

void LocalRateBox::answered(RatePrompt::Answer answer) {
    const char* type = RateBoxEvent::LATER_SELECTED;
    Counts set;
    switch (answer) {
    case RatePrompt::Answer::RateNow:
        set[kRated] = 1;
        type = RateBoxEvent::RATE_SELECTED;
        navigateToURL(URLRequest(storeAddress(settings.iosAppId)));
        break;
    case RatePrompt::Answer::Later:
        set[kLaterAt] = Extensions::current().now();
        break;
    case RatePrompt::Answer::Never:
        set[kNever] = 1;
        type = RateBoxEvent::NEVER_SELECTED;
        break;
    }
    apply({}, set);  // at once: the next title must not ask again before the store answers
    update({}, set, false);
    RateBoxEvent e(type);
    dispatchEvent(e);
}

} // namespace vimo
